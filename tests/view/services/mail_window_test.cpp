// The mail window against kelp-server: the list of a new player's mails, one mail per type, an
// attachment collected with its balance notices, the match mail's certificate and its share, the
// mailbox-empty picture, and closing with the hall menu's badge counted again.
#include "tests/view/services/ServicePanelFixture.h"

#include "app/ShareService.h"
#include "engine/scene/Label.h"
#include "game/effects/GoldFallen.h"
#include "view/ui/LabelEx.h"
#include "view/ui/mail/MailDetailNodes.h"
#include "view/ui/mail/UIMailCert.h"
#include "view/ui/mail/UIMailListNode.h"
#include "view/ui/mail/UIMailMainNode.h"

#include <filesystem>

namespace viewtest {
namespace {

// Stands in for the hall menu.
struct FakeMenu : engine::Node, IMailCountRefresher {
    static FakeMenu* create() { return engine::createAutoreleased<FakeMenu>(); }
    void refreshMailCount() override { ++refreshed; }
    // Counts the calls, so a test can tell one refresh from two.
    int refreshed = 0;
};

// Installed for its own life.
struct RecordingShare : kelp::ShareService {
    // Installing returns the service that was active before, and the destructor puts it back. An
    // object of this type must therefore end before the service it replaced does.
    RecordingShare() : previous(kelp::setShareService(this)) {}
    ~RecordingShare() override { kelp::setShareService(previous); }
    std::vector<std::pair<std::string, std::vector<int>>> shares;
    // Only notes the request. The picture's path and the platform list are kept in call order for
    // the test to compare.
    void openShare(const std::string& path, const std::vector<int>& platforms) override { shares.push_back({path, platforms}); }
    kelp::ShareService* previous;
};

// Helpers for walking through the window as a player would: open it, wait for the list, tap a row,
// read the labels. Detail views and the list take turns as the window's centre view, so each
// helper asks for it afresh.
class MailWindowTest : public ServicePanelFixture {
protected:
    kelp::server::ServerOptions serverOptions() override {
        kelp::server::ServerOptions o = ServicePanelFixture::serverOptions();
        // The flag is read only when the options are built. A test that sets it must restart the
        // server before the change counts.
        if (noWelcomeMails_) o.plaza.services.mail.welcome.clear();
        return o;
    }
    UIMailMainNode* open() {
        UIMailMainNode* window = UIMailMainNode::create();
        scene->addChild(window, 100);
        ticks(1);
        return window;
    }
    // Gives null while another view, such as an opened mail, is in the centre. Tests use that to
    // check whether the window is back at the list.
    UIMailListNode* listOf(UIMailMainNode* window) { return dynamic_cast<UIMailListNode*>(window->getCenterView()); }
    // Waits for the list's end and returns it.
    UIMailListNode* listed(UIMailMainNode* window) {
        UIMailListNode* list = listOf(window);
        // No cells alone could mean "still loading" or "empty", so the wait ends on either the
        // first cells or the visible empty picture.
        EXPECT_TRUE(list && tickUntil([&] { return list->getTable()->getCellCount() > 0 || window->getEmptyTip()->isVisible(); }));
        return list;
    }
    // Taps row `index` and waits for the new view's content.
    template <typename View>
    View* openRow(UIMailMainNode* window, std::size_t index) {
        // The list must be filled before a row is looked up, since the cell of a row not yet
        // loaded does not exist.
        UIMailListNode* list = listed(window);
        engine::TableViewCell* cell = list->getTable()->cellAtIndex(index);
        EXPECT_NE(cell, nullptr);
        // A function that returns a value cannot use ASSERT, so failures come back as null and the
        // callers assert on that.
        if (cell == nullptr) return nullptr;
        tap(cell->convertToWorldSpace({370, 52}));  // the middle of the 740 x 105 row
        seconds(0.5f);
        // The cast yields null if the row opened a mail of another type, and the && then keeps the
        // wait from touching a null view.
        auto* view = dynamic_cast<View*>(window->getCenterView());
        EXPECT_TRUE(view && tickUntil([&] { return view->hasContent(); })) << "row " << index;
        return view;
    }
    // Only direct children that are LabelEx are read, in child order. Labels nested deeper are
    // left out.
    static std::vector<std::string> texts(engine::Node* node) {
        std::vector<std::string> out;
        for (engine::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<LabelEx*>(child)) out.push_back(label->getString());
        return out;
    }
    bool noWelcomeMails_ = false;
};

TEST_F(MailWindowTest, ARewardIsCollectedOnceAndTheWindowGoesBackToTheList) {
    registerPlayer("reader");
    // Taken before anything is collected, as the base for the balance checks.
    const int64_t grant = user().lUserScore;
    UIMailMainNode* window = open();
    EXPECT_EQ(analytics.events, std::vector<std::string>{"mailIn"});
    UIMailListNode* list = listed(window);
    ASSERT_EQ(list->getRows().size(), 3u);
    EXPECT_FALSE(window->getEmptyTip()->isVisible());

    // Entering the list again starts from no rows.
    engine::RefPtr<UIMailListNode> keep(list);
    // The list is taken out without cleanup and put back as the same object, while keep holds it
    // alive between the two steps.
    list->removeFromParentAndCleanup(false);
    window->addChild(list, 2, kCenterNodeName);
    ASSERT_TRUE(tickUntil([&] { return list->getTable()->getCellCount() == 3; }));
    // If the rows of the first visit were kept, there would be 3 + 3 = 6.
    EXPECT_EQ(list->getRows().size(), 3u);

    auto* reward = openRow<RewardMailNode>(window, 0);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->getHeader().title, "新手礼包");
    EXPECT_EQ(texts(reward->getContentNode()), (std::vector<std::string>{"1", "5000" + text("gold_txt")}));

    // This mail pays gold only, so the score log must fill while the phone-fee log stays empty.
    NotificationLog scores("UPDATE_SCORE_NOTIFY"), phones("UPDATE_PHONE_FEE_NOTIFY");
    tap(reward->getButton("mail_receive.png"));
    ASSERT_TRUE(tickUntil([&] { return lastToast() == text("mail_reward_suc"); }));
    ASSERT_EQ(scores.posts.size(), 1u);
    // The post carries the whole new balance, the starting score plus 5000.
    EXPECT_EQ(scores.posts[0].str1, std::to_string(grant + 5000));
    EXPECT_TRUE(phones.posts.empty());
    EXPECT_EQ(user().lUserScore, grant + 5000);
    bool raining = false;
    for (engine::Node* child : scene->getChildren()) raining = raining || dynamic_cast<GoldFallen*>(child) != nullptr;
    EXPECT_TRUE(raining) << "coins bring the gold rain";
    // Long enough for the toast to run out, since the window changes back to the list only then.
    seconds(2.5f);
    EXPECT_NE(listOf(window), nullptr) << "back to the list when the toast ends";

    // A second take pays nothing: the failure text, and the mail stays open.
    auto* again = openRow<RewardMailNode>(window, 0);
    // The collected mail is still row 0 and still has its button, so the second take really
    // reaches the server and is refused there.
    ASSERT_NE(again, nullptr);
    tap(again->getButton("mail_receive.png"));
    ASSERT_TRUE(tickUntil([&] { return lastToast() == text("mail_reward_fail"); }));
    // The same log has been running since the first take, so 1 means that nothing was added.
    EXPECT_EQ(scores.posts.size(), 1u) << "no balance was sent";
    // Longer than the 2.5 s after which the successful take had gone back to the list, so staying
    // open is not just a matter of time.
    seconds(3);
    EXPECT_EQ(window->getCenterView(), again);
}

TEST_F(MailWindowTest, WelcomeMailsShowTheirOwnTexts) {
    registerPlayer("newbie");
    // All three types share one view class and differ in the text key, which is built from the
    // number: type 5 shows mail_content_type_5.
    for (uint32_t type : {5u, 6u, 7u}) {
        engine::RefPtr<MailDetailNode> view(MailDetailNode::createForType({0, type, "欢迎", "2024-05-01 12:00"}));
        ASSERT_NE(dynamic_cast<NewPlayerMailNode*>(view.get()), nullptr) << type;
        scene->addChild(view.get());
        EXPECT_EQ(texts(view->getContentNode()),
                  std::vector<std::string>{text(("mail_content_type_" + std::to_string(type)).c_str())});
        // These mails have nothing to collect, so asking for the button gives null.
        EXPECT_EQ(view->getButton("mail_receive.png"), nullptr);
        view->removeFromParent();
    }
    // Type 9 has no view, and the factory answers null instead of falling back to another one.
    EXPECT_EQ(MailDetailNode::createForType({0, 9, "", ""}), nullptr);

    // A result without balances posts nothing but still shows its text.
    NotificationLog scores("UPDATE_SCORE_NOTIFY"), phones("UPDATE_PHONE_FEE_NOTIFY");
    // The view never enters the scene here; its result handler is called directly. Result 0 is the
    // success case, and the two zeros are balances that must not be announced as a new score of 0.
    engine::RefPtr<MailDetailNode> reward(MailDetailNode::createForType({1, 3, "", ""}));
    reward->onMailRewardRes(0, 0, 0);
    EXPECT_TRUE(scores.posts.empty());
    EXPECT_TRUE(phones.posts.empty());
    EXPECT_EQ(lastToast(), text("mail_reward_suc"));
}

TEST_F(MailWindowTest, AMatchMailOpensItsCertificateWhichSharesTheScreen) {
    registerPlayer("champion");
    // Posted before the window opens so that the first listing already holds it. Opening row 0
    // below relies on this mail standing ahead of the welcome mails.
    onServer([&](kelp::server::plaza::PlazaService& plaza) {
        plaza.services().mailDesk().postMatchResult(user().dwUserID, "周赛", kelp::server::AttachmentKind::Gold, 88000, 2,
                                                     {{"冠军", 900}, {"champion", 800}});
    });
    RecordingShare share;
    UIMailMainNode* window = open();
    auto* match = openRow<MatchMailNode>(window, 0);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->getContent().ranking.size(), 2u);
    EXPECT_EQ(texts(match->getContentNode())[0], "88000" + text("gold_txt"));

    tap(match->getButton("mail_see_award.png"));
    seconds(0.5f);
    auto* certificate = dynamic_cast<UIMailCert*>(window->getCenterView());
    ASSERT_NE(certificate, nullptr);
    // The certificate is shown before its lines are filled, so they are awaited before being
    // compared.
    ASSERT_TRUE(tickUntil([&] { return !certificate->getAwardLines().empty(); }));
    // The rank 2 given to postMatchResult picks the text rank_txt_2, between the match's name and
    // its prize.
    EXPECT_EQ(certificate->getAwardLines(),
              (std::vector<std::string>{"周赛", text("rank_txt_2"), "88000" + text("gold_txt")}));
    EXPECT_EQ(texts(certificate)[0], "champion");

    tap(certificate->getButton("mail_share2.png"));
    ASSERT_EQ(share.shares.size(), 1u);
    // The picture is named after the clock's whole seconds, with the fraction cut off: 1234.9
    // would give 1234.png. The fixture's clock makes the name predictable.
    EXPECT_EQ(share.shares[0].first, dataDir_.path() + std::to_string(static_cast<long>(clock.wallSeconds())) + ".png");
    EXPECT_TRUE(std::filesystem::exists(share.shares[0].first));
    EXPECT_EQ(share.shares[0].second, (std::vector<int>{1, 2, 0}));

    tap(certificate->getButton("mail_close.png"));
    seconds(0.5f);
    // Closing the certificate leads to the list, not back to the match mail it was opened from.
    EXPECT_NE(listOf(window), nullptr);
}

TEST_F(MailWindowTest, AnEmptyMailboxShowsItsPictureAndClosingCountsTheBadgeAgain) {
    // The order matters: flag, then restart, then registration, so that the new player is created
    // on a server with no welcome mails to give.
    noWelcomeMails_ = true;
    restartServer();
    registerPlayer("lonely");
    FakeMenu* menu = FakeMenu::create();
    // The window gets no pointer to the menu, so the menu has to stand in the scene under this
    // name to be found.
    scene->addChild(menu, 10, kMenuLayerName);
    UIMailMainNode* window = open();
    engine::RefPtr<UIMailMainNode> keep(window);
    // Called only for its wait; on an empty mailbox it ends when the picture appears.
    listed(window);
    EXPECT_TRUE(window->getEmptyTip()->isVisible());

    tap(window->getCloseButton());
    ticks(1);
    EXPECT_EQ(window->getParent(), nullptr);
    // Read before the window is released, so the refresh belongs to closing and not to the
    // destruction of the object.
    EXPECT_EQ(menu->refreshed, 1);
    keep.reset();
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"mailIn", "mailOut"}));
    // A second window adds to the same counter, so 2 below means exactly one more refresh.
    open();
    backKey();
    ticks(1);
    EXPECT_EQ(menu->refreshed, 2) << "the back key too";
}

}  // namespace
}  // namespace viewtest
