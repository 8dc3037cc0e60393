/*
 * Drives actions through director ticks and checks how nodes, callbacks and running actions affect
 * one another: removal, stopping, pausing, cloning and starting in mid-frame. A test adds nodes to
 * the fixture's scene, hands actions to runAction, advances time with ticks and then reads the
 * node's state. One tick is a frame of 0.025 s, so an action of 0.1 s needs four. The tick counts
 * are chosen to stop just before, on or after a known moment, so changing a duration means
 * recounting the ticks beside it.
 */
#include "engine/actions/Actions.h"

#include "engine/base/Log.h"
#include "tests/engine/scene/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalNode;

using ActionManagement = DirectorFixture;

TEST_F(ActionManagement, ANodeMayRemoveItselfFromItsOwnCallback) {
    std::vector<std::string> journal;
    int after = 0;
    auto* coin = JournalNode::create("coin", &journal);
    scene->addChild(coin);
    // The delay of 0.05 s ends on the second tick, where the first callback takes the coin out of
    // the scene. That also drops the rest of this sequence, so the callback that raises after must
    // not run.
    coin->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { coin->removeFromParent(); }),
                                     CallFunc::create([&] { ++after; })));
    auto* fish = JournalNode::create("fish", &journal);
    scene->addChild(fish);
    fish->runAction(Sequence::create(MoveBy::create(0.05f, {1, 1}), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
    // A sibling of the same frame carries on.
    auto* other = Node::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(0.1f, {10, 0}));
    ticks(1);
    // Forgets what was logged while the nodes were added and first ticked, so the journal holds
    // the events of the removing frame alone.
    journal.clear();
    ticks(1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Each node is exited and cleaned up at once when it is removed, but both are destroyed only
    // after the fish's cleanup. The coin therefore outlives its own callback, which is still on
    // the stack when it is removed.
    EXPECT_EQ(journal, (std::vector<std::string>{"coin.exitStart", "coin.exit", "coin.cleanup", "fish.exitStart",
                                                 "fish.exit", "fish.cleanup", "coin.destroyed", "fish.destroyed"}));
    // Two more ticks make four, the full 0.1 s of the sibling's move. A sibling that lost a step
    // while the other two were removed would stop short of 10.
    ticks(2);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
}

TEST_F(ActionManagement, ACallbackMayStopAndStartActions) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* slow = MoveBy::create(1.0f, {100, 0});
    slow->setTag(7);
    node->runAction(slow);
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
        // This stops the very sequence that is making the call, as well as the tagged move. The
        // fade started next must survive, which is why one action is left after the second tick.
        node->stopAllActions();
        node->runAction(FadeTo::create(0.05f, 0));
    })));
    ticks(2);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    float x = node->getPositionX();
    ticks(2);
    // The position is compared with the one read two ticks earlier: a move that was merely hidden
    // from the tag lookup but still stepping would have changed it.
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagement, TagsStopAndLookUp) {
    Node* node = Node::create();
    scene->addChild(node);
    for (int i = 0; i < 3; ++i) {
        auto* a = RotateBy::create(1.0f, 10);
        // The tags become 4, 4 and 5, so there is a duplicate to tell apart stopping one from
        // stopping all.
        a->setTag(i == 2 ? 5 : 4);
        node->runAction(a);
    }
    EXPECT_EQ(node->getActionByTag(5)->getTag(), 5);
    // Stops a single action although two carry tag 4, so the count goes from 3 to 2. The call for
    // all of them then takes the second, and the action with tag 5 is untouched.
    node->stopActionByTag(4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(node->getActionByTag(5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagement, NodesOffTheScreenHoldTheirActions) {
    Node* node = Node::create();
    node->runAction(MoveTo::create(0.1f, {50, 0}));
    // Eight ticks are 0.2 s, twice the length of the move. The node is not in a scene, so none of
    // that time counts, and the move still needs its full four ticks after addChild.
    ticks(8);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    ticks(4);
    EXPECT_EQ(node->getPositionX(), 50);
    node->pause();
    // An action handed to a paused node is accepted but held: x stays at 50 for four ticks and
    // reaches 0 only after resume.
    node->runAction(MoveTo::create(0.1f, {0, 0}));
    ticks(4);
    EXPECT_EQ(node->getPositionX(), 50);
    node->resume();
    ticks(4);
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionManagement, AnActionRunsOnOneNodeAtATimeButClonesAreFree) {
    ScopedLogCapture log;
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto* move = MoveBy::create(0.1f, {20, 0});
    // The test keeps its own reference because the same object is run a second time after it has
    // finished on the first node.
    move->retain();
    a->runAction(move);
    // The move already belongs to a, so this call is refused with one log line. Node b reaches 20
    // through the clone alone; had both run there, it would end at 40.
    b->runAction(move);
    EXPECT_EQ(log.count("already running"), 1);
    b->runAction(move->clone());
    ticks(4);
    EXPECT_EQ(a->getPositionX(), 20);
    EXPECT_EQ(b->getPositionX(), 20);
    // A stopped or finished action may run again.
    a->runAction(move);
    ticks(4);
    EXPECT_EQ(a->getPositionX(), 40);
    move->release();
}

TEST_F(ActionManagement, MovesStackAndRotateToTakesTheShortWay) {
    Node* node = Node::create();
    scene->addChild(node);
    // Both moves run together on one node. Each must add its own share to the current position,
    // since writing an absolute position would let one axis undo the other.
    node->runAction(MoveBy::create(0.1f, {100, 0}));
    node->runAction(MoveBy::create(0.1f, {0, 100}));
    ticks(4);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3f);

    node->setRotation(350);
    // The short way from 350 to 10 is 20 degrees forward, so halfway the angle reads 360. The last
    // step sets the 10 that was asked for, not the equal angle 370.
    node->runAction(RotateTo::create(0.1f, 10));
    ticks(2);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3f);  // through 0°, not back through 180°
    ticks(2);
    EXPECT_EQ(node->getRotation(), 10);
}

TEST_F(ActionManagement, BlinkTogglesAndRestoresVisibility) {
    Node* node = Node::create();
    scene->addChild(node);
    auto* blink = Blink::create(1.0f, 2);  // hidden, shown, hidden, shown: 0.25 s each
    node->runAction(blink);
    std::vector<bool> seen;
    ticks(5);  // sample the middle of each quarter: 0.125 s, 0.375 s, ...
    for (int i = 0; i < 4; ++i) {
        seen.push_back(node->isVisible());
        ticks(10);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // The sampling loop has run to tick 45, or 1.125 s, so the first blink is over. Three ticks
    // into this one lie within its first hidden quarter, and stopping there must still leave the
    // node visible.
    node->runAction(Blink::create(1.0f, 2));
    ticks(3);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionManagement, AnActionRunFromACallbackTakesItsFirstStepNextFrame) {
    // A 0.5 s move run on tick 1 from another node's call-back ends on tick 21, whether its node
    // already has actions before or after the caller's, or none.
    for (const char* target : {"earlier", "later", "fresh"}) {
        Node* earlier = Node::create();
        Node* caller = Node::create();
        Node* later = Node::create();
        Node* fresh = Node::create();
        for (Node* n : {earlier, caller, later, fresh}) scene->addChild(n);
        // These delays last 10 s, far beyond the 40 ticks watched, so the three nodes keep a
        // running action throughout and only fresh starts with none.
        earlier->runAction(DelayTime::create(10));
        caller->runAction(DelayTime::create(10));
        later->runAction(DelayTime::create(10));
        const std::string which = target;
        Node* mover = which == "earlier" ? earlier : which == "later" ? later : fresh;
        auto* move = MoveBy::create(0.5f, {100, 0});
        caller->runAction(CallFunc::create([&] { mover->runAction(move); }));
        int tick = 1;
        for (; tick <= 40; ++tick) {
            director->tick(enginetest::kFrame);
            if (mover->getPositionX() == 100) break;
        }
        // The callback fires on tick 1 and the move takes the 20 ticks after it. A move stepped
        // already in the calling frame would end on tick 20, and one that never ends leaves 41.
        EXPECT_EQ(tick, 21) << target;
        for (Node* n : {earlier, caller, later, fresh}) n->removeFromParent();
    }
}

TEST_F(ActionManagement, ASequenceOfNothingEndsAtOnce) {
    // The animation does not exist, so Animate gives no action: the sequence holds nothing.
    Node* node = Node::create();
    scene->addChild(node);
    auto* empty = Sequence::create(static_cast<FiniteTimeAction*>(nullptr));
    node->runAction(empty);
    // A round without content or length must not trap the frame in an endless loop. This action
    // stays on the node for ever, while the plain sequence and the counted repeat end.
    node->runAction(RepeatForever::create(Sequence::create(std::vector<FiniteTimeAction*>{})));
    node->runAction(Repeat::create(Sequence::create(std::vector<FiniteTimeAction*>{}), 3));
    ticks(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);  // the endless one
}

TEST_F(ActionManagement, ASpinAboutTheVerticalAxisSqueezesTheWidth) {
    // The fountain's golds: scale 0.8, one turn about the vertical axis every 0.5 s, for ever.
    Node* gold = Node::create();
    scene->addChild(gold);
    gold->setScale(0.8f);
    gold->runAction(RepeatForever::create(SpinYBy::create(0.5f, 360)));
    // The width follows the cosine of the angle: 0.8 times 0, -1, 0 and 1 at 90, 180, 270 and 360
    // degrees. A negative value shows the back of the coin.
    const float expected[] = {0.0f, -0.8f, 0.0f, 0.8f};  // a quarter turn every 5 ticks
    for (int round = 0; round < 2; ++round) {
        for (float x : expected) {
            ticks(5);
            EXPECT_NEAR(gold->getScaleX(), x, 1e-4f);
        }
    }
    // After two whole turns the width must be exactly 0.8. The second round starts from the scale
    // the first one left, so even a small error would build up in an endless spin.
    EXPECT_EQ(gold->getScaleX(), 0.8f);
    EXPECT_EQ(gold->getScaleY(), 0.8f);
}
