/*
 * Drives the Director frame by frame and checks in which order scenes enter, leave and die, with
 * and without a fade. replaceScene only notes the change and the next tick carries it out, so the
 * scene tests replace, tick and then read the journal their scenes write. The remaining tests
 * cover stopping and timing frames, the pool drain, reset, the mapping between window and design
 * coordinates, and drawing order.
 */
#include "engine/scene/Director.h"

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "tests/engine/scene/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalScene;

class DirectorScenes : public DirectorFixture {
protected:
    std::vector<std::string> journal;
    // Puts a journalled scene in place of the fixture's own and clears the entries made by its
    // entering, so that a test's expectations begin with its own change. Nothing here keeps the
    // fixture's scene alive, so the scene member must not be used afterwards. The returned pointer
    // holds no reference.
    JournalScene* startOn(const std::string& label) {
        auto* first = JournalScene::create(label, &journal);
        director->replaceScene(first);
        ticks(1);
        journal.clear();
        return first;
    }
};

TEST_F(DirectorScenes, ReplacingWithoutTransitionExitsTheOldSceneFirst) {
    startOn("hall");
    director->replaceScene(JournalScene::create("logon", &journal));
    EXPECT_TRUE(journal.empty());  // the change waits for the next frame
    ticks(1);
    // hall is cleaned up and destroyed before logon enters, so the two are never on the screen
    // together, unlike in a fade.
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exitStart", "hall.exit", "hall.cleanup", "hall.destroyed",
                                                 "logon.enter", "logon.enterDone"}));
}

TEST_F(DirectorScenes, FadeTransitionOrdersCallbacksAndTakesItsTime) {
    startOn("hall");
    auto* game = JournalScene::create("game", &journal);
    director->replaceScene(TransitionFade::create(0.5f, game));
    ticks(1);
    // During a fade both scenes are alive: hall has begun to leave but has not exited, and game
    // has entered but has no enterDone yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exitStart", "game.enter"}));
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());  // no touches while it plays
    journal.clear();
    int tick = 1;
    // Runs until something is journalled, which marks the end of the fade. The limit of 100 keeps
    // a fade that never ends from hanging the test.
    while (journal.empty() && tick < 100) {
        ticks(1);
        ++tick;
    }
    // Entered on the first tick; the 0.5 s fade ends 20 ticks later.
    EXPECT_EQ(tick, 21);
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exit", "game.enterDone", "hall.cleanup", "hall.destroyed"}));
    // The running scene is game itself, not the TransitionFade that brought it in.
    EXPECT_EQ(director->getRunningScene(), game);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorScenes, ASceneReplacedDuringItsTransitionLeavesProperly) {
    startOn("hall");
    director->replaceScene(TransitionFade::create(0.5f, JournalScene::create("game", &journal)));
    ticks(5);
    director->replaceScene(JournalScene::create("logon", &journal));
    // The replacement is still waiting for its frame, so this clears just what the start of the
    // fade wrote: hall.exitStart and game.enter.
    journal.clear();
    ticks(1);
    // The fade is cut short after 5 ticks, and both its scenes must leave before logon enters.
    // hall had its exitStart already and gets only the rest; game gets exitStart and exit without
    // ever having had an enterDone.
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exit", "game.exitStart", "game.exit", "hall.cleanup",
                                                 "game.cleanup", "game.destroyed", "hall.destroyed", "logon.enter",
                                                 "logon.enterDone"}));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorScenes, AFadeReplacedByAnotherFadeEndsOnTheNewestScene) {
    startOn("hall");
    director->replaceScene(TransitionFade::create(0.5f, JournalScene::create("game", &journal)));
    ticks(5);
    auto* logon = JournalScene::create("logon", &journal);
    director->replaceScene(TransitionFade::create(1.0f, logon));
    // 100 ticks are 2.5 s, more than the 0.5 s and 1.0 s together.
    ticks(100);  // both fades have long ended
    EXPECT_EQ(director->getRunningScene(), logon);
    // logon enters while hall and game are both still there, because the interrupted fade stays on
    // as the outgoing side of the new one. The two exit when the second fade ends, and game never
    // gets an enterDone.
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exitStart", "game.enter", "logon.enter", "hall.exit",
                                                 "game.exitStart", "game.exit", "logon.enterDone", "hall.cleanup",
                                                 "game.cleanup", "game.destroyed", "hall.destroyed"}));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorScenes, TheFrameLoopStopsAndStarts) {
    int fired = 0;
    scene->schedule([&](float) { ++fired; }, "frame");
    ticks(3);
    director->stopAnimation();
    // While stopped, a tick neither fires timers nor counts as a frame: fired stays at 3 and the
    // total at 4.
    ticks(10);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(director->getTotalFrames(), 4u);  // the fixture's first frame and three more
    director->startAnimation();
    ticks(1);
    EXPECT_EQ(fired, 4);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
}

TEST_F(DirectorScenes, MainLoopTimesFramesByTheClock) {
    ManualClock clock;
    // From here to the end of the test mainLoop reads this clock, which moves only when told to.
    ScopedClock useIt(clock);
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, "frame");
    director->startAnimation();
    director->mainLoop();  // the first frame after a start counts nothing
    clock.advanceMillis(25);
    director->mainLoop();
    director->stopAnimation();
    clock.advanceMillis(60'000);  // in the background
    director->startAnimation();
    // This frame takes a new starting time, so the 60 s pause reaches no timer and dts holds just
    // the steps of 25 ms and 50 ms.
    director->mainLoop();
    clock.advanceMillis(50);
    director->mainLoop();
    EXPECT_EQ(dts, (std::vector<float>{0.025f, 0.05f}));
}

TEST_F(DirectorScenes, ThePoolIsDrainedEveryFrame) {
    std::vector<std::string> log;
    // Nothing adds this node to a tree, so the pool has its one reference and the drain destroys
    // it.
    enginetest::JournalNode::create("loose", &log);
    EXPECT_TRUE(log.empty());
    ticks(1);
    EXPECT_EQ(log, (std::vector<std::string>{"loose.destroyed"}));
}

TEST_F(DirectorScenes, ResetDropsEverything) {
    auto* hall = startOn("hall");
    // These lines leave something for reset to undo in each part checked below: a timer, an
    // action, a listener, a changed interval and a stopped loop.
    hall->schedule([](float) {}, 1.0f, "t");
    hall->runAction(RotateBy::create(1, 1));
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create(), hall);
    director->setAnimationInterval(1.0 / 60);
    director->stopAnimation();
    director->reset();
    // reset takes the scene through its full exit at once, without waiting for a tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"hall.exitStart", "hall.exit", "hall.cleanup", "hall.destroyed"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getScheduler()->timerCount(), 0u);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_TRUE(director->isAnimationRunning());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
    // Actions still run after a reset.
    auto* next = Scene::create();
    director->runWithScene(next);
    ticks(1);
    // 0.05 s is two frames of 0.025 s, so the move has just ended after ticks(2).
    next->runAction(MoveTo::create(0.05f, {1, 2}));
    ticks(2);
    EXPECT_EQ(next->getPosition(), Vec2(1, 2));
}

TEST_F(DirectorScenes, DesignAreaStretchesExactlyOntoTheWindow) {
    EXPECT_EQ(director->getWinSize(), Size(1280, 720));
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720));
    // The design area stays 1280 x 720 and each axis gets its own factor: 1920 / 1280 = 3/2 and
    // 1200 / 720 = 5/3. Window y grows downward and GL y upward, so window (960, 0) becomes (640,
    // 720), and design (640, 360) becomes (640 * 3/2, 360 * 5/3) = (960, 600).
    director->setFrameSize(1920, 1200);
    EXPECT_EQ(director->convertToGL({960, 0}), Vec2(640, 720));
    EXPECT_EQ(director->convertToGL({1920, 1200}), Vec2(1280, 0));
    EXPECT_EQ(director->convertToUI({640, 360}), Vec2(960, 600));
}

TEST_F(DirectorScenes, TheVisitorSeesVisibleNodesInDrawingOrder) {
    struct Recorder : NodeVisitor {
        std::vector<int> tags;
        std::vector<Vec2> origins;
        void visitNode(Node& node, const AffineTransform& world) override {
            tags.push_back(node.getTag());
            // The node's local origin in world coordinates.
            origins.push_back(world.apply(Vec2()));
        }
    } recorder;
    scene->setTag(0);
    auto* back = Node::create();
    auto* front = Node::create();
    auto* hidden = Node::create();
    front->setPosition(10, 20);
    hidden->setVisible(false);
    scene->addChild(front, 5, 1);
    scene->addChild(back, -1, 2);
    front->addChild(Node::create(), 0, 3);
    front->addChild(hidden, 0, 4);
    director->setSceneVisitor(&recorder);
    ticks(1);
    // Children with a negative z come before their parent and the others after it: back (2), scene
    // (0), front (1), front's child (3). Node 4 is hidden and is not visited.
    EXPECT_EQ(recorder.tags, (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(recorder.origins.back(), Vec2(10, 20));
}
