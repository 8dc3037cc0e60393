/*
 * Serves plaza connections: logons, registration, visitor accounts, rooms, broadcasts and free
 * gold. Packets pass through handle to dispatch, where the user services get the first try.
 * Password work is queued on workers and its result posted back, so a logon handler may return
 * Pending and be answered later. A finished logon stores a lease and a ticket and closes its
 * connection; requests on later connections are admitted by the lease, and verifyUser checks room
 * logons by the ticket. Construct, then init, then start: init loads the key and the decoy hash
 * that the logon paths use.
 */
#include "server/plaza/PlazaService.h"

#include "server/core/PasswordHash.h"
#include "server/core/ServerLog.h"
#include "server/core/Session.h"
#include "server/plaza/PlazaCommands.h"
#include "server/store/Schema.h"
#include "server/store/ServerKey.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <arpa/inet.h>

#include <cstring>
#include <tuple>

namespace kelp::server::plaza {
namespace {

// Logon failure codes and the texts the logon scene shows.
constexpr int32_t kWrongCredentials = 1;
constexpr int32_t kNameTaken = 2;
// Sent with two different texts, one for a malformed name and one for a reserved prefix.
constexpr int32_t kBadName = 3;
constexpr int32_t kBadPassword = 4;
constexpr int32_t kBusy = 5;
constexpr int32_t kServerError = 6;
constexpr int32_t kUnknownDevice = 7;

const char* const kWrongCredentialsText = "帐号或密码错误，请重新输入！";
const char* const kNameTakenText = "此帐号已被注册，请换一个帐号！";
const char* const kBadNameText = "帐号长度应为1到31个字符，且不能含有控制字符！";
const char* const kReservedNameText = "此帐号名称为系统保留，请换一个帐号！";
const char* const kBadPasswordText = "密码不能为空！";
const char* const kBusyText = "服务器繁忙，请稍后再试！";
const char* const kServerErrorText = "服务器错误，请稍后再试！";
const char* const kUnknownDeviceText = "无法识别您的设备，请使用帐号登录！";

// Gives each connection its own handler, which holds nothing but a reference. The service must
// therefore outlive every connection made from it.
class PlazaConnection : public PacketHandler {
public:
    explicit PlazaConnection(PlazaService& service) : service_(service) {}
    Verdict onPacket(Session& s, uint16_t main, uint16_t sub, const unsigned char* payload, int size) override {
        // Nothing is logged on to here: a request is what the connection was for.
        s.markEstablished();
        return service_.handle(s, main, sub, payload, size);
    }
    void onClose(Session& s) override { service_.onConnectionClosed(s); }

private:
    PlazaService& service_;
};

// Writes the high half of each byte first, so byte 0x3f becomes "3f" and the text is twice as long
// as the input.
std::string hexOf(const unsigned char* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 15]);
    }
    return out;
}

// Keeps the first `bytes` bytes of an HMAC-SHA-256 as hex: 16 gives 32 digits, and anything above
// 32 is cut to the 64 digits of the full code. A failing HMAC gives an empty string.
std::string hmacHex(const std::string& key, const std::string& text, size_t bytes) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &length))
        return {};
    return hexOf(mac, bytes < length ? bytes : length);
}

// Visitor accounts are named with this prefix; registrations may not take it.
const std::string kVisitorPrefix = "guest_";

// Account names: 1 to 31 UTF-16 units, no control characters.
bool acceptableName(const std::string& name) {
    if (name.empty()) return false;
    int units = 0;
    // Counts UTF-16 units directly from UTF-8 bytes. Continuation bytes add nothing, a lead byte
    // of 0xF0 or more adds 2 because such a character needs a surrogate pair, and other lead bytes
    // add 1. A three-byte Chinese character followed by "a" thus counts as 2.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units <= 31;
}

}  // namespace

// Members are initialised in the order the class declares them, so schemaCreated_ must stay
// declared ahead of the stores, whose statements need the tables. Nothing is reported from here:
// init looks at the results. The broadcaster's seed is varied so that it differs from the desk's.
// alive_ is shared with queued work, which can outlast the service.
PlazaService::PlazaService(asio::io_context& loop, ServerLog& log, Database& db, HashWorkers& workers,
                           const ServerClock& clock, PlazaSettings settings, uint32_t seed)
    : loop_(loop),
      db_(db),
      workers_(workers),
      clock_(clock),
      settings_(std::move(settings)),
      schemaCreated_(createSchema(db)),
      accounts_(db),
      rewards_(accounts_),
      desk_(accounts_, rewards_, settings_.rewards, clock_, settings_.dayOffsetSeconds, seed),
      broadcaster_(loop, log, settings_.broadcast, seed ^ 0x9E3779B9u),
      logons_(db, settings_.logonLeaseSeconds),
      services_(accounts_, workers_, clock_, logons_,
                {settings_.hashCost, settings_.maxPendingHashes, settings_.dayOffsetSeconds, settings_.services}),
      throttle_(settings_.throttle),
      alive_(std::make_shared<bool>(true)) {}

// Posted callbacks look at this flag before they use `this`. It is a plain bool, so destroy the
// service only when no callback can be running at the same moment.
PlazaService::~PlazaService() {
    *alive_ = false;
    broadcaster_.stop();
}

bool PlazaService::init(const std::string& keyFile, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // Tested before the statements, which would fail as well without the tables and hide the real
    // cause.
    if (!schemaCreated_) return fail("cannot create the schema: " + db_.lastError());
    if (!accounts_.ready() || !rewards_.ready() || !logons_.ready() || !services_.ready())
        return fail("cannot prepare statements: " + db_.lastError());
    std::string why;
    // This key produces visitor passwords, visitor names and room tickets. Processes that share a
    // store need the same key, and a changed key changes every visitor password.
    secret_ = loadServerKey(db_, keyFile, &why);
    if (secret_.empty()) return fail(why);
    if (!desk_.seedGiftCodes()) return fail("cannot seed the gift codes: " + db_.lastError());
    unsigned char unknown[16];
    RAND_bytes(unknown, sizeof unknown);
    // A logon to an unknown account is verified against this hash of random text, so it costs a
    // hash just as a real one does. Making it here also shows at startup whether the configured
    // cost works at all.
    decoyHash_ = hashPassword(hexOf(unknown, sizeof unknown), settings_.hashCost);
    if (decoyHash_.empty()) return fail("cannot hash at the configured cost");
    return true;
}

void PlazaService::start() { broadcaster_.start(); }

void PlazaService::stop() { broadcaster_.stop(); }

std::unique_ptr<PacketHandler> PlazaService::makeHandler() {
    return std::make_unique<PlazaConnection>(*this);
}

// The password is derived anew from key and machine id each time, so its text need not be stored.
// The label in front keeps it apart from the names and tickets made with the same key. Its 32
// digits fit the 33-unit password field.
std::string PlazaService::visitorPasswordFor(const std::string& machineId) const {
    return hmacHex(secret_, "visitor-password:" + machineId, 16);
}

// Runs for every closing connection, whether or not it had subscribed.
void PlazaService::onConnectionClosed(Session& session) { broadcaster_.unsubscribe(session.id()); }

void PlazaService::sendRecord(Session& s, uint16_t main, uint16_t sub, const Bytes& record) {
    s.send(main, sub, record.data(), static_cast<int>(record.size()));
}

PacketHandler::Verdict PlazaService::handle(Session& s, uint16_t main, uint16_t sub,
                                            const unsigned char* payload, int size) {
    const Verdict verdict = dispatch(s, main, sub, payload, size);
    // Counts Pending as well as Accept, so a logon is recorded when it is queued and not when it
    // succeeds.
    if (verdict != Verdict::Refuse) stats_->recordTaken("plaza", main, sub);
    return verdict;
}

PacketHandler::Verdict PlazaService::dispatch(Session& s, uint16_t main, uint16_t sub,
                                              const unsigned char* payload, int size) {
    // An empty result means the command is not one of theirs. A verdict is final, even Refuse, and
    // the switch below is not tried.
    if (auto verdict = services_.handle(s, main, sub, payload, size)) return *verdict;
    // The inner switches have no default: an unknown sub command breaks out to the common refusal
    // at the end.
    switch (main) {
        case kMainLogon:
            switch (sub) {
                case kSubLogonGameId: return onGameIdLogon(s, payload, size);
                case kSubLogonAccount: return onAccountLogon(s, payload, size);
                case kSubRegister: return onRegister(s, payload, size);
                case kSubLogonVisitor: return onVisitorLogon(s, payload, size);
                case kSubEvaluateQuery:
                case kSubEvaluateReward: return onEvaluate(s, sub, payload, size);
            }
            break;
        case kMainServerList:
            switch (sub) {
                case kSubBalancer: return onBalancer(s, size);
                case kSubRoomList: return onRoomList(s, size);
                case kSubGameServer: return onGameServer(s, payload, size);
                case kSubVisitorPassword: return onVisitorPassword(s, payload, size);
            }
            break;
        case kMainService:
            switch (sub) {
                case kSubUserRefresh: return onUserRefresh(s, payload, size);
                case kSubBroadcastSubscribe: return onSubscribe(s, size);
                case kSubDailyReward:
                case kSubReceiveState:
                case kSubGenerateCode:
                case kSubExchangeCode:
                case kSubReceiveAward:
                case kSubShareTimes:
                case kSubShareDone:
                case kSubShareInfo:
                case kSubShareAward: return onFreeGold(s, sub, payload, size);
            }
            break;
        case kMainValidate:
            // A packet of another size falls through to the refusal below and is logged as an
            // unknown command.
            if (sub == kSubValidate && size == kValidateSize) return Verdict::Accept;
            break;
    }
    s.log("refused: unknown command %u/%u", static_cast<unsigned>(main), static_cast<unsigned>(sub));
    return Verdict::Refuse;
}

PacketHandler::Verdict PlazaService::onBalancer(Session& s, int size) {
    if (size != 0) return Verdict::Refuse;
    // The client is sent back to the address and port it reached this server at, so no address has
    // to be configured for this.
    const uint8_t* address = s.localAddressV4();
    sendRecord(s, kMainServerList, kSubBalancerAnswer, balancerAnswer(address, s.localPort()));
    s.log("request 3/4 balancer -> %u.%u.%u.%u:%u", address[0], address[1], address[2], address[3],
          static_cast<unsigned>(s.localPort()));
    s.closeAfterSend("balancer answered");
    return Verdict::Accept;
}

// Runs `work` on a hash worker and `done` back on the session's executor. `work` must use only
// what it captured, because session and service may be gone by then. On false the client has
// already been sent a refusal, so the caller returns Accept and sends nothing more.
bool PlazaService::offload(Session& s, std::function<bool()> work, WorkDone done) {
    // A weak pointer, so that a waiting hash does not keep a closed session alive.
    std::weak_ptr<Session> weak = s.weak_from_this();
    auto executor = s.executor();
    auto job = [work = std::move(work), done = std::move(done), weak, executor, gate = settings_.beforeHash,
                alive = alive_]() mutable {
        if (gate) gate();
        bool result = work();
        asio::post(executor, [result, done = std::move(done), weak, alive] {
            // Comes first because `done` captures the service's `this`, which is invalid once the
            // service is destroyed.
            if (!*alive) return;
            auto session = weak.lock();
            if (!session || !session->isOpen()) return;
            done(*session, result);
            // Counterpart of the Pending verdict: called only after `done` has queued its answer.
            session->resume();
        });
    };
    switch (workers_.submit(s.peerAddress(), s.openFlag(), std::move(job), settings_.maxPendingHashes)) {
        case HashWorkers::Queued::Yes: return true;
        case HashWorkers::Queued::Busy: logonRefused(s, kBusy, kBusyText, "too many password checks waiting"); break;
        // The client gets the same code as for a full queue and only the logged reason differs.
        case HashWorkers::Queued::Stopping: logonRefused(s, kBusy, kBusyText, "server stopping"); break;
    }
    return false;
}

// Uses the full 32 bytes, so a ticket is 64 hex digits. Stored tickets are compared with a fresh
// digest, and a mismatch is refused without the slow check. Changing the label or length would
// therefore shut out users until their tickets run out or they log on again.
std::string PlazaService::ticketDigest(const std::string& passwordText) const {
    // Keyed by the server's key, which every process of a shared store is given and the store
    // itself never holds: a copy of the store alone cannot test guesses against the tickets.
    return hmacHex(secret_, "room-logon:" + passwordText, 32);
}

// Stores the lease before answering, since the client may open its next connection as soon as it
// reads the success record, and that connection is checked against the lease. The lease is bound
// to this peer address.
void PlazaService::logonSucceeded(Session& s, const Account& account, const std::string& passwordText,
                                  const char* what) {
    // Without the lease the services refuse and the room checks the slow way; the logon stands.
    if (!logons_.grant(account.userId, s.peerAddress(), ticketDigest(passwordText), clock_.nowSeconds()))
        s.log("cannot store the logon of user %u: %s", account.userId, db_.lastError().c_str());
    sendRecord(s, kMainLogon, kSubLogonSuccess, logonSuccess(account, passwordText));
    // The finish record must follow the success record and precede the close.
    sendRecord(s, kMainLogon, kSubLogonFinish, logonFinish());
    s.log("%s -> success, user %u game id %u", what, account.userId, account.gameId);
    s.closeAfterSend("logon finished");
}

// Answers and closes but returns no verdict. Callers return Accept afterwards, because the request
// was understood and answered; Refuse is for packets that get no answer.
void PlazaService::logonRefused(Session& s, int32_t code, const std::string& message, const char* why) {
    sendRecord(s, kMainLogon, kSubLogonFailure, logonFailure(code, message));
    // Floods repeat these by the thousand: counted, not written each time.
    if (code == kBusy || code == kWrongCredentials) {
        s.logRepeated(why, "logon refused (code %d): %s", code, why);
    } else {
        s.log("logon refused (code %d): %s", code, why);
    }
    s.closeAfterSend("logon refused");
}

// Common end of the account and game id logons. An empty `account` means nobody was found, and it
// still goes through back-off and hash like a real one. `throttleKey` must name the same user the
// same way in both logons, or failures would be counted apart.
PacketHandler::Verdict PlazaService::checkPasswordThenLogon(Session& s, std::optional<Account> account,
                                                            std::string digest, const std::string& throttleKey,
                                                            const char* what) {
    if (digest.empty()) {
        logonRefused(s, kBadPassword, kBadPasswordText, "empty password");
        return Verdict::Accept;
    }
    // Asked before queueing, so a blocked attempt costs no hash. The reply is the ordinary
    // wrong-password text and only the log tells the two apart.
    if (throttle_.blocked(throttleKey, s.peerAddress(), clock_.nowMilliseconds())) {
        logonRefused(s, kWrongCredentials, kWrongCredentialsText, "too many wrong passwords, waiting out the back-off");
        return Verdict::Accept;
    }
    // Copied before the next line moves the account away; swapping the two lines would read a
    // moved-from value.
    std::string encoded = account ? account->passwordHash : decoyHash_;
    auto found = std::make_shared<std::optional<Account>>(std::move(account));
    // Shared by both closures: the worker verifies this text, and `done` needs it again for the
    // success record and the ticket.
    auto secret = std::make_shared<std::string>(std::move(digest));
    bool queued = offload(
        s, [secret, encoded] { return verifyPassword(*secret, encoded); },
        [this, found, secret, throttleKey, what](Session& session, bool matches) {
            // Both tests are needed: without an account the comparison ran against the decoy hash,
            // and its result must not lead to a logon.
            if (!*found || !matches) {
                throttle_.failed(throttleKey, session.peerAddress(), clock_.nowMilliseconds());
                logonRefused(session, kWrongCredentials, kWrongCredentialsText,
                             *found ? "wrong password" : "no such account");
                return;
            }
            throttle_.succeeded(throttleKey, session.peerAddress());
            logonSucceeded(session, **found, *secret, what);
        });
    // Not queued means offload has already sent the refusal, hence Accept.
    return queued ? Verdict::Pending : Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onAccountLogon(Session& s, const unsigned char* data, int size) {
    auto request = parseAccountLogon(data, size);
    if (!request) return Verdict::Refuse;
    s.log("request 1/2 account logon '%s'", request->account.c_str());
    // An empty name skips the lookup and continues as an unknown account.
    auto account = request->account.empty() ? std::nullopt : accounts_.findByName(request->account);
    // Known accounts count their failures by user id, whichever way they are named.
    std::string key = account ? "user " + std::to_string(account->userId) : "name " + request->account;
    return checkPasswordThenLogon(s, std::move(account), std::move(request->passwordDigest), key, "account logon");
}

PacketHandler::Verdict PlazaService::onGameIdLogon(Session& s, const unsigned char* data, int size) {
    auto request = parseGameIdLogon(data, size);
    if (!request) return Verdict::Refuse;
    s.log("request 1/1 game id logon %u", request->gameId);
    auto account = accounts_.findByGameId(request->gameId);
    // User 7 gets the key "user 7" here and in onAccountLogon, so changing between name and game
    // id does not start a new failure count. An id nobody has gets a key of its own.
    std::string key = account ? "user " + std::to_string(account->userId) : "game id " + std::to_string(request->gameId);
    return checkPasswordThenLogon(s, std::move(account), std::move(request->passwordDigest), key, "game id logon");
}

PacketHandler::Verdict PlazaService::onRegister(Session& s, const unsigned char* data, int size) {
    auto request = parseRegistration(data, size);
    if (!request) return Verdict::Refuse;
    s.log("request 1/3 register '%s'", request->account.c_str());
    if (!acceptableName(request->account)) {
        logonRefused(s, kBadName, kBadNameText, "unacceptable account name");
        return Verdict::Accept;
    }
    // Searching from position 0 makes this a starts-with test: "guest_1" is refused, "myguest_1"
    // is not.
    if (request->account.rfind(kVisitorPrefix, 0) == 0) {
        logonRefused(s, kBadName, kReservedNameText, "reserved account name");
        return Verdict::Accept;
    }
    if (request->passwordDigest.empty()) {
        logonRefused(s, kBadPassword, kBadPasswordText, "empty password");
        return Verdict::Accept;
    }
    // Spares a hash when the name is already taken. It is not the final word, because another
    // registration can take the name while this one is being hashed; create decides.
    if (accounts_.findByName(request->account)) {
        logonRefused(s, kNameTaken, kNameTakenText, "account name taken");
        return Verdict::Accept;
    }
    struct Hashes {
        std::string login, bank;
    };
    // Filled by the worker and read by the completion, which is posted only after the work has
    // ended, so the two do not touch it at the same time.
    auto hashes = std::make_shared<Hashes>();
    // The form is moved into shared storage because both closures run after this method has
    // returned. `request` must not be read from here on.
    auto form = std::make_shared<Registration>(std::move(*request));
    HashCost cost = settings_.hashCost;
    bool queued = offload(
        s,
        [hashes, form, cost] {
            hashes->login = hashPassword(form->passwordDigest, cost);
            if (!form->bankPasswordDigest.empty()) hashes->bank = hashPassword(form->bankPasswordDigest, cost);
            // An absent bank password counts as success and leaves its hash empty; a given one
            // that could not be hashed fails the whole registration.
            return !hashes->login.empty() && (form->bankPasswordDigest.empty() || !hashes->bank.empty());
        },
        [this, hashes, form](Session& session, bool hashed) {
            if (!hashed) {
                logonRefused(session, kServerError, kServerErrorText, "hashing failed");
                return;
            }
            Account account;
            account.account = form->account;
            // An unacceptable nickname does not stop the registration: the account name is shown
            // instead.
            account.nickName = acceptableName(form->nickName) ? form->nickName : form->account;
            account.passwordHash = hashes->login;
            account.bankPasswordHash = hashes->bank;
            account.faceId = form->faceId;
            account.gender = form->gender;
            account.gold = settings_.grant.gold;
            account.diamond = settings_.grant.diamond;
            account.maxCannonMultiple = settings_.grant.maxCannonMultiple;
            account.level = settings_.grant.level;
            switch (accounts_.create(account, {}, clock_.nowSeconds())) {
                case AccountStore::Created::Ok: break;
                case AccountStore::Created::NameTaken:
                    logonRefused(session, kNameTaken, kNameTakenText, "account name taken");
                    return;
                default:
                    logonRefused(session, kServerError, kServerErrorText, "store refused the account");
                    return;
            }
            // Runs after create, which supplies the user id, and before the account is read again,
            // so the logon record shows what was finally stored. The local copy serves only if
            // that read finds nothing.
            services_.onAccountCreated(account.userId);
            auto stored = accounts_.findByUserId(account.userId);
            logonSucceeded(session, stored ? *stored : account, form->passwordDigest, "register");
        });
    return queued ? Verdict::Pending : Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onVisitorLogon(Session& s, const unsigned char* data, int size) {
    auto request = parseVisitorLogon(data, size);
    if (!request) return Verdict::Refuse;
    s.log("request 1/5 visitor logon");
    if (request->machineId.empty()) {
        logonRefused(s, kUnknownDevice, kUnknownDeviceText, "no machine id");
        return Verdict::Accept;
    }
    std::string password = visitorPasswordFor(request->machineId);
    // A known machine is answered at once: its password is derived above, so nothing is hashed or
    // queued.
    if (auto existing = accounts_.findVisitor(request->machineId)) {
        logonSucceeded(s, *existing, password, "visitor logon");
        return Verdict::Accept;
    }
    auto encoded = std::make_shared<std::string>();
    HashCost cost = settings_.hashCost;
    // Copied because the closures run after `request` is gone.
    std::string machineId = request->machineId;
    uint8_t face = request->faceId;
    bool queued = offload(
        s, [encoded, password, cost] {
            *encoded = hashPassword(password, cost);
            return !encoded->empty();
        },
        [this, encoded, password, machineId, face](Session& session, bool hashed) {
            if (!hashed) {
                logonRefused(session, kServerError, kServerErrorText, "hashing failed");
                return;
            }
            // Eight bytes give 16 digits, so the account name has 6 + 16 = 22 units and stays
            // within the limit of 31. The nickname takes the first six digits. The tag depends
            // only on key and machine id, so the same machine gets the same name again.
            std::string tag = hmacHex(secret_, "visitor-name:" + machineId, 8);
            Account account;
            account.account = kVisitorPrefix + tag;
            account.nickName = "游客" + tag.substr(0, 6);
            account.passwordHash = *encoded;
            account.visitor = true;
            account.faceId = face;
            account.gold = settings_.grant.gold;
            account.diamond = settings_.grant.diamond;
            account.maxCannonMultiple = settings_.grant.maxCannonMultiple;
            account.level = settings_.grant.level;
            // The machine id is stored with the account, which is how findVisitor gets from
            // machine to account. Registrations pass an empty one.
            auto created = accounts_.create(account, machineId, clock_.nowSeconds());
            // Only the logon that created the account runs this, so losing the race does not
            // repeat the setup of the winner's account.
            if (created == AccountStore::Created::Ok) services_.onAccountCreated(account.userId);
            // Two first logons of one machine may race; the second finds the first's account.
            auto stored = created == AccountStore::Created::Ok ? accounts_.findByUserId(account.userId)
                                                               : accounts_.findVisitor(machineId);
            if (!stored) {
                logonRefused(session, kServerError, kServerErrorText, "store refused the visitor");
                return;
            }
            logonSucceeded(session, *stored, password, "visitor logon");
        });
    return queued ? Verdict::Pending : Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onVisitorPassword(Session& s, const unsigned char* data, int size) {
    auto machineId = parseMachineId(data, size);
    if (!machineId) return Verdict::Refuse;
    // A machine without a visitor account gets an empty password in a normal answer, not a
    // refusal.
    bool known = !machineId->empty() && accounts_.findVisitor(*machineId).has_value();
    sendRecord(s, kMainServerList, kSubVisitorPasswordAnswer,
               visitorPassword(known ? visitorPasswordFor(*machineId) : std::string()));
    s.log("request 3/105 visitor password -> %s", known ? "known machine" : "no visitor account");
    s.closeAfterSend("visitor password answered");
    return Verdict::Accept;
}

// Needs an unexpired lease for this user granted to this same peer address. After a change of
// address or once the lease has run out, the user has to log on again.
bool PlazaService::mayActFor(Session& s, uint32_t userId) {
    if (logons_.holds(userId, s.peerAddress(), clock_.nowSeconds())) return true;
    s.log("refused: no logon as user %u from this address", userId);
    return false;
}

PacketHandler::Verdict PlazaService::onUserRefresh(Session& s, const unsigned char* data, int size) {
    auto userId = parseUserId(data, size);
    if (!userId) return Verdict::Refuse;
    s.log("request 300/302 refresh user %u", *userId);
    // Asked before the account is read, so without a lease existing and unknown users are refused
    // alike.
    if (!mayActFor(s, *userId)) return Verdict::Refuse;
    auto account = accounts_.findByUserId(*userId);
    if (!account) return Verdict::Refuse;
    sendRecord(s, kMainService, kSubUserRefreshAnswer, userRefresh(*account));
    s.closeAfterSend("refresh answered");
    return Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onRoomList(Session& s, int size) {
    if (size != 0) return Verdict::Refuse;
    size_t listed = 0;
    for (size_t i = 0; i < settings_.rooms.size(); ++i) {
        // A copy, so the live player count written below does not alter the settings.
        RoomInfo info = settings_.rooms[i].info;
        std::optional<RoomLocation> at;
        // The assignment inside the condition is intended: `at` is kept for the player count
        // below. Without a locator, every configured room is listed.
        if (roomLocator_ && !(at = roomLocator_(i))) continue;  // no live process serves it
        // The card of an ordinary fishing room shows how many play in it.
        if (info.roomType == 1) {
            // The locator's count is preferred to the local counter. With neither, and for rooms
            // of other types, the configured number is sent.
            if (at) info.onlineCount = at->online;
            else if (onlineCounter_) info.onlineCount = onlineCounter_(i);
        }
        sendRecord(s, kMainServerList, kSubRoomEntry, roomEntry(info));
        ++listed;
    }
    // Sent without a payload, and also when every room was skipped.
    s.send(kMainServerList, kSubRoomListEnd);
    s.log("request 3/6 room list -> %zu rooms", listed);
    s.closeAfterSend("room list sent");
    return Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onGameServer(Session& s, const unsigned char* data, int size) {
    auto request = parseGameServerRequest(data, size);
    if (!request) return Verdict::Refuse;
    // The last entry of a type and id wins, as it does in the client's room tables.
    std::optional<size_t> room;
    for (size_t i = 0; i < settings_.rooms.size(); ++i) {
        const RoomInfo& info = settings_.rooms[i].info;
        if (static_cast<uint32_t>(info.roomType) == request->gameType &&
            static_cast<uint32_t>(info.roomId) == request->roomId)
            room = i;
    }
    // Server id 0 tells the client that the room is closed; the port is then the first room's,
    // which the client never connects to.
    uint32_t serverId = room ? settings_.rooms[*room].serverId : 0;
    // Falls back to index 0 for an unknown room. The bounds test on the next line gives port 0
    // when no ports have been set.
    const size_t portIndex = room.value_or(0);
    uint16_t port = portIndex < roomPorts_.size() ? roomPorts_[portIndex] : 0;
    uint8_t address[4];
    // Copied because a room on another host replaces these bytes below.
    std::memcpy(address, s.localAddressV4(), sizeof address);
    if (roomLocator_) {
        const std::optional<RoomLocation> at = room ? roomLocator_(*room) : std::nullopt;
        // A configured room that no live process serves is reported like an unknown one, with
        // server id 0 and port 0.
        if (!at) serverId = 0;
        port = at ? at->port : 0;
        // A room server on another host is reached at the address it registered.
        in_addr other{};
        // The address found above stays when the registered host is not dotted IPv4 or is the
        // wildcard address. inet_pton gives network byte order, which is the order the answer's
        // four bytes use.
        if (at && ::inet_pton(AF_INET, at->host.c_str(), &other) == 1 && other.s_addr != INADDR_ANY)
            std::memcpy(address, &other.s_addr, sizeof address);
    }
    sendRecord(s, kMainServerList, kSubGameServerAnswer, gameServerAnswer(address, port, serverId));
    s.log("request 3/8 game server type %u room %u user %u -> server %u port %u", request->gameType,
          request->roomId, request->userId, serverId, static_cast<unsigned>(port));
    s.closeAfterSend("game server answered");
    return Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onSubscribe(Session& s, int size) {
    if (size != 0) return Verdict::Refuse;
    // The connection is left open here, unlike after the one-shot requests, since broadcasts
    // arrive over it later.
    broadcaster_.subscribe(s.shared_from_this());
    s.log("request 300/301 broadcast subscription");
    return Verdict::Accept;
}

PacketHandler::Verdict PlazaService::onEvaluate(Session& s, uint16_t sub, const unsigned char* data, int size) {
    auto request = parseDeviceUser(data, size);
    if (!request) return Verdict::Refuse;
    s.log("request 1/%u evaluation user %u", static_cast<unsigned>(sub), request->userId);
    if (!mayActFor(s, request->userId)) return Verdict::Refuse;
    Bytes answer = sub == kSubEvaluateQuery ? desk_.evaluateState(request->userId)
                                            : desk_.evaluateReward(request->userId);
    // The answer goes out under the sub number of the request, and the connection stays open for
    // more.
    sendRecord(s, kMainLogon, sub, answer);
    return Verdict::Accept;
}

// Works in three steps: the first switch parses by record shape, then the lease is checked, then
// the second switch acts. Nothing is paid before the check. A command added to the dispatcher's
// list needs a case in the second switch, and in the first one too if its record is more than a
// user id.
PacketHandler::Verdict PlazaService::onFreeGold(Session& s, uint16_t sub, const unsigned char* data, int size) {
    uint32_t userId = 0;
    uint32_t value = 0;
    switch (sub) {
        case kSubDailyReward:
        case kSubExchangeCode:
        case kSubShareAward: {
            auto request = parseUserIdAndValue(data, size);
            if (!request) return Verdict::Refuse;
            std::tie(userId, value) = *request;
            break;
        }
        case kSubShareDone: {
            auto request = parseUserIdAndByte(data, size);
            if (!request) return Verdict::Refuse;
            userId = request->first;
            value = request->second;
            break;
        }
        // The other five commands carry the user id alone, and `value` stays 0.
        default: {
            auto request = parseUserId(data, size);
            if (!request) return Verdict::Refuse;
            userId = *request;
        }
    }
    s.log("request 300/%u free gold user %u", static_cast<unsigned>(sub), userId);
    if (!mayActFor(s, userId)) return Verdict::Refuse;
    uint16_t answerSub = 0;
    Bytes answer;
    switch (sub) {
        case kSubDailyReward:
            answerSub = kSubDailyRewardAnswer;
            answer = desk_.dailyReward(userId, value);
            break;
        case kSubReceiveState:
            answerSub = kSubReceiveStateAnswer;
            answer = desk_.receiveState(userId);
            break;
        case kSubGenerateCode:
            answerSub = kSubGenerateCodeAnswer;
            answer = desk_.ownCode(userId);
            break;
        case kSubExchangeCode: {
            answerSub = kSubExchangeCodeAnswer;
            // Stays 0 unless the exchange reports gold, so other results are not announced to
            // everyone.
            int64_t gold = 0;
            answer = desk_.exchange(userId, value, &gold);
            if (gold > 0) {
                // Looked up for the nickname only; if it is not found, the announcement is dropped
                // but the answer still goes out.
                if (auto account = accounts_.findByUserId(userId))
                    broadcaster_.announceWin(account->nickName, gold, "兑换礼包");
            }
            break;
        }
        case kSubReceiveAward:
            answerSub = kSubReceiveAwardAnswer;
            answer = desk_.shareBonus(userId);
            break;
        case kSubShareTimes:
            answerSub = kSubShareTimesAnswer;
            answer = desk_.shareTimes(userId);
            break;
        case kSubShareDone:
            answerSub = kSubShareDoneAnswer;
            answer = desk_.shareDone(userId);
            break;
        case kSubShareInfo:
            answerSub = kSubShareInfoAnswer;
            answer = desk_.shareInfo(userId);
            break;
        case kSubShareAward:
            answerSub = kSubShareAwardAnswer;
            answer = desk_.shareAward(userId, value);
            break;
    }
    sendRecord(s, kMainService, answerSub, answer);
    return Verdict::Accept;
}

// Checks a room logon, by ticket if there is one and by password hash otherwise. `done` is posted
// to the loop even when the result is known at once, so it does not run inside this call. It is
// not called at all if the service is gone or `wanted` has turned false, so callers must not count
// on a reply in those cases.
void PlazaService::verifyUser(uint32_t userId, const std::string& passwordText, const std::string& address,
                              std::shared_ptr<const std::atomic<bool>> wanted, VerifyDone done) {
    auto answer = [this, done = std::move(done), wanted](Verified verdict, std::optional<Account> account) {
        asio::post(loop_, [done, wanted, verdict, account = std::move(account), alive = alive_] {
            // A null `wanted` means the result is wanted in any case. The flag is read when the
            // callback runs, so giving up late still counts.
            if (*alive && (!wanted || *wanted)) done(verdict, account);
        });
    };
    // Kept apart from the plaza's "user 7" style of key, so failed room logons and failed plaza
    // logons do not share one count.
    const std::string key = "room user " + std::to_string(userId);
    if (throttle_.blocked(key, address, clock_.nowMilliseconds())) {
        answer(Verified::Refused, std::nullopt);
        return;
    }
    // The quick way: a keyed digest is compared and no password hash is needed. A mismatch is
    // refused here and counted as a failure, without falling back to the hash.
    if (auto ticket = logons_.ticket(userId, clock_.nowSeconds())) {
        const std::string digest = ticketDigest(passwordText);
        // The sizes are compared first because CRYPTO_memcmp reads the given length from both
        // texts. It takes equally long wherever they differ.
        const bool matches =
            digest.size() == ticket->size() && CRYPTO_memcmp(digest.data(), ticket->data(), digest.size()) == 0;
        auto account = matches ? accounts_.findByUserId(userId) : std::nullopt;
        if (account) {
            throttle_.succeeded(key, address);
        } else {
            throttle_.failed(key, address, clock_.nowMilliseconds());
        }
        // The order in which the arguments are evaluated does not matter, since an optional that
        // was moved from still reports that it has a value.
        answer(account ? Verified::Ok : Verified::Refused, std::move(account));
        return;
    }
    // No ticket (it ran out, or the logon was never stored): the slow way.
    auto account = accounts_.findByUserId(userId);
    // Taken before the move below, with the decoy hash standing in for an unknown user as in the
    // plaza logon.
    std::string encoded = account ? account->passwordHash : decoyHash_;
    auto found = std::make_shared<std::optional<Account>>(std::move(account));
    auto secret = std::make_shared<std::string>(passwordText);
    // Back on the loop once hashed: the outcome counts for the back-off, and a right text is
    // remembered so that the user's next room logon needs no hash.
    auto reply = std::make_shared<std::function<void(Verified, std::optional<Account>)>>(
        [this, key, address, secret, userId, answer](Verified verdict, std::optional<Account> account) {
            if (verdict == Verified::Ok) {
                throttle_.succeeded(key, address);
                // Stored only after a match, so a wrong text cannot replace or create a ticket.
                logons_.putTicket(userId, ticketDigest(*secret), clock_.nowSeconds());
            } else {
                throttle_.failed(key, address, clock_.nowMilliseconds());
            }
            answer(verdict, std::move(account));
        });
    // The job captures the loop and not `this`, because it runs on a worker and may outlast the
    // service. The loop itself must outlive every queued job.
    asio::io_context& loop = loop_;
    auto job = [&loop, found, secret, encoded, reply, gate = settings_.beforeHash, alive = alive_] {
        if (gate) gate();
        bool matches = verifyPassword(*secret, encoded);
        asio::post(loop, [found, matches, reply, alive] {
            // `reply` uses the service's throttle and logon store, so this test has to come before
            // it is called.
            if (!*alive) return;
            if (matches && *found) {
                (*reply)(Verified::Ok, *found);
            } else {
                (*reply)(Verified::Refused, std::nullopt);
            }
        });
    };
    switch (workers_.submit(address, wanted, std::move(job), settings_.maxPendingHashes)) {
        case HashWorkers::Queued::Yes: return;
        // Reported apart from a refusal, so the caller can tell a full queue from a wrong
        // password. Neither this case nor the next adds to the failure count, as no password was
        // checked.
        case HashWorkers::Queued::Busy: answer(Verified::Busy, std::nullopt); return;
        case HashWorkers::Queued::Stopping: answer(Verified::Refused, std::nullopt); return;
    }
}

}  // namespace kelp::server::plaza
