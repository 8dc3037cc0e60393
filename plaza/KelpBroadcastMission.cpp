#include "plaza/KelpBroadcastMission.h"

#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "net/codec/PacketAide.h"

KelpBroadcastMission::KelpBroadcastMission() {
    useLogonServer();
}

KelpBroadcastMission::KelpBroadcastMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpBroadcastMission::~KelpBroadcastMission() {
    broadcastSink = nullptr;
    // No reconnect while going away.
    errorCode = -1;
    if (isAlive()) stop();
}

void KelpBroadcastMission::onEventTCPSocketLink() {
    send(kMain, kSubSubscribe);
}

void KelpBroadcastMission::onEventTCPSocketShut() {
    if (errorCode != kSocketErrorTimeOut) return;
    errorCode = -1;
    engine::logInfo("reconnect...");
    start();
}

void KelpBroadcastMission::onEventTCPSocketError(int code) {
    errorCode = code;
    if (isAlive()) stop();
}

bool KelpBroadcastMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    PacketAide in = PacketAide::reader(data, size);
    if (sub == kSubAnnouncement) {
        if (!in.require(3 + 2 * kTextUnits)) return false;
        const int red = static_cast<int>(in.readByte());
        const int green = static_cast<int>(in.readByte());
        const int blue = static_cast<int>(in.readByte());
        const std::string text = in.readString(kTextUnits);
        if (broadcastSink != nullptr) broadcastSink->onBroadcastCallBack(red, green, blue, text.c_str());
    } else if (sub == kSubRedPacket) {
        if (!in.require(1)) return false;
        if (in.readByte() == 1 && broadcastSink != nullptr) broadcastSink->onSendRedPack();
    }
    return true;
}
