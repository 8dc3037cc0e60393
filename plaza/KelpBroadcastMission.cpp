/*
 * Subscribes whenever the connection comes up and turns the records that follow into sink calls.
 * The error event leaves its code in errorCode for the shut event, which starts the mission again
 * after a time-out only.
 */
#include "plaza/KelpBroadcastMission.h"

#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "plaza/PlazaRecords.h"

KelpBroadcastMission::KelpBroadcastMission() {
    useLogonServer();
}

KelpBroadcastMission::KelpBroadcastMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpBroadcastMission::~KelpBroadcastMission() {
    // Sink and code are reset before stop(), so a shut event it causes neither calls the sink nor
    // reconnects.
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
    // Used up before restarting, so that a later ordinary shutdown is not taken for a time-out.
    errorCode = -1;
    engine::logInfo("reconnect...");
    start();
}

void KelpBroadcastMission::onEventTCPSocketError(int code) {
    // Stored before stop(), because the shut event reads it.
    errorCode = code;
    if (isAlive()) stop();
}

bool KelpBroadcastMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    if (sub == kSubAnnouncement) {
        kelp::plaza::Announcement announcement;
        if (!kelp::plaza::readAnnouncement(data, size, announcement)) return false;
        if (broadcastSink != nullptr)
            broadcastSink->onBroadcastCallBack(announcement.red, announcement.green, announcement.blue,
                                               announcement.text.c_str());
    } else if (sub == kSubRedPacket) {
        uint8_t flag = 0;
        if (!kelp::plaza::readRedPacket(data, size, flag)) return false;
        // Other flag values are accepted without a signal to the sink.
        if (flag == 1 && broadcastSink != nullptr) broadcastSink->onSendRedPack();
    }
    return true;
}
