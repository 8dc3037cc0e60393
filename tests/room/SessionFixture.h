// The room suite's fixture: a session on a stand-in engine, the global user kMe, and texts from
// the project's string table.
#pragma once

#include "RoomTestSupport.h"

namespace roomtest {

// A session on a fake engine, the global user kMe, and texts from the project's string table.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({KELP_ASSETS_DIR});
        StringData::purge();
        DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, "Kelp");
        DF::shared()->intermitCode = 0;
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
        CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = kMe;
        CServerItem::setSocketEngineFactory([] { return new FakeEngine(); });
        session = static_cast<CServerItem*>(IServerItem::create());
        engine = FakeEngine::last;
        session->SetServerItemSink(&sink);
        sink.kernelSink = &game;
    }
    void TearDown() override {
        session->SetServerItemSink(nullptr);
        IServerItem::destory();
        while (IClientKernel::get()) IClientKernel::destory();
        CServerItem::setSocketEngineFactory(nullptr);
    }

    // Connected, logged on, with the local user and `others` in the room.
    void logOn(std::vector<tagUserInfo> others = {}, tagUserInfo me = user(kMe, "me")) {
        ASSERT_TRUE(session->ConnectServer("127.0.0.1", 9000, 200));
        ASSERT_TRUE(engine->deliver(1, 100, Bytes(8, 0)));
        ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(me)));
        for (const auto& other : others) ASSERT_TRUE(engine->deliver(3, 100, room::writeUserEnter(other)));
        ASSERT_TRUE(engine->deliver(1, 102, {}));
        ASSERT_EQ(session->GetServiceStatus(), ServiceStatus_ServiceIng);
    }
    void status(uint32_t id, uint16_t table, uint16_t chair, uint8_t st) {
        room::UserStatusRecord r;
        r.userId = id;
        r.status = {table, chair, st};
        ASSERT_TRUE(engine->deliver(3, 102, room::writeUserStatus(r)));
    }

    RecordingServerSink sink;
    RecordingKernelSink game;
    CServerItem* session = nullptr;
    FakeEngine* engine = nullptr;
};

}  // namespace roomtest
