// Stand-ins for the room suites: a socket engine that records what is sent and lets a test feed
// records to its owner, and recording sinks for the session and the kernel.
#pragma once

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/StringData.h"
#include "engine/files/FileUtils.h"
#include "net/ISocketEngine.h"
#include "room/CServerItem.h"
#include "room/IClientKernel.h"
#include "room/RoomRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace roomtest {

using Bytes = std::vector<unsigned char>;

// One accepted send, with its own copy of the bytes, so it stays readable after the sender's
// buffer is gone.
struct Sent {
    int main;
    int sub;
    Bytes payload;
};

// Replaces the network with direct calls: connecting, closing and delivering call the sink at
// once, on the caller's stack, so a test needs no waiting or threads. The public fields are both
// switches (connectSucceeds, sendFails) and records (sent, connects, timeOutMs) for the test to
// set and read.
class FakeEngine : public ISocketEngine {
public:
    // The engine built most recently, which lets a test reach one that the code under test created
    // for itself.
    static FakeEngine* last;
    FakeEngine() { last = this; }
    ~FakeEngine() override {
        // Cleared only by the engine it points to, so destroying an older one after its
        // replacement was built leaves the newer pointer intact.
        if (last == this) last = nullptr;
    }

    void setSocketEngineSink(ISocketEngineSink* s) override { sink = s; }
    bool connect(const char*, int) override {
        // Counted before the outcome is decided, so failed attempts are included.
        ++connects;
        if (!connectSucceeds) return false;
        // Set before the sink is told, so the owner can send from within its link callback.
        alive = true;
        if (sink) sink->onEventTCPSocketLink();
        return true;
    }
    bool disconnect() override {
        // Closing a dead connection succeeds without a callback. As alive is cleared before the
        // sink hears of it, a disconnect made from within that callback stops here too.
        if (!alive) return true;
        alive = false;
        if (sink) sink->onEventTCPSocketShut();
        return true;
    }
    bool send(int main, int sub, void* data, int size) override {
        // A refused send leaves no entry in sent, so count() sees only what was accepted.
        if (!alive || sendFails) return false;
        auto* bytes = static_cast<unsigned char*>(data);
        // Null data is recorded as an empty payload whatever size says.
        sent.push_back({main, sub, bytes ? Bytes(bytes, bytes + size) : Bytes()});
        return true;
    }
    bool isAlive() override { return alive; }
    void setTCPValidate(bool) override {}
    void setDetectable(bool on) override { detectable = on; }
    void setTimeOut(int ms) override { timeOutMs = ms; }
    void onBeginHeartBeat() override { ++heartbeatsBegun; }

    // A record from the server; false when the owner refused it (the real engine then closes).
    bool deliver(int main, int sub, Bytes payload) {
        // Needs a sink to be set. The payload belongs to this call, so the pointer the owner
        // receives is valid only until it returns.
        bool accepted = sink->onEventTCPSocketRead(main, sub, payload.data(), static_cast<int>(payload.size()));
        // If the owner has already disconnected in its callback, this does nothing, so the closing
        // is not reported twice.
        if (!accepted) disconnect();
        return accepted;
    }
    // The server or the network closed the connection.
    void peerClose() {
        // Unlike disconnect(), this notifies the sink whatever the state was; alive is already
        // false by then, so the owner finds a dead connection.
        alive = false;
        sink->onEventTCPSocketShut();
    }
    int count(int main, int sub) const {
        int n = 0;
        for (const auto& s : sent) n += s.main == main && s.sub == sub;
        return n;
    }

    // Borrowed from the owner and not deleted here.
    ISocketEngineSink* sink = nullptr;
    bool connectSucceeds = true;
    bool alive = false;
    bool sendFails = false;  // the socket refuses every send (a torn connection)
    bool detectable = false;
    int timeOutMs = 0;
    int heartbeatsBegun = 0;
    int connects = 0;
    std::vector<Sent> sent;
};
// Inline, so every source file that includes this header shares one pointer.
inline FakeEngine* FakeEngine::last = nullptr;

// Turns callbacks into short strings in one list, so a test can compare their order as well as
// their content. Server closes and loading returns are kept apart from that list, and user updates
// are not recorded.
struct RecordingServerSink : IServerItemSink {
    std::vector<std::string> events;
    std::vector<std::string> closes;
    IClientKernelSink* kernelSink = nullptr;
    int loadingBacks = 0;

    void onGRRequestFailure(const std::string& m) override { events.push_back("request failure " + m); }
    void OnGRLogonSuccess() override { events.push_back("logon success"); }
    void OnGRLogonFailure(long code, const std::string& m) override {
        events.push_back("logon failure " + std::to_string(code) + " " + m);
    }
    void OnGRLogonFinish() override { events.push_back("logon finish"); }
    void OnLoadingBack() override { ++loadingBacks; }
    // The nickname is copied into the string during the call, so the entry does not depend on the
    // user item living on.
    void OnGRUserEnter(IClientUserItem* u) override { events.push_back(std::string("enter ") + u->GetNickName()); }
    void OnGRUserUpdate(IClientUserItem*) override {}
    void OnGRUserDelete(IClientUserItem* u) override { events.push_back(std::string("delete ") + u->GetNickName()); }
    void OnGFServerClose(const std::string& m) override { closes.push_back(m); }
    void OnGFGameClose(const std::string& m) override { events.push_back("game close " + m); }
    // Hands out the pointer the test has set, null by default, and the same one on each call; the
    // test keeps ownership.
    IClientKernelSink* CreateKernelSink() override { return kernelSink; }
};

// Counts the kernel's calls and answers with values the test chooses. Setup fails unless
// setupResult is set to true, while game records are accepted unless gameResult is set to false.
struct RecordingKernelSink : IClientKernelSink {
    bool setupResult = false;
    int setups = 0, resets = 0, closes = 0, timeOuts = 0, scenes = 0;
    int sceneId = 0;
    std::vector<std::string> users;  // "enter 2", "leave 1"
    std::vector<int> gameRecords;
    bool gameResult = true;

    // The comma operator counts the call first and then yields the chosen answer, so failed setups
    // are counted too.
    bool SetupGameClient() override { return ++setups, setupResult; }
    void ResetGameClient() override { ++resets; }
    void CloseGameClient() override { ++closes; }
    void setSceneId(int id) override { sceneId = id; }
    int getSceneId() override { return sceneId; }
    void onSocketTimeOut() override { ++timeOuts; }
    void OnGFGlobalMessage(int, int, int, const char*) override {}
    bool OnEventSceneMessage(uint8_t, bool, void*, int) override { return ++scenes, true; }
    // The record is noted before the answer is given, so a refused one also appears in
    // gameRecords.
    bool OnEventGameMessage(int sub, void*, int) override { return gameRecords.push_back(sub), gameResult; }
    // The number is the chair at the time of the call, not the user id: "enter 2" means chair 2.
    void OnEventUserEnter(IClientUserItem* u, bool) override { users.push_back("enter " + std::to_string(u->GetChairID())); }
    void OnEventUserLeave(IClientUserItem* u, bool) override { users.push_back("leave " + std::to_string(u->GetChairID())); }
    void OnEventUserScore(IClientUserItem*, bool) override {}
    void OnEventUserStatus(IClientUserItem*, bool) override {}
    void OnEventUserAttrib(IClientUserItem*, bool) override {}
    void OnEventCustomFace(IClientUserItem*, bool) override {}
};

inline constexpr uint32_t kMe = 1001;

// Without the optional arguments the user is free and has neither table nor chair.
inline tagUserInfo user(uint32_t id, const char* nick, uint16_t table = INVALID_TABLE, uint16_t chair = INVALID_CHAIR,
                        uint8_t status = US_FREE) {
    tagUserInfo info = emptyUserInfo();
    info.dwUserID = id;
    // Kept different from the user id, so mixing up the two shows: 1001 gets 51001.
    info.dwGameID = id + 50000;
    copyBoundedText(info.szNickName, 32, nick);
    info.wTableID = table;
    info.wChairID = chair;
    info.cbUserStatus = status;
    info.lScore = 1000;
    return info;
}

// Looks the message up by key, so an expected text follows the string table and is not repeated in
// the tests.
inline std::string text(const char* key) { return StringData::shared()->stringFromKey(key); }

}  // namespace roomtest
