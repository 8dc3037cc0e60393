/*
 * Sends one of two backpack requests over a connection and passes the decoded answer to the sink.
 * onGetBackPackInfo() and onGive() only store values and start the mission; the link event builds
 * the record from those fields later, so it carries whatever was stored last.
 */
#include "plaza/BackPackMission.h"

#include "app/CGlobalUserInfo.h"
#include "net/codec/PacketAide.h"

using namespace kelp::plaza;

BackPackMission::BackPackMission() { useLogonServer(); }

BackPackMission::BackPackMission(const std::string& url, int port) : CSocketMission(url, port) {}

// Stops while this class's overrides are still in place; in the base destructor they could no
// longer be called.
BackPackMission::~BackPackMission() {
    if (isAlive()) stop();
    backPackSink = nullptr;
}

void BackPackMission::onGetBackPackInfo() {
    requestKind = kItemList;
    start();
}

void BackPackMission::onGive(const int& target, const int& item, const int& count) {
    requestKind = kGive;
    targetGameID = target;
    itemID = item;
    giveCount = count;
    start();
}

// The user id leads both records. A list request is just those 4 bytes; a gift adds item, count
// and target for 16, in that fixed order. A result of -1 makes the link event send nothing.
int BackPackMission::buildRequest(unsigned char* buffer, int capacity, int* sub) const {
    PacketAide out(buffer, 0, capacity);
    out.write4Byte(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID);
    if (requestKind == kItemList) {
        *sub = 238;
    } else {
        *sub = 240;
        out.write4Byte(static_cast<unsigned>(itemID));
        out.write4Byte(static_cast<unsigned>(giveCount));
        out.write4Byte(static_cast<unsigned>(targetGameID));
    }
    return out.ok() ? out.getPosition() : -1;
}

void BackPackMission::onEventTCPSocketLink() {
    unsigned char buffer[64] = {};
    int sub = 0;
    const int size = buildRequest(buffer, sizeof buffer, &sub);
    if (size >= 0) send(kMain, sub, buffer, size);
}

bool BackPackMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain || backPackSink == nullptr) return true;
    if (sub == 239 && size > 0) {
        // The record lives on the stack, so the sink must copy what it wants to keep after the
        // call.
        CMD_KELP_GET_ITEM_INFO_RET items;
        if (readItemList(data, size, items)) backPackSink->onBackPackRes(&items);
    } else if (sub == 241 && size == kGiveResultSize) {
        CMD_KELP_GIVE_ITEM_RET result;
        if (readGiveResult(data, size, result)) backPackSink->onGiveRes(&result);
    }
    return true;
}
