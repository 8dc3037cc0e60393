/*
 * Empties RoomData, asks for the room list and adds rooms to it as their packets arrive, until the
 * end packet tells the sink and stops the mission.
 */
#include "plaza/KelpRoomInfoMission.h"

#include "plaza/PlazaRecords.h"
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
    // Reset before the start so old rooms do not mix with new ones; if the connection fails,
    // RoomData keeps just the entries received so far.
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
        RoomInfo info;
        // Decoded into a local first, so an unreadable entry never reaches RoomData.
        if (!kelp::plaza::readRoomEntry(data, size, info)) return false;
        RoomData::getInstance()->insertRoomInfo(info);
    } else if (sub == kSubEnd) {
        if (roomInfoSink != nullptr) roomInfoSink->onRoomInfoFished();
        if (isAlive()) stop();
    }
    return true;
}
