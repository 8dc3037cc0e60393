/*
 * Fetches a room's server from the plaza: onConnectToServer starts the connection, the link event
 * sends the request, and the read event hands the answer to the sink. errorCode_ ties the events
 * together, with -1 meaning that no failure is left to report.
 */
#include "room/RoomAddressSource.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "net/codec/PacketAide.h"

#include <cstdio>

namespace {
constexpr int kMainServerList = 3;
constexpr int kSubGameServer = 8;
constexpr int kSubGameServerAnswer = 9;
}  // namespace

RoomAddressMission::RoomAddressMission() { useLogonServer(); }

RoomAddressMission::RoomAddressMission(const std::string& address, int port) : CSocketMission(address, port) {}

RoomAddressMission::~RoomAddressMission() {
    if (isAlive()) stop();
    sink_ = nullptr;
}

void RoomAddressMission::onConnectToServer(GAME_TYPE type, int roomId) {
    gameType_ = type;
    roomId_ = roomId;
    start();
}

void RoomAddressMission::onEventTCPSocketLink() {
    // Three u32 values fill the 12 bytes: game type, room id and user id, the last being 0 without
    // user info.
    unsigned char buffer[12] = {};
    PacketAide out(buffer, 0, sizeof buffer);
    out.write4Byte(static_cast<uint32_t>(gameType_));
    out.write4Byte(static_cast<uint32_t>(roomId_));
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    out.write4Byte(info ? info->GetGlobalUserData()->dwUserID : 0);
    send(kMainServerList, kSubGameServer, buffer, sizeof buffer);
}

void RoomAddressMission::onEventTCPSocketShut() {
    if (errorCode_ != kSocketErrorConnect) return;
    errorCode_ = -1;
    if (sink_) sink_->onReqShut();
}

void RoomAddressMission::onEventTCPSocketError(int code) {
    errorCode_ = code;
    engine::logInfo("errorCode=%d", code);
    if (isAlive()) stop();
    // If stop() raised the shut event, that handler has already reported the failure and set
    // errorCode_ to -1.
    if (errorCode_ == kSocketErrorConnect && sink_) sink_->onReqShut();
}

bool RoomAddressMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMainServerList || sub != kSubGameServerAnswer) return true;
    PacketAide in = PacketAide::reader(data, size);
    unsigned char address[4];
    in.readBytes(address, 4);
    int port = static_cast<int>(in.read4Byte());
    int serverId = static_cast<int>(in.read4Byte());
    if (!in.ok()) return true;  // a short answer is ignored
    // Cleared first, so the shut that follows the answer is not reported as a failed connection.
    errorCode_ = -1;
    // Twelve digits, three dots and the terminator make 16.
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    if (sink_) sink_->onAddrPortCallBack(text, port, serverId);
    if (isAlive()) stop();
    return true;
}
