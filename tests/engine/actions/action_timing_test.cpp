/*
 * Checks the clock of timed actions: on which tick each one ends, which state it leaves, and how
 * sequences, spawns and repeats add up durations. The fixture keeps one node in the scene, and
 * ticksUntilDone runs an action on it and counts frames until the action lets go of its target.
 * Final states are mostly compared for exact equality, because an action has to land on its goal
 * and not merely near it. Since the node is shared within a test, the position or other state is
 * set again wherever a check depends on it.
 */
#include "engine/actions/Actions.h"

#include "tests/engine/scene/DirectorFixture.h"

#include <cmath>
#include <functional>

using namespace engine;
using enginetest::DirectorFixture;

class ActionTiming : public DirectorFixture {
protected:
    Node* node = nullptr;
    void SetUp() override {
        DirectorFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // Ticks until the action is done; returns the tick it finished on (0: not within `limit`).
    int ticksUntilDone(Action* action, int limit = 1000) {
        // The extra reference keeps the action readable after it finishes, when the node no longer
        // holds it. It is given back once the result has been read.
        action->retain();
        node->runAction(action);
        int tick = 0;
        while (tick < limit) {
            ++tick;
            director->tick(enginetest::kFrame);
            // A finished action has no target, which makes this the sign of completion. An action
            // that needs n frames returns n, and one still running after the limit returns 0.
            if (!action->getTarget()) break;
        }
        bool done = !action->getTarget();
        action->release();
        return done ? tick : 0;
    }
};

TEST_F(ActionTiming, EveryTimedActionEndsExactlyOnItsFinalStateOnTime) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<void(Node*)> check;
    };
    // Each case builds its action on demand and checks the end state against the start set in the
    // loop: position (10, 10), rotation 0, scale 2, full opacity and white. So MoveBy gives (110,
    // 60) and ScaleBy gives 2 * 3 = 6. TintBy gives 255 - 100 = 155 for red, while green stays at
    // 255 instead of passing it.
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(0.5f, {0.3f, -7.1f}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, -7.1f)); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, {100, 50}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(110, 60)); }},
        {"JumpTo", [] { return JumpTo::create(0.5f, {33, 44}, 80, 3); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(33, 44)); }},
        {"BezierTo", [] { return BezierTo::create(0.5f, {{0, 100}, {200, 100}, {64, 168}}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(64, 168)); }},
        {"RotateTo", [] { return RotateTo::create(0.5f, 270); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 270); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 360); }, [](Node* n) { EXPECT_EQ(n->getRotation(), 360); }},
        {"SpinYBy", [] { return SpinYBy::create(0.5f, 720); }, [](Node* n) { EXPECT_EQ(n->getScaleX(), 2); }},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 1, 0.6f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1); EXPECT_EQ(n->getScaleY(), 0.6f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 3); }, [](Node* n) { EXPECT_EQ(n->getScaleX(), 6); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 150); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 150); }},
        {"TintTo", [] { return TintTo::create(0.5f, 245, 254, 0); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(245, 254, 0)); }},
        {"TintBy", [] { return TintBy::create(0.5f, -100, 10, 0); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(155, 255, 255)); }},
        {"Blink", [] { return Blink::create(0.5f, 12); }, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"EaseBackOut", [] { return EaseBackOut(MoveTo::create(0.5f, {640, 360})); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(640, 360)); }},
        {"EaseIn", [] { return EaseIn::create(ScaleTo::create(0.5f, 0), 2); },
         [](Node* n) { EXPECT_EQ(n->getScale(), 0); }},
        {"EaseElasticOut", [] { return EaseElasticOut(RotateTo::create(0.5f, 45)); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), 45); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node carries over the result of the previous case, so everything the cases can
        // change is put back first.
        node->setPosition(10, 10);
        node->setRotation(0);
        node->setScale(2, 2);
        node->setOpacity(255);
        node->setColor(Color3B::WHITE);
        node->setVisible(true);
        // All the cases last 0.5 s, which is 20 ticks. The easing ones are held to the same count,
        // as easing bends the path but not the length.
        EXPECT_EQ(ticksUntilDone(c.make()), 20);  // 0.5 s of 0.025 s frames
        c.check(node);
    }
}

TEST_F(ActionTiming, SequencesCarryLeftoverTimeIntoTheNextAction) {
    // 0.1 s + 0.2 s ends on the 12th tick.
    EXPECT_EQ(ticksUntilDone(Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.2f))), 12);

    // The frame that ends the first move gives its leftover to the second: after 0.12 s the first
    // move (0.1 s) is done and the second (0.2 s) is 0.02 s in.
    node->setPosition(0, 0);
    node->runAction(Sequence::create(MoveBy::create(0.1f, {100, 0}), MoveBy::create(0.2f, {0, 100})));
    // Frames of 0.04 s do not divide 0.1 s, so the first move ends inside the third frame. The
    // 0.02 s left over is a tenth of the second move, giving y = 10.
    ticks(3, 0.04f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);

    // Nested sequences, spawns and instants keep the same clock.
    int calls = 0;
    auto* nested = Sequence::create(
        Spawn::create(MoveTo::create(0.1f, {1, 1}), Sequence::create(DelayTime::create(0.05f), DelayTime::create(0.1f))),
        CallFunc::create([&] { ++calls; }), Sequence::create(DelayTime::create(0.1f)), CallFunc::create([&] { ++calls; }));
    // The spawn takes the longer of 0.1 s and 0.05 + 0.1 s, so 0.15 s, and the later delay adds
    // 0.1 s: 0.25 s or 10 ticks. The instant callbacks add nothing. The move started above is
    // still running here, so only ticks and calls are compared.
    EXPECT_EQ(ticksUntilDone(nested), 10);
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionTiming, RepeatCountsAreExact) {
    int rounds = 0;
    // Three rounds of 0.1 s take 12 ticks. The callback at the end of the last round must still
    // run, so the count is 3 and not 2.
    auto* repeat = Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })), 3);
    EXPECT_EQ(ticksUntilDone(repeat), 12);
    EXPECT_EQ(rounds, 3);

    // An instant repeated runs all its rounds in one frame.
    int instant = 0;
    EXPECT_EQ(ticksUntilDone(Repeat::create(CallFunc::create([&] { ++instant; }), 5)), 1);
    EXPECT_EQ(instant, 5);

    // Each round starts from where the last one left the node.
    node->setPosition(0, 0);
    // One round is 10 ticks and 10 units, so four rounds give 40 ticks and x = 40. If each round
    // began at the original position, x would end at 10.
    EXPECT_EQ(ticksUntilDone(Repeat::create(MoveBy::create(0.25f, {10, 0}), 4)), 40);
    EXPECT_EQ(node->getPositionX(), 40);
}

TEST_F(ActionTiming, RepeatForeverNeverEndsAndKeepsItsRhythm) {
    int beats = 0;
    auto* forever = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++beats; })));
    node->runAction(forever);
    // 2400 ticks of 0.025 s hold 600 rounds of 0.1 s. The exact count catches drift: losing a
    // little time at each round would cost whole beats by the end of the minute.
    ticks(2400);  // 60 s
    EXPECT_EQ(beats, 600);
    EXPECT_EQ(forever->getTarget(), node);
    EXPECT_FALSE(forever->isDone());

    int frames = 0;
    // With no duration there is no time to use up, so the loop has to yield after one round per
    // frame instead of spinning within it.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++frames; })));
    ticks(7);
    EXPECT_EQ(frames, 7);  // a round without duration runs once a frame
}

TEST_F(ActionTiming, BadDurationsCountAsZero) {
    // A negative or NaN length makes the action finish on its first tick, and it still sets its
    // goal, just as a length of zero would.
    EXPECT_EQ(ticksUntilDone(MoveTo::create(-1.0f, {5, 5})), 1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(ticksUntilDone(FadeTo::create(NAN, 7)), 1);
    EXPECT_EQ(node->getOpacity(), 7);
    // The bad lengths must be cleared before they are added up. Otherwise the NaN would spoil the
    // total and the -3 would eat the real 0.05 s, which should take 2 ticks.
    EXPECT_EQ(ticksUntilDone(Sequence::create(DelayTime::create(NAN), DelayTime::create(-3), DelayTime::create(0.05f))), 2);
    EXPECT_EQ(Blink::create(-2.0f, 0)->getDuration(), 0);
}

TEST_F(ActionTiming, SpawnLastsAsLongAsItsLongestAction) {
    node->setPosition(0, 0);
    auto* spawn = Spawn::create(MoveTo::create(0.5f, {64, 168}), FadeTo::create(1.0f, 0));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    // The move is over on tick 20, but the spawn waits for the fade and ends on tick 40. The node
    // must stay where the shorter action left it.
    EXPECT_EQ(ticksUntilDone(spawn), 40);
    EXPECT_EQ(node->getPosition(), Vec2(64, 168));
    EXPECT_EQ(node->getOpacity(), 0);
}
