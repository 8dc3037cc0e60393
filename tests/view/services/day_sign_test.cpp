// The daily sign-in panel: the grid from the sign-in information, today's box and the seven-day
// box, signing in against kelp-server, and the panel the hall makes on its own.
#include "tests/view/services/ServicePanelFixture.h"

#include "engine/scene/Label.h"
#include "game/effects/GoldFallen.h"
#include "view/ui/TextFormat.h"
#include "view/ui/sign/UIDaySign.h"

namespace viewtest {
namespace {

// Each test begins with the freshly registered player "signer". The tests feed the panel in two
// ways: the real server's reply, waited for with tickUntil, or inform(), which hands made-up
// numbers straight to the panel's handler.
class DaySignTest : public ServicePanelFixture {
protected:
    void SetUp() override {
        ServicePanelFixture::SetUp();
        registerPlayer("signer");
    }
    UIDaySign* open(bool byHall = false) {
        UIDaySign* panel = UIDaySign::create();
        // Flag and scale are set before addChild, so both are in place when the panel enters the
        // scene and the first tick runs.
        if (byHall) {
            panel->setOpenedByHall(1);
            panel->setScale(0);
        }
        scene->addChild(panel, 5000);
        ticks(1);
        return panel;
    }
    // The sign-in information as the server would give it.
    static void inform(UIDaySign* panel, int run, int monthDays, int today) {
        CMD_GET_SIGN_INFO_RET info;
        info.nConsecutiveDays = run;
        info.nMonthDays = monthDays;
        info.nToday = today;
        panel->onSignInfoRes(&info);
    }
    // Child tag 3 is taken as the stamp of a signed day. A null button counts as unstamped, so
    // callers need no check before asking.
    static bool stamped(engine::Button* day) { return day != nullptr && day->getChildByTag(3) != nullptr; }
    static bool pulsing(engine::Node* node) { return node->getActionByTag(UIDaySign::kPulseTag) != nullptr; }
};

TEST_F(DaySignTest, TheGridShowsTheMonthAndTodaysBox) {
    UIDaySign* panel = open();
    // The server's own reply has to arrive first. If inform() ran before it, the late reply would
    // overwrite the made-up numbers.
    ASSERT_TRUE(tickUntil([&] { return panel->getHighlightedDay() == 0; })) << "the server's information";
    inform(panel, 3, 11, 12);
    EXPECT_EQ(panel->getHighlightedDay(), 11);
    engine::Button* today = panel->getDayButton(11);
    ASSERT_NE(today, nullptr);
    // Boxes count from 0 and stand five to a row, so box 11 = 2 * 5 + 1 is in row index 2, column
    // index 1.
    EXPECT_EQ(today->getParent(), panel->getTable()->cellAtIndex(2)) << "the third row";
    EXPECT_FLOAT_EQ(today->getPositionX(), 210) << "its second box";
    EXPECT_TRUE(today->isEnabled());
    EXPECT_TRUE(pulsing(today));
    // Boxes 0 to 10 are stamped, box 11 is open, and 12 to 14 are neither stamped nor enabled.
    for (int day = 0; day < 15; ++day) {
        EXPECT_EQ(stamped(panel->getDayButton(day)), day < 11) << day;
        if (day != 11) {
            EXPECT_FALSE(panel->getDayButton(day)->isEnabled()) << day;
        }
    }
    EXPECT_EQ(panel->getMonthLabel()->getString(), formatKey("mothAllSignIntxt", {"11"}));
    EXPECT_EQ(panel->getConsecutiveLabel()->getString(), "3");

    // Six days in a row leave the seven-day box grey and shut; seven open it.
    inform(panel, 6, 11, 12);
    // The same panel gets 6 and then 7, so this checks both sides of the limit and also that a
    // later reply undoes the grey state.
    EXPECT_FALSE(panel->getSevenDayButton()->isEnabled());
    EXPECT_EQ(panel->getSevenDayButton()->getColor(), engine::Color3B(150, 150, 150));
    inform(panel, 7, 11, 12);
    EXPECT_TRUE(panel->getSevenDayButton()->isEnabled());
    EXPECT_EQ(panel->getSevenDayButton()->getColor(), engine::Color3B::WHITE);
    EXPECT_TRUE(pulsing(panel->getSevenDayButton()));

    // A refused sign-in changes nothing.
    CMD_SIGN_ACK refused;
    // A nonzero result is a refusal, and the toast text quotes that number. Today's box has to
    // stay open so that the player can try again.
    refused.nResult = 1;
    panel->onSignInGameRes(&refused);
    EXPECT_EQ(lastToast(), formatKey("dayReceive_error", {"1"}));
    EXPECT_EQ(panel->getHighlightedDay(), 11);
    EXPECT_TRUE(panel->getDayButton(11)->isEnabled());
}

TEST_F(DaySignTest, SigningInPaysTheBoxAndShutsTheGrid) {
    // Read before the panel opens, so the expected total below holds whatever amount a new player
    // starts with.
    const int64_t grant = user().lUserScore;
    UIDaySign* panel = open();
    // Closing takes the panel out of the scene. This reference keeps it alive so that getParent()
    // can still be read afterwards.
    engine::RefPtr<UIDaySign> keep(panel);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"daySignIn"});
    // The button can be null until the grid has been filled, hence the null test before
    // isEnabled().
    ASSERT_TRUE(tickUntil([&] { return panel->getDayButton(0) && panel->getDayButton(0)->isEnabled(); }));
    NotificationLog scores("UPDATE_SCORE_NOTIFY");
    tap(panel->getDayButton(0));
    // -1 means that no box is highlighted. It is awaited first because the server's answer comes
    // some frames after the tap.
    ASSERT_TRUE(tickUntil([&] { return panel->getHighlightedDay() == -1; }));
    EXPECT_EQ(lastToast(), formatKey("get_score", {"3000"}));
    ASSERT_EQ(scores.posts.size(), 1u);
    // The notice carries the new balance, not the 3000 that was won.
    EXPECT_EQ(scores.posts[0].str1, std::to_string(grant + 3000));
    EXPECT_EQ(panel->getConsecutiveLabel()->getString(), "1");
    EXPECT_TRUE(stamped(panel->getDayButton(0)));
    EXPECT_FALSE(panel->getDayButton(0)->isEnabled()) << "no box stays enabled";
    bool raining = false;
    for (engine::Node* child : scene->getChildren()) raining = raining || dynamic_cast<GoldFallen*>(child) != nullptr;
    EXPECT_TRUE(raining);
    seconds(1.5f);  // the toast's shield takes touches while it is up
    tap(panel->getCloseButton());
    ticks(1);
    EXPECT_EQ(panel->getParent(), nullptr);
    keep.reset();
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"daySignIn", "daySignOut"}));
}

TEST_F(DaySignTest, TheHallsOwnPanelAppearsOnlyWhenThePlayerCanSignIn) {
    // Listening starts before the panel exists, so a notice posted early is not missed.
    NotificationLog shows(kShowDailySignNotify);
    UIDaySign* first = open(true);
    ASSERT_TRUE(tickUntil([&] { return !shows.posts.empty(); })) << "today is open";
    EXPECT_EQ(first->getParent(), scene);
    first->removeFromParent();

    // Signs in through an ordinary panel, so that the next hall panel finds today already used.
    UIDaySign* signer = open();
    ASSERT_TRUE(tickUntil([&] { return signer->getDayButton(0) && signer->getDayButton(0)->isEnabled(); }));
    tap(signer->getDayButton(0));
    ASSERT_TRUE(tickUntil([&] { return signer->getHighlightedDay() == -1; }));
    signer->removeFromParent();

    // The reference is needed because the panel removes itself, and the wait below goes on reading
    // its parent.
    engine::RefPtr<UIDaySign> later(open(true));
    ASSERT_TRUE(tickUntil([&] { return later->getParent() == nullptr; })) << "signed today: it removes itself";
    // Still the one post from the first panel: neither the ordinary panel nor the late one asked
    // to be shown.
    EXPECT_EQ(shows.posts.size(), 1u);
}

}  // namespace
}  // namespace viewtest
