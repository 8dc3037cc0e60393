// The hall's reward panels against kelp-server: the daily reward, a gift code and the praise
// reward, each asked for with a tap and paid into the coins the header shows.
#include "../plaza/PlazaE2E.h"

#include "app/StringData.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "kelp/BuildSettings.h"
#include "view/hall/panels/FreeGoldPanel.h"
#include "view/ui/TipBox.h"

namespace e2e {
namespace {

class RewardPanelsTest : public PlazaE2ETest {
protected:
    void SetUp() override {
        PlazaE2ETest::SetUp();
        searchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(kelp::build::kGeneratedAssetsDir, true);
        director()->reset();
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        director()->tick(0);
        for (const char* sheet : {"ui/hall_scene/notice/notice.plist", "ui/hall_scene/freegold/freegold.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        startServer();
        registerAndLogOn("panel_player", "pw");
    }
    void TearDown() override {
        director()->reset();
        engine::SpriteFrameCache::destroyInstance();
        // The generated pictures are this test's: a later test (the launcher's loading) finds
        // only what it put on the paths itself.
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        PlazaE2ETest::TearDown();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // A tap as the finger gives it, then frames and pumps until a toast is up.
    std::string tapForToast(engine::Node* button) {
        director()->tick(0.025f);
        const engine::Size size = button->getContentSize();
        director()->getEventDispatcher()->tapAt(1, button->convertToWorldSpace({size.width / 2, size.height / 2}));
        std::string said;
        pumpUntil([&] {
            director()->tick(0.025f);
            for (engine::Node* child : scene_->getChildren())
                if (auto* toast = dynamic_cast<TipBox*>(child)) said = toast->getText();
            return !said.empty();
        });
        // The toast goes before the next tap.
        for (int i = 0; i < 100; ++i) director()->tick(0.025f);
        return said;
    }
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> searchPaths_;
};

TEST_F(RewardPanelsTest, TheDailyRewardTheGiftCodeAndThePraiseArePaidIntoTheCoins) {
    const int64_t start = user().lUserScore;
    FreeGoldPanel* panel = FreeGoldPanel::create();
    panel->showOn(scene_);
    const std::string daily = tapForToast(panel->body()->getChildByTag(FreeGoldPanel::kDailyTag));
    EXPECT_NE(daily.find("2000"), std::string::npos) << daily;
    EXPECT_EQ(user().lUserScore, start + 2000);
    EXPECT_EQ(tapForToast(panel->body()->getChildByTag(FreeGoldPanel::kDailyTag)),
              StringData::shared()->stringFromKey("daily_rec_tip"))
        << "once a day";

    FreeGoldGiftExchange* codes = FreeGoldGiftExchange::create();
    codes->showOn(scene_, 110);
    codes->body()->getChildByTag<engine::EditBox>(FreeGoldGiftExchange::kCodeFieldTag)->setText("888888");
    EXPECT_EQ(tapForToast(codes->body()->getChildByTag(FreeGoldGiftExchange::kExchangeTag)),
              StringData::shared()->stringFromKey("exchange_success"));
    EXPECT_EQ(user().lUserScore, start + 2000 + 8888);
    codes->close();

    const int64_t beforePraise = user().lUserScore;
    const std::string praise = tapForToast(panel->body()->getChildByTag(FreeGoldPanel::kReviewTag));
    EXPECT_NE(praise.find(StringData::shared()->stringFromKey("got_award_gold")), std::string::npos) << praise;
    EXPECT_GT(user().lUserScore, beforePraise);
}

}  // namespace
}  // namespace e2e
