/*
 * Logs a user on by account, game id or visitor record, or registers a new account. Each entry
 * method copies its record, sets the mode and starts the mission; the link callback then builds
 * the packet for that mode. A successful logon arrives in two steps: the success record fills the
 * global user data and leaves the connection open, and the finish record closes it. A failure
 * record closes it at once.
 */
#include "plaza/KelpLoginMission.h"

#include <string>
#include <vector>

#include "app/Analytics.h"
#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "engine/base/Log.h"
#include "net/codec/PacketAide.h"
#include "net/codec/PacketFormat.h"
#include "plaza/GameRecords.h"
#include "plaza/PlazaRecords.h"
#include "plaza/UserDataRecords.h"

using namespace kelp::plaza;

namespace {

// The hash every password travels as; copied at once, since MD5Encrypt reuses one buffer.
std::string passwordHash(const std::string& typed) {
    return DF::MD5Encrypt(typed.c_str());
}

// The typed password goes into the user data when a logon is sent; the success record then
// replaces it with the server's text.
void rememberTypedPassword(const std::string& typed) {
    // Without a user info object nothing is remembered, and the logon is sent all the same.
    if (CGlobalUserInfo* info = CGlobalUserInfo::GetInstance())
        storeText(info->GetGlobalUserData()->szPassword, typed);
}

}  // namespace

KelpLoginMission::KelpLoginMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpLoginMission::~KelpLoginMission() {
    if (isAlive()) stop();
    missionSink = nullptr;
}

// The record is copied because it is not read until the link is up, when the caller's own may be
// gone. The mode must be set before start(), as buildRequest() selects the record by it.
void KelpLoginMission::loginAccount(const tagGPLoginAccount& record) {
    accountRecord = record;
    logonMode = kModeAccount;
    start();
}

void KelpLoginMission::loginGameID(const tagGPLoginGameID& record) {
    gameIDRecord = record;
    logonMode = kModeGameID;
    start();
}

void KelpLoginMission::registerAccount(const tagGPRegisterAccount& record) {
    registerRecord = record;
    logonMode = kModeRegister;
    start();
}

void KelpLoginMission::visitorAccount(const tagGPVisitorLogon& record) {
    visitorRecord = record;
    logonMode = kModeVisitor;
    start();
}

// Returns the payload length, or 0 for an unknown mode or a record that leaves the writer not ok.
// Apart from writing the packet, the modes with a password also change the global user data
// through rememberTypedPassword(), so this is more than a formatter.
int KelpLoginMission::buildRequest(unsigned char* buffer, int capacity, int* sub) {
    PacketAide out(buffer, 0, capacity);
    switch (logonMode) {
        case kModeAccount: {
            engine::logInfo("发送登陆信息1 ");
            // The plain text is needed twice: its hash goes into the packet, and the text itself
            // into the user data.
            const std::string typed = fieldText(accountRecord.szPassword);
            AccountLogon record;
            record.device = thisDeviceHeader();
            record.passwordHash = passwordHash(typed);
            record.account = fieldText(accountRecord.szAccounts);
            record.flags = accountRecord.cbLogonFlags;
            writeAccountLogon(out, record);
            rememberTypedPassword(typed);
            *sub = kSubAccount;
            break;
        }
        case kModeGameID: {
            engine::logInfo("发送登陆信息2 ");
            const std::string typed = fieldText(gameIDRecord.szPassword);
            GameIdLogon record;
            record.device = thisDeviceHeader();
            record.gameId = gameIDRecord.dwGameID;
            record.passwordHash = passwordHash(typed);
            record.flags = gameIDRecord.cbLogonFlags;
            writeGameIdLogon(out, record);
            rememberTypedPassword(typed);
            *sub = kSubGameID;
            break;
        }
        case kModeRegister: {
            engine::logInfo("发送注册信息 ");
            const tagGPRegisterAccount& r = registerRecord;
            const std::string typed = fieldText(r.szLogonPass);
            Registration record;
            record.device = thisDeviceHeader();
            record.passwordHash = passwordHash(typed);
            // The bank password is hashed the same way, but unlike the logon password it is not
            // remembered in the user data.
            record.bankPasswordHash = passwordHash(fieldText(r.szInsurePass));
            record.faceId = r.wFaceID;
            record.gender = r.cbGender;
            record.account = fieldText(r.szAccounts);
            record.nickName = fieldText(r.szNickName);
            record.text1 = fieldText(r.szRegisterText1);
            record.text2 = fieldText(r.szRegisterText2);
            record.text3 = fieldText(r.szRegisterText3);
            record.flags = r.cbLogonFlags;
            writeRegistration(out, record);
            rememberTypedPassword(typed);
            *sub = kSubRegister;
            break;
        }
        case kModeVisitor: {
            engine::logInfo("发送游客数据 ");
            // A visitor has no password, so nothing is hashed or remembered; the machine id and
            // phone come from the device profile instead of the caller's record.
            DF* profile = DF::shared();
            VisitorLogon record;
            record.machineId = profile->GetMachineID();
            record.phone = profile->GetMobilePhone();
            // The record has one byte for the face, so just the low byte survives: 300 (0x12C)
            // becomes 44 (0x2C).
            record.faceId = static_cast<uint8_t>(visitorRecord.wFaceID & 0xFF);
            record.flags = visitorRecord.cbLogonFlags;
            writeVisitorLogon(out, record);
            *sub = kSubVisitor;
            break;
        }
        default:
            return 0;
    }
    return out.ok() ? out.getPosition() : 0;
}

void KelpLoginMission::onEventTCPSocketLink() {
    // Sized for the largest payload, so one buffer serves all modes; the send below uses just the
    // length that was written.
    std::vector<unsigned char> buffer(kelp::net::kMaxPayloadSize, 0);
    int sub = 0;
    const int size = buildRequest(buffer.data(), static_cast<int>(buffer.size()), &sub);
    // Here 0 means nothing to send, since buildRequest() reports failure as 0 and not as a
    // negative number.
    if (size > 0) send(kMain, sub, buffer.data(), size);
}

// A close is logged and not passed to the sink; listeners learn of trouble through the error and
// failure callbacks.
void KelpLoginMission::onEventTCPSocketShut() {
    engine::logInfo("CGPLoginMission::onEventTCPSocketShut: 断开连接 ");
}

// Passes every error code on unchanged and does not stop the mission itself.
void KelpLoginMission::onEventTCPSocketError(int code) {
    engine::logInfo("CGPLoginMission::onEventTCPSocketError: 连接错误 code[%d]", code);
    if (missionSink != nullptr) missionSink->onGPError(code);
}

bool KelpLoginMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    switch (sub) {
        case kSubSuccess: return onLogonSuccess(data, size);
        case kSubFailure: return onLogonFailure(data, size);
        case kSubFinish: return onLogonFinish(size);
        case kSubSecurityCard:
            engine::logInfo("登陆失败(密保卡)");
            // The security card answer is logged without telling the sink; its 4 bytes are checked
            // for length but not read.
            return size == 4;
        default: return true;
    }
}

// Does not stop the mission, because the finish record is still to come on the same connection.
bool KelpLoginMission::onLogonSuccess(void* data, int size) {
    engine::logInfo("登录成功");
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    // With nowhere to store the data, the record is accepted unread and the sink is not told.
    if (info == nullptr) return true;
    tagGlobalUserData* user = info->GetGlobalUserData();
    // Writes directly into the shared user data, so it has to come before the sink call and the
    // analytics sign-in, which uses the user id just read.
    if (!readLoginSuccess(data, size, *user)) return false;
    if (missionSink != nullptr) missionSink->onGPLoginSuccess();
    kelp::analytics().signIn(std::to_string(user->dwUserID));
    return true;
}

bool KelpLoginMission::onLogonFailure(void* data, int size) {
    int32_t code = 0;
    std::string message;
    if (!readFailureRecord(data, size, code, message)) return false;
    // Stopping before the callback means that a new attempt started from the sink is not cut off
    // by this stop(). The message text is local and valid only during the callback.
    stop();
    if (missionSink != nullptr) missionSink->onGPLoginFailure(code, message.c_str());
    return true;
}

// The record's content is not needed, so just its length is checked; with a wrong length the
// connection is not stopped here and completion is not reported.
bool KelpLoginMission::onLogonFinish(int size) {
    engine::logInfo("登录完成");
    if (size != 4) return false;
    stop();
    if (missionSink != nullptr) missionSink->onGPLoginComplete();
    return true;
}
