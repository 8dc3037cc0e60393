// Weapons end to end: the client's own table against a real kelp-server on a database file of the
// test's own, with the server's fishing rooms and its cannon ladder. The cannon table arrives with
// the room logon, a tap on the upgrade progress unlocks the next level, the weapon button opens
// the shop and a cannon is bought there; after the server restarts, the login, the table and the
// database all show the unlocked multiple, the diamonds and gold it left and the cannon bought.
#include "../table/TableE2E.h"

#include "app/GameData.h"
#include "engine/events/EventDispatcher.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/scene/CannonLayerEx.h"
#include "game/scene/CannonNode.h"
#include "game/scene/WeaponPanels.h"
#include "server/plaza/PlazaService.h"
#include "tests/support/TempDir.h"

#include <algorithm>

using namespace e2e;

namespace {

constexpr int64_t kGrantedDiamonds = 100;
// The server's own cannon ladder, out of order as a configuration may list it.
const std::vector<kelp::server::room::CannonLevel> kLadder = {
    {60, 30, 6000}, {1, 0, 100}, {25, 12, 2500}, {10, 5, 1000}, {200, 90, 20000}};

class WeaponsE2E : public PlazaE2ETest {
protected:
    void SetUp() override {
        PlazaE2ETest::SetUp();
        StringData::purge();
        DF::shared()->intermitCode = 0;
        startServer(options());
        prepareTheClient();
    }
    kelp::server::ServerOptions options() {
        kelp::server::ServerOptions o = serverOptions(dir_.file("weapons.db"));
        o.room.cannonLevels = kLadder;
        return o;
    }
    void TearDown() override {
        forgetTheTable();
        engine::SpriteFrameCache::destroyInstance();
        PlazaE2ETest::TearDown();
    }
    // The table's client with the sheets the logon scene adds and keeps for every screen after it.
    static void prepareTheClient() {
        prepareTheTableClient();
        for (const char* kept : {"ui/common/common/common.plist", "ui/hall_scene/notice/notice.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kept);
    }
    // The client lets go of the room and the table, as a new process would start without them.
    void forgetTheTable() {
        ClientKernelSink::GetInstance()->CloseGameClient();
        Launcher::destroyInstance();
        if (IServerItem::get()) {
            IServerItem::get()->SetServerItemSink(nullptr);
            while (IServerItem::get()) IServerItem::destory();
        }
        while (IClientKernel::get()) IClientKernel::destory();
        engine::Director::getInstance()->reset();
        GameData::destroyInstance();
    }
    void restartServer() {
        forgetTheTable();
        server_->stop();
        startServer(options());
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        prepareTheClient();
    }
    void logOn() {
        ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.loginAccount(accountRecord("e2e_arms", "pw")); }),
                  (std::vector<std::string>{"success", "complete"}));
    }
    kelp::server::Account stored(uint32_t userId) {
        kelp::server::Account account;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
            if (auto found = plaza.accounts().findByUserId(userId)) account = *found;
        });
        return account;
    }
    static kelp::GameScene* table() {
        return dynamic_cast<kelp::GameScene*>(engine::Director::getInstance()->getRunningScene());
    }
    static ClientKernelSink* game() { return ClientKernelSink::GetInstance(); }
    // Frames of the table and the socket queue until `done`: each frame waits a little for the
    // server, so that a busy machine gets the same frames more time (by default 15 s of the
    // table's time and 6 s of the server's at most).
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            engine::Director::getInstance()->tick(0.025f);
            if (pumpUntil(done, 10)) return true;
        }
        return done();
    }
    void enterTheTable() {
        Launcher::getInstance()->onConnectToServer(GAME_TYPE_FISHING, 0, true);
        // The road to a table waits on the server, the sheets' decoding and the sea: up to 20 s
        // of wall time, in fewer frames than the loading scene's 58 s warning.
        ASSERT_TRUE(runUntil([] { return table() != nullptr && game()->isSceneReady(); }, 2000))
            << "seated at the table";
    }
    static void tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
        engine::Director::getInstance()->getEventDispatcher()->tapAt(1, p);
    }
    // The upgrade progress as the top-left menu puts it on the table.
    static kelp::WeaponUpgradeProgressNode* showProgress() {
        auto* progress = kelp::WeaponUpgradeProgressNode::create();
        progress->setPosition(kelp::WeaponUpgradeProgressNode::kX, kelp::WeaponUpgradeProgressNode::kY);
        table()->addChild(progress, kelp::WeaponUpgradeProgressNode::kZOrder, kelp::WeaponUpgradeProgressNode::kTag);
        return progress;
    }
    kelp::BuyWeaponUI* openShop() {
        kelp::CannonLayerEx* cannons = table()->getCannonLayer();
        cannons->cannonOf(IClientKernel::get()->GetMeChairID())->onBtnClick(kelp::CannonNode::kWeaponButton);
        kelp::BuyWeaponUI* shop = nullptr;
        runUntil([&] { return (shop = table()->getChildByName<kelp::BuyWeaponUI>(kelp::BuyWeaponUI::kName)) != nullptr; });
        return shop;
    }

    testsupport::TempDir dir_{"kelp-weapons"};
};

TEST_F(WeaponsE2E, AnUnlockedCannonAndABoughtOneAreTheSameInTheClientAndTheDatabaseAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(registerAndLogOn("e2e_arms", "pw"));
    const uint32_t me = user().dwUserID;
    const kelp::server::Account fresh = stored(me);
    server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
        ASSERT_TRUE(plaza.accounts().applyMoney(me, {0, kGrantedDiamonds, 0}, "e2e", kNoon));
    });
    ASSERT_NO_FATAL_FAILURE(logOn());
    ASSERT_EQ(user().dwMaxCannonMultiple, fresh.maxCannonMultiple);
    ASSERT_EQ(user().lUserDiamond, fresh.diamond + kGrantedDiamonds);

    ASSERT_NO_FATAL_FAILURE(enterTheTable());
    const std::vector<CannonItem>& ladder = GameData::getInstance()->getWeaponUpgradeVector();
    std::vector<std::vector<uint32_t>> received, configured;
    for (const CannonItem& item : ladder) received.push_back({item.lv, item.diamond, item.gold});
    for (const auto& level : kLadder) configured.push_back({level.multiple, level.diamond, level.gold});
    std::sort(configured.begin(), configured.end());
    ASSERT_EQ(received, configured) << "the server's ladder came with the room logon, in order";
    const int next = GameData::getInstance()->nextWeaponUpgradeIndex(fresh.maxCannonMultiple);
    ASSERT_GE(next, 0);
    const CannonItem level = ladder[static_cast<size_t>(next)];
    ASSERT_LE(int64_t{level.diamond}, user().lUserDiamond);

    kelp::WeaponUpgradeProgressNode* progress = showProgress();
    ASSERT_TRUE(progress->isReady());
    EXPECT_EQ(progress->multipleLabel()->getString(), std::to_string(level.lv));
    tap(progress->background());
    ASSERT_TRUE(runUntil([&] { return user().dwMaxCannonMultiple == level.lv; })) << "the unlock's answer";
    const int64_t diamondsLeft = fresh.diamond + kGrantedDiamonds - level.diamond;
    EXPECT_EQ(user().lUserDiamond, diamondsLeft);

    kelp::BuyWeaponUI* shop = openShop();
    ASSERT_NE(shop, nullptr) << "the weapon list";
    ASSERT_FALSE(shop->offers().empty());
    const kelp::BuyWeaponUI::Offer bought = shop->offers()[1];
    ASSERT_FALSE(bought.owned);
    ASSERT_LE(bought.price, diamondsLeft);
    tap(shop->cardOf(bought.weaponId));
    engine::Node* confirm = table()->getChildByName(kelp::BuyWeaponUI::kConfirmName);
    ASSERT_NE(confirm, nullptr);
    engine::Button* yes = nullptr;
    for (engine::Node* child : confirm->getChildren())
        if (auto* button = dynamic_cast<engine::Button*>(child); button && !yes) yes = button;
    tap(yes);
    ASSERT_TRUE(runUntil([&] { return shop->currentWeapon() == bought.weaponId; })) << "the purchase's answer";
    const uint16_t chair = IClientKernel::get()->GetMeChairID();
    EXPECT_TRUE(runUntil([&] { return table()->getCannonLayer()->getCurCannonType(chair) == bought.weaponId; }));
    EXPECT_TRUE(runUntil([&] { return user().lUserDiamond == diamondsLeft - bought.price; })) << "the table's diamonds";

    kelp::server::Account account = stored(me);
    EXPECT_EQ(account.maxCannonMultiple, level.lv);
    EXPECT_EQ(account.diamond, diamondsLeft - bought.price);
    EXPECT_EQ(account.gold, fresh.gold + level.gold);
    EXPECT_EQ(account.cannonType, static_cast<uint32_t>(bought.weaponId));

    ASSERT_NO_FATAL_FAILURE(restartServer());
    account = stored(me);
    EXPECT_EQ(account.maxCannonMultiple, level.lv);
    EXPECT_EQ(account.diamond, diamondsLeft - bought.price);
    EXPECT_EQ(account.gold, fresh.gold + level.gold);
    ASSERT_NO_FATAL_FAILURE(logOn());
    EXPECT_EQ(user().dwMaxCannonMultiple, level.lv);
    EXPECT_EQ(user().lUserDiamond, diamondsLeft - bought.price);
    EXPECT_EQ(user().lUserScore, fresh.gold + level.gold);

    ASSERT_NO_FATAL_FAILURE(enterTheTable());
    const int above = GameData::getInstance()->nextWeaponUpgradeIndex(level.lv);
    const std::vector<CannonItem>& again = GameData::getInstance()->getWeaponUpgradeVector();
    ASSERT_GE(above, 0);
    EXPECT_EQ(showProgress()->multipleLabel()->getString(), std::to_string(again[static_cast<size_t>(above)].lv))
        << "the next level is the one above";
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->currentWeapon(), bought.weaponId);
    EXPECT_TRUE(shop->offers()[1].owned);
}

}  // namespace
