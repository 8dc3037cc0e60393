/*
 * Asks for the server of one game type and room and passes the answer to the sink.
 * onConnectToServer() stores both numbers and starts the mission, the link callback sends them
 * with the user id, and the matching answer ends the connection. A connect error is remembered in
 * errorCode so that the next close can report it too.
 */
#include "plaza/KelpGameServerMission.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "net/codec/PacketAide.h"
#include "plaza/PlazaRecords.h"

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
    // The record buffer has exactly the request's size, and the user id is 0 when there is no user
    // info object.
    unsigned char record[kelp::plaza::kGameServerRequestSize] = {};
    PacketAide out(record, 0, sizeof record);
    kelp::plaza::writeGameServerRequest(out, {static_cast<uint32_t>(gameType), static_cast<uint32_t>(roomID),
                                              info != nullptr ? info->GetGlobalUserData()->dwUserID : 0});
    send(kMain, kSubRequest, record, out.getPosition());
}

void KelpGameServerMission::onEventTCPSocketShut() {
    if (errorCode != kSocketErrorConnect) return;
    // Resetting the code uses the error up: later closes stay silent until another connect error
    // is stored.
    errorCode = -1;
    if (gameServerSink != nullptr) gameServerSink->onReqShut();
}

void KelpGameServerMission::onEventTCPSocketError(int code) {
    // Stored before stop(), so that a close following from it finds the connect error.
    errorCode = code;
    engine::logInfo("errorCode=%d", errorCode);
    if (isAlive()) stop();
    if (errorCode == kSocketErrorConnect && gameServerSink != nullptr) gameServerSink->onReqShut();
}

bool KelpGameServerMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    // Other messages count as handled and leave the connection open for the answer.
    if (main != kMain || sub != kSubAnswer) return true;
    kelp::plaza::GameServerAnswer answer;
    if (!kelp::plaza::readGameServerAnswer(data, size, answer)) return false;
    if (gameServerSink != nullptr)
        gameServerSink->onAddrPortCallBack(answer.address.c_str(), static_cast<int>(answer.port),
                                           static_cast<int>(answer.serverId));
    // The mission is still used after the callback, so the sink must not destroy it there; the
    // address text, too, lives only until this method returns.
    if (isAlive()) stop();
    return true;
}
