/*
 * Puts a test at a running table and clears it away again. SetUp installs the manual clock, resets
 * the Director, loads the assets, resets the user and configuration singletons and creates a
 * session on a fake socket engine. The sitting helpers then feed that engine the room's packets in
 * order, until the kernel and the scene exist. Tests move time with tick and read requests from
 * the engine's list of sent packets. Singletons outlive a test, so TearDown has to undo what SetUp
 * and the test left in them.
 */
#include "TableFixture.h"

#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/scene/GameAnimations.h"
#include "game/world/PathFile.h"
#include "game/world/PathManager.h"
#include "kelp/BuildSettings.h"

namespace tabletest {

using namespace kelp;

namespace {

void searchGameAssets() {
    engine::FileUtils::getInstance()->setSearchPaths({build::kGeneratedAssetsDir, build::kAuthoredAssetsDir});
}

}  // namespace

void loadGameResources() {
    // The search paths are set ahead of the guard, so a test gets them back even if an earlier one
    // changed them; the rest is loaded once.
    searchGameAssets();
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The sheets the logon scene adds and keeps, then the game's own.
    for (const char* kept : {"ui/common/common/common", "ui/hall_scene/notice/notice", "ui/hall_scene/icon/icon",
                             "ui/common/vip/vip", "ui/common/face/face", "animations/gold2/gold2"})
        frames->addSpriteFramesWithFile(std::string(kept) + ".plist");
    for (const auto& entry : engine::FileUtils::getInstance()->getValueVectorFromFile("resources.plist")) {
        const std::string name = entry.asString();
        const bool jpg = name == "ui/game_scene/game_background/game_background";
        frames->addSpriteFramesWithFile(name + ".plist", name + (jpg ? ".jpg" : ".png"));
    }
    loadGameAnimations();
    CPathManager* paths = CPathManager::GetInstance();
    paths->SetFileSource(FolderFileSource(build::kGeneratedAssetsDir));
    paths->InitialisePath("path/");
}

CMD_S_CREATE_FISH fishRecord(uint32_t id, uint32_t kind, int32_t group, int32_t multiple) {
    CMD_S_CREATE_FISH r;
    r.dwFishID = id;
    r.dwFishKind = kind;
    // Path indices wrap at 200: fish 9 takes path 9 and fish 205 takes path 5.
    r.nPathIndex = static_cast<int32_t>(id % 200);
    r.nPathType = 0;
    r.nGroupID = group;
    r.fSpeed = 1.0f;
    r.nMultiple = multiple;
    return r;
}

void TableTest::SetUp() {
    previousClock = engine::setCurrentClock(&clock);
    engine::Director::getInstance()->reset();
    loadGameResources();
    StringData::purge();
    DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "Kelp");
    DF::shared()->intermitCode = 0;
    DF::shared()->gameType = 1;
    CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = roomtest::kMe;
    CGameConfig::GetInstance()->Reset();
    // The factory has to be in place before create, which gets its engine from it;
    // FakeEngine::last is read straight afterwards to reach that engine.
    CServerItem::setSocketEngineFactory([] { return new roomtest::FakeEngine(); });
    session = static_cast<CServerItem*>(IServerItem::create());
    engine = roomtest::FakeEngine::last;
    session->SetServerItemSink(&sink);
    sink.kernelSink = game();
}

void TableTest::TearDown() {
    game()->CloseGameClient();
    session->SetServerItemSink(nullptr);
    IServerItem::destory();
    while (IClientKernel::get()) IClientKernel::destory();
    CServerItem::setSocketEngineFactory(nullptr);
    engine::Director::getInstance()->reset();
    GlobalState::getInstance()->inBackground = 0;
    // The manual clock is a member of the fixture and dies with it, so the global clock must point
    // elsewhere by then.
    engine::setCurrentClock(previousClock);
}

void TableTest::sitWithoutScene(uint16_t chair, std::vector<tagUserInfo> others) {
    ASSERT_TRUE(session->ConnectServer("127.0.0.1", 9000, 200));
    ASSERT_TRUE(engine->deliver(1, 100, Bytes(8, 0)));
    ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(meRecord)));
    for (const auto& other : others) ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(other)));
    ASSERT_TRUE(engine->deliver(1, 102, {}));
    room::UserStatusRecord seated;
    seated.userId = roomtest::kMe;
    seated.status = {0, chair, US_SIT};
    ASSERT_TRUE(engine->deliver(3, 102, room::writeUserStatus(seated)));
    ASSERT_NE(IClientKernel::get(), nullptr);
    ASSERT_NE(scene(), nullptr);
    tick(0.6f);  // the fade in, after which the scene sends the game option
    ASSERT_EQ(engine->count(100, 1), 1);
}

void TableTest::sitAt(uint16_t chair, std::vector<tagUserInfo> others) {
    sitWithoutScene(chair, std::move(others));
    ASSERT_TRUE(engine->deliver(100, 100, Bytes{0, 0}));
    ASSERT_TRUE(engine->deliver(100, 101, Bytes(16, 0)));
    ASSERT_TRUE(game()->isSceneReady());
}

tagUserInfo TableTest::localUserRecord() {
    tagUserInfo me = roomtest::user(roomtest::kMe, "me");
    me.dwNextGuideId = 6;
    return me;
}

void TableTest::tick(float seconds, float step) {
    // The small tolerance keeps rounding in the sum from adding a step: 0.1 s is four steps of
    // 0.025 s. Other durations round up, so 0.04 s runs two steps. The clock moves first, so code
    // run by the Director reads the new time.
    for (float t = 0; t < seconds - 1e-6f; t += step) {
        clock.advanceSeconds(step);
        engine::Director::getInstance()->tick(step);
    }
}

std::vector<Bytes> TableTest::sent(uint16_t sub) const {
    std::vector<Bytes> out;
    for (const auto& s : engine->sent)
        if (s.main == 200 && s.sub == sub) out.push_back(s.payload);
    return out;
}

}  // namespace tabletest
