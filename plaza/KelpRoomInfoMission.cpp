#include "plaza/KelpRoomInfoMission.h"

#include "net/codec/PacketAide.h"
#include "plaza/RoomData.h"

KelpRoomInfoMission::KelpRoomInfoMission() {
    useLogonServer();
}

KelpRoomInfoMission::KelpRoomInfoMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpRoomInfoMission::~KelpRoomInfoMission() {
    if (isAlive()) stop();
    roomInfoSink = nullptr;
}

void KelpRoomInfoMission::requestGameServerInfo() {
    RoomData::getInstance()->reset();
    start();
}

void KelpRoomInfoMission::onEventTCPSocketLink() {
    send(kMain, kSubRequest);
}

void KelpRoomInfoMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpRoomInfoMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

bool KelpRoomInfoMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    if (sub == kSubEntry) {
        PacketAide in = PacketAide::reader(data, size);
        if (!in.require(kRoomInfoSize)) return false;
        RoomInfo info;
        for (int32_t* field : {&info.roomID, &info.enterScore, &info.roomType, &info.matchKind, &info.amount,
                               &info.onlineCount, &info.minCannonMultiple, &info.matchTime1, &info.matchTime2})
            *field = static_cast<int32_t>(in.read4Byte());
        RoomData::getInstance()->insertRoomInfo(info);
    } else if (sub == kSubEnd) {
        if (roomInfoSink != nullptr) roomInfoSink->onRoomInfoFished();
        if (isAlive()) stop();
    }
    return true;
}
