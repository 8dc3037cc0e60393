#include "plaza/KelpGameServerMission.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

KelpGameServerMission::KelpGameServerMission() {
    useLogonServer();
}

KelpGameServerMission::KelpGameServerMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpGameServerMission::~KelpGameServerMission() {
    if (isAlive()) stop();
    gameServerSink = nullptr;
}

void KelpGameServerMission::onConnectToServer(GAME_TYPE type, int room) {
    gameType = type;
    roomID = room;
    start();
}

void KelpGameServerMission::onEventTCPSocketLink() {
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    unsigned char record[kAnswerSize] = {};
    PacketAide out(record, 0, sizeof record);
    out.write4Byte(static_cast<unsigned>(gameType));
    out.write4Byte(static_cast<unsigned>(roomID));
    out.write4Byte(info != nullptr ? info->GetGlobalUserData()->dwUserID : 0);
    send(kMain, kSubRequest, record, out.getPosition());
}

void KelpGameServerMission::onEventTCPSocketShut() {
    if (errorCode != kSocketErrorConnect) return;
    errorCode = -1;
    if (gameServerSink != nullptr) gameServerSink->onReqShut();
}

void KelpGameServerMission::onEventTCPSocketError(int code) {
    errorCode = code;
    engine::logInfo("errorCode=%d", errorCode);
    if (isAlive()) stop();
    if (errorCode == kSocketErrorConnect && gameServerSink != nullptr) gameServerSink->onReqShut();
}

bool KelpGameServerMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain || sub != kSubAnswer) return true;
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(kAnswerSize)) return false;
    const std::string address = kelp::plaza::readIPv4(in);
    const int serverPort = static_cast<int>(in.read4Byte());
    const int serverId = static_cast<int>(in.read4Byte());
    if (gameServerSink != nullptr) gameServerSink->onAddrPortCallBack(address.c_str(), serverPort, serverId);
    if (isAlive()) stop();
    return true;
}
