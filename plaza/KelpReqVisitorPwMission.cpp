/*
 * Sends the device's machine id when the link is up and stores the password that comes back in the
 * global user data. One packet is the whole exchange: whatever arrives first, the answer or
 * something else, the read event ends by stopping the mission.
 */
#include "plaza/KelpReqVisitorPwMission.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "net/codec/PacketAide.h"
#include "plaza/PlazaRecords.h"

using namespace kelp::plaza;

KelpReqVisitorPwMission::KelpReqVisitorPwMission() {
    useLogonServer();
}

KelpReqVisitorPwMission::KelpReqVisitorPwMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpReqVisitorPwMission::~KelpReqVisitorPwMission() {
    if (isAlive()) stop();
    missionSink = nullptr;
}

void KelpReqVisitorPwMission::onEventTCPSocketLink() {
    // Two bytes for each text unit of the machine id, the same size readMachineIdRequest insists
    // on.
    unsigned char record[2 * kMachineIdUnits] = {};
    PacketAide out(record, 0, sizeof record);
    writeMachineIdRequest(out, DF::shared()->GetMachineID());
    send(kMain, kSubRequest, record, out.getPosition());
}

void KelpReqVisitorPwMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpReqVisitorPwMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

bool KelpReqVisitorPwMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    bool accepted = true;
    if (main == kMain && sub == kSubAnswer) {
        std::string password;
        if (readVisitorPassword(data, size, password)) {
            // Stored before the sink is called, so onReqResult can already read the new password
            // from the user data.
            if (CGlobalUserInfo* info = CGlobalUserInfo::GetInstance())
                storeText(info->GetGlobalUserData()->szPassword, password);
            if (missionSink != nullptr) missionSink->onReqResult();
        } else {
            accepted = false;
        }
    }
    if (isAlive()) stop();
    return accepted;
}
