/*
 * Checks how timers set on a node follow its life: they are keyed by function or name, run only
 * while the node is on the running scene, and are gone once it is destroyed. Ticks of 0.025 s move
 * the time on, and counters or a recorded order show what fired.
 */
#include "engine/scene/Node.h"

#include "tests/engine/scene/DirectorFixture.h"

using namespace engine;
using NodeTimers = enginetest::DirectorFixture;

namespace {
// A panel with member-function timers, as screens write them.
class Panel : public Node {
public:
    static Panel* create() { return createAutoreleased<Panel>(); }
    int pulses = 0, onces = 0, updates = 0;
    void onPulse(float) { ++pulses; }
    void onOnce(float) { ++onces; }
    void update(float) override { ++updates; }
};
}  // namespace

TEST_F(NodeTimers, MemberFunctionsAreKeyedByTheFunction) {
    Panel* panel = Panel::create();
    scene->addChild(panel);
    panel->schedule(&Panel::onPulse, 0.5f);
    panel->scheduleOnce(&Panel::onOnce, 0.1f);
    EXPECT_TRUE(panel->isScheduled(&Panel::onPulse));
    EXPECT_FALSE(panel->isScheduled(&Panel::update));
    // 40 ticks are 1 s: the 0.5 s timer fires twice and the single one once.
    ticks(40);
    EXPECT_EQ(panel->pulses, 2);
    EXPECT_EQ(panel->onces, 1);
    panel->unschedule(&Panel::onPulse);
    ticks(40);
    EXPECT_EQ(panel->pulses, 2);
}

TEST_F(NodeTimers, TimersWaitForTheScreenAndDieWithTheNode) {
    Panel* panel = Panel::create();
    panel->retain();  // ours while off the screen
    panel->scheduleUpdate();
    // The lambda keeps a bare pointer, so a timer that outlived the panel would write into freed
    // memory; the last ticks of the test would run it.
    panel->schedule([panel](float) { ++panel->pulses; }, 0.1f, "pulse");
    ticks(8);
    EXPECT_EQ(panel->updates, 0);  // not on the screen yet
    scene->addChild(panel);
    // 0.2 s on the screen gives two pulses; the 0.2 s before the panel was added do not count.
    ticks(8);
    EXPECT_EQ(panel->updates, 8);
    EXPECT_EQ(panel->pulses, 2);
    panel->removeFromParentAndCleanup(false);  // paused, not cleaned
    ticks(8);
    EXPECT_EQ(panel->updates, 8);
    EXPECT_TRUE(panel->isScheduled("pulse"));
    panel->release();  // destroyed: nothing of it may stay scheduled
    EXPECT_EQ(director->getScheduler()->timerCount(), 0u);
    ticks(8);
}

TEST_F(NodeTimers, UpdatePriorityOrdersNodes) {
    std::vector<int> order;
    struct Ordered : Node {
        int id = 0;
        std::vector<int>* out = nullptr;
        void update(float) override { out->push_back(id); }
    };
    for (int id : {1, 2, 3}) {
        auto* node = new Ordered();
        node->id = id;
        node->out = &order;
        scene->addChild(node);
        node->release();
        // A lower priority runs earlier, so 3 goes first; 1 and 2 share priority 0 and keep the
        // order in which they were scheduled.
        node->scheduleUpdateWithPriority(id == 3 ? -1 : 0);
    }
    ticks(1);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}
