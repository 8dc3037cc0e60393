/*
 * Carries out bank requests, each over a connection that is closed after an accepted answer. A
 * public call stores the amount or typed password and the kind, then starts the mission; the link
 * callback has buildRequest() write the record. Password requests put the digest they send into
 * pendingDigest, and a favourable answer moves it into the individual user data through
 * adoptPendingDigest(). Later requests take it from there with heldDigest(), which checks that it
 * belongs to the current user. Balances are written straight into the global user data.
 */
#include "plaza/KelpInsureMission.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "engine/base/Log.h"
#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

using namespace kelp::plaza;

namespace {

constexpr int kSubDeposit = 400;
constexpr int kSubWithdraw = 401;
constexpr int kSubSuccess = 405;
constexpr int kSubFailure = 406;
constexpr int kSubPasswordState = 409;
constexpr int kSubPasswordStateAnswer = 410;
constexpr int kSubChangePassword = 411;
constexpr int kSubChangePasswordAnswer = 412;
constexpr int kSubSetPassword = 413;
constexpr int kSubSetPasswordAnswer = 414;

// The largest request: user id, amount and two digests (144 bytes).
constexpr int kRequestCapacity = 160;

// Both accessors need the CGlobalUserInfo object to exist, as they return references into it.
tagGlobalUserData& userData() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }
tagIndividualUserData& individualData() { return *CGlobalUserInfo::GetInstance()->GetIndividualUserData(); }

// The bank password digest the client holds for the logged-on user (another account's is not
// his: the digest is kept with the user id it was accepted for).
std::string heldDigest() {
    const tagIndividualUserData& individual = individualData();
    // An empty result stands for no digest held; the password state query depends on this to
    // choose its flag.
    if (individual.dwUserID != userData().dwUserID) return {};
    return fieldText(individual.szInsurePass);
}

// A message of (size - offset) / 2 UTF-16 units at `offset`.
std::string messageAt(void* data, int size, int offset) {
    // Half an odd unit is dropped: size 31 with offset 20 gives 11 / 2 = 5 units. Callers first
    // make sure that size is not below offset, which keeps the count from going negative.
    PacketAide in = PacketAide::reader(data, size);
    in.setPosition(offset);
    return in.readString((size - offset) / 2);
}

}  // namespace

KelpInsureMission::KelpInsureMission() { useLogonServer(); }

KelpInsureMission::KelpInsureMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpInsureMission::~KelpInsureMission() {
    if (isAlive()) stop();
    insureSink = nullptr;
}

// The kind is kept after sending as well, because the success and failure answers hand it to the
// sink to tell which request they belong to.
void KelpInsureMission::request(int kind) {
    requestKind = kind;
    start();
}

void KelpInsureMission::saveToBank(long long value) {
    amount = value;
    request(kSaveToBank);
}

void KelpInsureMission::takeFromBank(long long value) {
    amount = value;
    request(kTakeFromBank);
}

void KelpInsureMission::queryPasswordState() { request(kQueryPasswordState); }

void KelpInsureMission::onSetPassword(const std::string& typed) {
    password = typed;
    request(kSetPassword);
}

void KelpInsureMission::onChangePassword(const std::string& typed) {
    password = typed;
    request(kChangePassword);
}

// Validation shares its sub command and its answer with queryPasswordState(); the difference is
// that it sends the digest of the typed text instead of the held one.
void KelpInsureMission::onValidataPass(const std::string& typed) {
    password = typed;
    request(kValidatePassword);
}

// Starts each record with the user id and lets the kind decide the rest. It is not const because
// password kinds replace pendingDigest; calling it just to inspect a record therefore changes what
// a later answer would adopt.
int KelpInsureMission::buildRequest(unsigned char* buffer, int capacity, int* sub) {
    PacketAide out(buffer, 0, capacity);
    const tagGlobalUserData& user = userData();
    const std::string held = heldDigest();
    out.write4Byte(user.dwUserID);
    // The digest of the typed password; the static buffer of MD5Encrypt is copied at once.
    auto typedDigest = [&] {
        storeText(pendingDigest, DF::MD5Encrypt(password.c_str()));
        // Returning the stored text makes sure that the digest sent is the very one adopted later.
        return std::string(pendingDigest);
    };
    switch (requestKind) {
        case kSaveToBank:
            *sub = kSubDeposit;
            // A deposit carries no password, just the amount and the machine id.
            out.write8Byte(amount);
            out.writeString(DF::shared()->GetMachineID(), kMachineIdUnits);
            break;
        case kTakeFromBank:
            *sub = kSubWithdraw;
            out.write8Byte(amount);
            // The login password's digest as the logon answer gave it, not the bank password.
            out.writeString(fieldText(user.szPassword), kPasswordUnits);
            out.writeString(DF::shared()->GetMachineID(), kMachineIdUnits);
            break;
        case kQueryPasswordState: {
            *sub = kSubPasswordState;
            // With a digest held, the flag is 1 and the digest follows; without one, the flag is 0
            // and the field is written from an empty text.
            const bool holds = !held.empty();
            out.write4Byte(holds ? 1 : 0);
            out.writeString(held, kPasswordUnits);
            // Made pending so that a status of 2 in the answer stores this same digest again.
            if (holds) storeText(pendingDigest, held);
            break;
        }
        case kValidatePassword:
            *sub = kSubPasswordState;
            // The flag is fixed at 1 here, since a typed password is being tested whether or not a
            // digest is held.
            out.write4Byte(1);
            out.writeString(typedDigest(), kPasswordUnits);
            break;
        case kChangePassword:
            *sub = kSubChangePassword;
            // The current password is the digest the client holds; it is not asked again.
            out.writeString(held, kPasswordUnits);
            out.writeString(typedDigest(), kPasswordUnits);
            break;
        case kSetPassword:
            *sub = kSubSetPassword;
            out.writeString(typedDigest(), kPasswordUnits);
            break;
        // The initial kind 0 ends here; the user id already written is discarded, because the
        // caller sends nothing on -1.
        default: return -1;
    }
    return out.ok() ? out.getPosition() : -1;
}

void KelpInsureMission::onEventTCPSocketLink() {
    unsigned char buffer[kRequestCapacity] = {};
    int sub = 0;
    const int size = buildRequest(buffer, sizeof buffer, &sub);
    if (size >= 0) send(kMain, sub, buffer, size);
}

void KelpInsureMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpInsureMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

// The user id is written along with the digest because heldDigest() compares it; a digest without
// its owner's id would count as not held after a change of user.
void KelpInsureMission::adoptPendingDigest() {
    individualData().dwUserID = userData().dwUserID;
    storeText(individualData().szInsurePass, fieldText(pendingDigest));
}

bool KelpInsureMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    const bool accepted = onAnswer(sub, data, size);
    // Runs after the sink callback, so the sink must not destroy the mission. An unknown sub of
    // this main also counts as accepted and closes the connection, while a malformed record
    // returns false without a stop here.
    if (accepted && isAlive()) stop();
    return accepted;
}

bool KelpInsureMission::onAnswer(int sub, void* data, int size) {
    IKelpInsureMissionSink* sink = insureSink;
    switch (sub) {
        case kSubSuccess: {
            // The fixed part is 4 skipped bytes and two 8-byte balances, 4 + 8 + 8 = 20; the
            // message takes the rest and is empty at exactly 20.
            if (size < 20) return false;
            PacketAide in = PacketAide::reader(data, size);
            in.skip(4);
            // Both balances are stored before the sink is called, so a callback that redraws them
            // sees the new values.
            userData().lUserScore = in.read8Byte();
            userData().lUserInsure = in.read8Byte();
            const std::string message = messageAt(data, size, 20);
            engine::logInfo("insure success: %s", message.c_str());
            if (sink != nullptr) sink->onInsureSuccess(requestKind, message.c_str());
            return true;
        }
        case kSubFailure: {
            // The first 4 bytes are required but not passed on; the message begins after them.
            if (size < 4) return false;
            const std::string message = messageAt(data, size, 4);
            if (sink != nullptr) sink->onInsureFailure(requestKind, message.c_str());
            return true;
        }
        case kSubPasswordStateAnswer: {
            CMD_GP_USER_BANK_STATUS_RES state;
            if (size != kBankStatusSize || !readBankStatus(data, size, state)) return false;
            // Status 2 is the one that confirms the digest sent; with any other the stored digest
            // stays as it was, and the sink gets the state either way.
            if (state.dwStatus == 2) adoptPendingDigest();
            if (sink != nullptr) sink->onPasswordStateRes(&state);
            return true;
        }
        case kSubChangePasswordAnswer: {
            PacketAide in = PacketAide::reader(data, size);
            // At least 4 bytes are needed and extra ones are tolerated, whereas the password state
            // and set-password answers must match their size exactly.
            if (!in.require(4)) return false;
            const int result = static_cast<int>(in.read4Byte());
            // Result 0 means the new digest was accepted; otherwise the old one remains held and
            // can be sent again as the current password.
            if (result == 0) adoptPendingDigest();
            if (sink != nullptr) sink->onChangeBankPassRes(result);
            return true;
        }
        case kSubSetPasswordAnswer: {
            CMD_GP_SET_BANK_PASSWORD_RES result;
            if (size != kSetBankPasswordSize || !readSetBankPassword(data, size, result)) return false;
            if (result.dwResult == 0) adoptPendingDigest();
            if (sink != nullptr) sink->onSetBankPassRes(&result);
            return true;
        }
        default: return true;
    }
}
