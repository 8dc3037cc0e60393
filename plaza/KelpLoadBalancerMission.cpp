/*
 * Fetches the logon server's address and port with a request that has no payload. The link
 * callback sends it, and the answer is decoded and given to the sink. Connection errors take a
 * separate path, which counts the failure, posts a notification and opens a dialog without calling
 * the sink.
 */
#include "plaza/KelpLoadBalancerMission.h"

#include "app/StringData.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "net/ISocketSink.h"
#include "plaza/ConnectErrorDialog.h"
#include "plaza/PlazaRecords.h"

KelpLoadBalancerMission::KelpLoadBalancerMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpLoadBalancerMission::~KelpLoadBalancerMission() {
    if (isAlive()) stop();
    balancerSink = nullptr;
}

void KelpLoadBalancerMission::onEventTCPSocketLink() {
    send(kMain, kSubRequest);
}

void KelpLoadBalancerMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpLoadBalancerMission::onEventTCPSocketError(int code) {
    if (isAlive()) stop();
    // Other errors just end the connection: they are neither counted nor shown.
    if (code != kSocketErrorConnect) return;
    ++connectFailures;
    // Posted before the dialog is opened, so the waiting animation is told to go first.
    engine::NotificationCenter::getInstance()->postNotification(kRemoveLoginLoadingNotify);
    addConnectErrorConfirm();
}

bool KelpLoadBalancerMission::onEventTCPSocketRead(int, int sub, void* data, int size) {
    engine::logInfo("load balancer ended.......");
    // The main command is not looked at; the sub alone selects the answer.
    if (sub != kSubAnswer) return true;
    kelp::plaza::BalancerAnswer answer;
    if (!kelp::plaza::readBalancerAnswer(data, size, answer)) return false;
    // The address text belongs to the local answer, so the sink must copy it to keep it.
    if (balancerSink != nullptr) balancerSink->onBalancerResult(answer.address.c_str(), static_cast<int>(answer.port));
    return true;
}

void KelpLoadBalancerMission::addConnectErrorConfirm() {
    kelp::plaza::showConnectErrorDialog(
        {"", StringData::shared()->stringFromKey("poor_network"), "notice_yes.png"});
}
