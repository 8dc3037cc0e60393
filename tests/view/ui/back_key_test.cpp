#include "tests/view/ViewTestSupport.h"

#include <functional>
#include <vector>

namespace {

// A handler that notes each back key it sees and answers as told.
struct Recorder : BackKeyHandler {
    Recorder(std::string name, std::vector<std::string>* log, bool consume = true)
        : name(std::move(name)), log(log), consume(consume) {}
    bool handleBackKey() override {
        log->push_back(name);
        if (onKey) onKey();
        return consume;
    }
    std::string name;
    std::vector<std::string>* log;
    bool consume;
    std::function<void()> onKey;
};

class BackKeyTest : public viewtest::ViewFixture {
protected:
    BackKeyHandlerMgr* mgr = BackKeyHandlerMgr::getInstance();
    std::vector<std::string> log;
};

TEST_F(BackKeyTest, TheLatestRegistrationHearsTheKeyFirstAndTheFirstConsumerStopsIt) {
    Recorder hall("hall", &log), panel("panel", &log, false), dialog("dialog", &log);
    mgr->reg(&hall);
    mgr->reg(&panel);
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"panel", "hall"}));
    mgr->reg(&dialog);
    log.clear();
    // Backspace is the same key on the desktop.
    director->getEventDispatcher()->dispatchKey(engine::KeyCode::Backspace, true);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog"}));
    log.clear();
    director->getEventDispatcher()->dispatchKey(engine::KeyCode::Enter, true);
    EXPECT_TRUE(log.empty()) << "other keys are not the back key";
}

TEST_F(BackKeyTest, PendingRegistrationsAndRemovalsCancelEachOther) {
    Recorder hall("hall", &log), passing("passing", &log);
    mgr->reg(&hall);
    backKey();
    ASSERT_EQ(mgr->activeHandlers().size(), 1u);

    // Registered and unregistered between two keys: never active.
    mgr->reg(&passing);
    mgr->unreg(&passing);
    // Unregistered and registered again: stays active.
    mgr->unreg(&hall);
    mgr->reg(&hall);
    log.clear();
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"hall"}));
    EXPECT_EQ(mgr->activeHandlers(), (std::vector<BackKeyHandler*>{&hall}));

    // A second registration changes nothing.
    mgr->reg(&hall);
    backKey();
    EXPECT_EQ(mgr->activeHandlers().size(), 1u);
}

TEST_F(BackKeyTest, HandlersMayChangeTheChainWhileTheKeyIsDelivered) {
    Recorder hall("hall", &log, false), panel("panel", &log, false), dialog("dialog", &log);
    mgr->reg(&hall);
    mgr->reg(&panel);
    // The panel closes itself and opens a dialog while it handles the key; the hall still hears it.
    panel.onKey = [&] {
        mgr->unreg(&panel);
        mgr->reg(&dialog);
    };
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"panel", "hall"}));
    log.clear();
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog"}));

    // A handler taken out by one in front of it is not asked any more.
    Recorder front("front", &log, false);
    front.onKey = [&] { mgr->unreg(&dialog); };
    mgr->reg(&front);
    log.clear();
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"front", "hall"}));
}

}  // namespace
