/*
 * Plays the fishing game as an automated client over the network, going from the load balancer to
 * the logon server, then to a room server, a seat and the game itself. The path is a state machine
 * held in stage_: packets from the current link are routed by stage, and each good answer moves
 * the stage on and often opens the next link. Once the game scene arrives, tick drives a local
 * copy of the sea, sends the catch requests it yields and fires shots, whose echoes are timed.
 * Every trouble goes through rest, which closes the link and either schedules a fresh start or
 * puts the bot out for good. The caller must start the bot and keep calling tick, since frames,
 * shots, timeouts and the end of a rest are only noticed there.
 */
#include "tools/bots/Bot.h"

#include "app/DF.h"
#include "game/world/CannonGeometry.h"
#include "kelp/BuildSettings.h"
#include "plaza/GameType.h"
#include "plaza/KelpGameServerMission.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/PlazaRecords.h"
#include "plaza/UserDataRecords.h"
#include "room/RoomRecords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kelp::bots {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 5s;
// A step of the way in (a logon with its password check, a room's whole user list) that takes
// longer than this has stalled.
constexpr auto kStepTimeout = 20s;
// The room server sends a heartbeat after 2.5 s of quiet; this much silence means it is gone.
constexpr auto kSilence = 10s;
// A bot whose shots were echoed this recently is playing.
constexpr auto kPlayingWindow = 5s;
// A shot still without its echo this long after it left counts as unanswered at the end.
constexpr auto kEchoGiveUp = 2s;
// Rests double from the first to the longest: 500, 1000, 2000, 4000 and then 4000 ms again, until
// a game scene is reached and the count starts over.
constexpr auto kFirstRest = 500ms;
constexpr auto kLongestRest = 4000ms;
// 25 ms a step, so the local sea runs at 40 frames a second however unevenly tick is called.
constexpr auto kFrame = std::chrono::microseconds(25000);
// A loop that fell behind plays at most this many frames at once, then skips the time.
constexpr int kMostFramesAtOnce = 8;
constexpr auto kDefaultFireEvery = 300ms;

constexpr uint8_t kLogonFlags = 3;
constexpr int kFaces = 12;
constexpr uint8_t kMostStatusForReady = 2;  // the frame answers a ready request up to "seated"
// The counter is the low part of a bullet id, under the 1000000 that separates the chairs, so it
// has to wrap well before that.
constexpr uint32_t kLastBulletCounter = 500001;

// The water where the autoplayer taps when no fish is in view (world frame).
constexpr float kTapLeft = 240.0f, kTapRight = 1040.0f, kTapTop = 160.0f, kTapBottom = 500.0f;

std::string md5(const std::string& text) { return DF::MD5Encrypt(text.c_str()); }

plaza::DeviceHeader deviceHeader(const std::string& machineId) {
    plaza::DeviceHeader header;
    header.deviceType = static_cast<uint8_t>(DF::kDeviceType);
    header.plazaKind = static_cast<uint16_t>(kGameKindId);
    header.plazaVersion = static_cast<uint32_t>(DF::kPlazaVersion);
    header.machineId = machineId;
    header.phone = "kelp-bots";
    return header;
}

// Leaves out untouched on failure. The port arrives as 32 bits and is checked before the cast,
// because 65616 would otherwise be cut down to port 80.
bool readEndpoint(const std::string& address, uint32_t port, asio::ip::tcp::endpoint& out) {
    std::error_code ec;
    const asio::ip::address_v4 a = asio::ip::make_address_v4(address, ec);
    if (ec || port == 0 || port > 65535) return false;
    out = asio::ip::tcp::endpoint(a, static_cast<uint16_t>(port));
    return true;
}

}  // namespace

// Gives each bot its own loopback source, so that one machine can hold many bots with distinct
// addresses. The last byte runs from 1 to 250, which avoids 0 and 255: index 253 gives block 1 and
// last byte 4. The block is kept to one byte, so the sources repeat from index 64000 on.
asio::ip::address_v4 botSource(int index) {
    const int block = index / 250;
    return asio::ip::address_v4({127, 1, static_cast<unsigned char>(block & 0xFF),
                                 static_cast<unsigned char>(index % 250 + 1)});
}

bool isLoopback(const asio::ip::address_v4& address) { return address.to_bytes()[0] == 127; }

// Account, machine id and source all derive from the index, so a later run with the same prefix
// meets the accounts that an earlier run registered.
Bot::Bot(asio::io_context& loop, const BotPlan& plan, int index)
    : loop_(loop),
      plan_(plan),
      index_(index),
      account_(plan.namePrefix + std::to_string(index)),
      machineId_("kelp-bot-" + std::to_string(index)),
      source_(botSource(index)) {}

// The link's handlers hold a bare this, so the link is closed before the members they use go away.
Bot::~Bot() {
    if (link_) link_->close();
}

// ---- The way in ----

void Bot::enter(Stage stage, Clock::time_point now) {
    // The step timeout in tick is measured from stageSince_, so entering a stage, even the same
    // one again, grants it a full new kStepTimeout.
    stage_ = stage;
    stageSince_ = now;
}

// Only one link exists at a time: the previous one is closed before it is replaced. The onUp
// handlers send through link_ and not through a captured link, so they rely on link_ being the one
// just opened here.
void Bot::open(const asio::ip::tcp::endpoint& target, std::function<void()> onUp) {
    if (link_) link_->close();
    link_ = BotLink::make(
        loop_, [this](uint16_t main, uint16_t sub, const unsigned char* data, int size) { onPacket(main, sub, data, size); },
        [this](LinkEnd why) { onLinkEnd(why); });
    link_->connect(source_, target, kConnectTimeout, std::move(onUp));
}

// Begins the whole way in again from the balancer, also after a rest. registered_ is left as it
// is, so a bot that already has its account logs on to it instead of registering again.
void Bot::start(Clock::time_point now) {
    now_ = now;
    loggedOn_ = false;
    enter(Stage::Balancer, now);
    open(plan_.plaza, [this] { link_->send(KelpLoadBalancerMission::kMain, KelpLoadBalancerMission::kSubRequest); });
}

void Bot::sendLogon() {
    std::array<unsigned char, 1024> buffer{};
    PacketAide out(buffer.data(), 0, static_cast<int>(buffer.size()));
    int sub = 0;
    // The choice is remembered because a failure means different things: after a registration it
    // leads to an account logon, after an account logon it ends the attempt.
    registering_ = !registered_;
    if (registering_) {
        plaza::Registration r;
        r.device = deviceHeader(machineId_);
        r.passwordHash = md5(plan_.password);
        r.bankPasswordHash = md5(build::kDefaultBankPassword);
        // Spreads the bots over faces 0 to 11; index 14 gets face 2.
        r.faceId = static_cast<uint16_t>(index_ % kFaces);
        r.account = account_;
        r.nickName = account_;
        r.flags = kLogonFlags;
        plaza::writeRegistration(out, r);
        sub = KelpLoginMission::kSubRegister;
    } else {
        plaza::AccountLogon r;
        r.device = deviceHeader(machineId_);
        r.passwordHash = md5(plan_.password);
        r.account = account_;
        r.flags = kLogonFlags;
        plaza::writeAccountLogon(out, r);
        sub = KelpLoginMission::kSubAccount;
    }
    link_->send(KelpLoginMission::kMain, static_cast<uint16_t>(sub), buffer.data(), out.getPosition());
}

void Bot::onPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size) {
    // Packets arrive between ticks, so the time is refreshed here; enter and rest further down
    // work from now_.
    now_ = Clock::now();
    switch (stage_) {
        case Stage::Balancer:
        case Stage::Logon:
        case Stage::RoomAddress: return onPlazaPacket(main, sub, data, size);
        case Stage::RoomLogon:
        case Stage::Seating:
        case Stage::Starting:
        case Stage::Playing: return onRoomPacket(main, sub, data, size);
        default: return;
    }
}

void Bot::onPlazaPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size) {
    if (stage_ == Stage::Balancer) {
        if (main != KelpLoadBalancerMission::kMain || sub != KelpLoadBalancerMission::kSubAnswer) return;
        plaza::BalancerAnswer answer;
        if (!plaza::readBalancerAnswer(data, size, answer) || !readEndpoint(answer.address, answer.port, logonServer_))
            return rest(Trouble::BadRecord);
        // The bots play on this machine only: a balancer that sends them elsewhere is not followed.
        if (!isLoopback(logonServer_.address().to_v4())) {
            ++figures_.logonRefusals;
            return rest(Trouble::Refused);
        }
        // The stage changes before the new link is opened, because onPacket picks the handler by
        // stage alone.
        link_->close();
        enter(Stage::Logon, now_);
        return open(logonServer_, [this] { sendLogon(); });
    }
    if (stage_ == Stage::Logon) {
        if (main != KelpLoginMission::kMain) return;
        switch (sub) {
            case KelpLoginMission::kSubSuccess:
                if (!plaza::readLoginSuccess(data, size, user_)) return rest(Trouble::BadRecord);
                // Success only delivers the user record; the bot moves on at the finish record.
                // user_ is kept, as its id, password field and score are needed on the way into
                // the room and at the table.
                loggedOn_ = true;
                return;
            case KelpLoginMission::kSubFailure: {
                int32_t code = 0;
                std::string text;
                if (!plaza::readFailureRecord(data, size, code, text)) return rest(Trouble::BadRecord);
                if (registering_) {
                    // The name is taken (an earlier run, or an answer lost with a server): log on to it.
                    registered_ = true;
                    link_->close();
                    enter(Stage::Logon, now_);
                    return open(logonServer_, [this] { sendLogon(); });
                }
                ++figures_.logonRefusals;
                return rest(Trouble::Refused);
            }
            case KelpLoginMission::kSubFinish:
                // A finish without a success before it would leave user_ unfilled for the steps
                // that follow.
                if (!loggedOn_) return rest(Trouble::BadRecord);
                registered_ = true;
                link_->close();
                enter(Stage::RoomAddress, now_);
                // The room's address is asked of the logon server too, but over a new connection.
                return open(logonServer_, [this] {
                    std::array<unsigned char, plaza::kGameServerRequestSize> buffer{};
                    PacketAide out(buffer.data(), 0, static_cast<int>(buffer.size()));
                    plaza::writeGameServerRequest(out, {GAME_TYPE_FISHING, static_cast<uint32_t>(plan_.roomId), user_.dwUserID});
                    link_->send(KelpGameServerMission::kMain, KelpGameServerMission::kSubRequest, buffer.data(),
                                out.getPosition());
                });
            default: return;
        }
    }
    if (stage_ == Stage::RoomAddress) {
        if (main != KelpGameServerMission::kMain || sub != KelpGameServerMission::kSubAnswer) return;
        plaza::GameServerAnswer answer;
        if (!plaza::readGameServerAnswer(data, size, answer)) return rest(Trouble::BadRecord);
        // A server id of 0 is tested first, and the loopback test comes last because roomServer_
        // is only set once readEndpoint has succeeded.
        if (answer.serverId == 0 || !readEndpoint(answer.address, answer.port, roomServer_) ||
            !isLoopback(roomServer_.address().to_v4())) {
            ++figures_.roomRefusals;  // no such room, or one elsewhere
            return rest(Trouble::Refused);
        }
        link_->close();
        enter(Stage::RoomLogon, now_);
        open(roomServer_, [this] {
            room::LogonRecord logon;
            logon.plazaVersion = static_cast<uint32_t>(DF::kPlazaVersion);
            logon.frameVersion = static_cast<uint32_t>(DF::kPlazaVersion);
            logon.gameVersion = static_cast<uint32_t>(kGameVersion);
            logon.userId = user_.dwUserID;
            // The field is a fixed array that may be full to its last byte, so the length is
            // bounded by its size instead of trusting a terminator.
            logon.password.assign(user_.szPassword, strnlen(user_.szPassword, sizeof user_.szPassword));
            logon.machineId = machineId_;
            logon.kindId = static_cast<uint16_t>(kGameKindId);
            const auto bytes = room::writeLogon(logon);
            link_->send(room::MDM_GR_LOGON, room::SUB_GR_LOGON_USERID, bytes.data(), static_cast<int>(bytes.size()));
        });
    }
}

// ---- The room ----

void Bot::onRoomPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size) {
    switch (main) {
        case room::MDM_GR_LOGON:
            if (sub == room::SUB_GR_LOGON_FAILURE) {
                ++figures_.roomRefusals;
                return rest(Trouble::Refused);
            }
            if (sub == room::SUB_GR_LOGON_FINISH && stage_ == Stage::RoomLogon) {
                enter(Stage::Seating, now_);
                link_->send(room::MDM_GR_USER, room::SUB_GR_USER_QUICK_SIT);
            }
            return;
        case room::MDM_GR_USER: {
            if (sub == room::SUB_GR_REQUEST_FAILURE) {
                ++figures_.roomRefusals;
                return rest(Trouble::Refused);
            }
            if (sub != room::SUB_GR_USER_STATUS) return;
            room::UserStatusRecord status;
            if (!room::readUserStatus(data, size, status)) return rest(Trouble::BadRecord);
            // The room reports the status of other users as well; only the bot's own decides about
            // its seat.
            if (status.userId != user_.dwUserID) return;
            status_ = status.status.cbUserStatus;
            // Having no table is normal before the bot sits, so it is ignored while logging on and
            // seating and only counts as a loss from Stage::Starting on.
            if (status.status.wTableID == INVALID_TABLE) {
                // Stood up by the room: this game is over.
                if (stage_ == Stage::Starting || stage_ == Stage::Playing) rest(Trouble::Lost);
                return;
            }
            // The first own status with a table is the seat; later ones only refresh status_. The
            // chair and a new, empty sea are in place before the game option goes out, since the
            // scene and the game records that follow depend on them.
            if (stage_ != Stage::Seating) return;
            chair_ = status.status.wChairID;
            sea_ = std::make_unique<BotSea>(*plan_.paths);
            sceneReady_ = false;
            coins_ = user_.lUserScore;  // until the table tells better
            enter(Stage::Starting, now_);
            const auto option = room::writeGameOption({0, static_cast<uint32_t>(DF::kPlazaVersion), static_cast<uint32_t>(kGameVersion)});
            link_->send(room::MDM_GF_FRAME, room::SUB_GF_GAME_OPTION, option.data(), static_cast<int>(option.size()));
            return;
        }
        case room::MDM_GF_FRAME: return onFramePacket(sub, data, size);
        case room::MDM_GF_GAME:
            if (!sceneReady_) return;  // before the game scene the game takes nothing
            // A record of the wrong length ends the game here, whereas a ReadRecord that fails in
            // onGameRecord merely drops that record.
            if (!ServerRecordRule(sub).Accepts(size)) return rest(Trouble::BadRecord);
            return onGameRecord(sub, data, size);
        default: return;
    }
}

void Bot::onFramePacket(uint16_t sub, const unsigned char* data, int size) {
    switch (sub) {
        case room::SUB_GF_GAME_SCENE:
            // A second scene while playing is ignored, so entries counts each game once and the
            // frame and shot clocks are not reset in the middle of it.
            if (stage_ != Stage::Starting) return;
            sceneReady_ = true;
            enter(Stage::Playing, now_);
            ++figures_.entries;
            // Set once, at the first game; a default time_point stands for not yet played.
            if (firstPlayed_ == Clock::time_point{}) firstPlayed_ = now_;
            // Reaching the table clears the backoff, so the next trouble rests for 500 ms again.
            restFor_ = std::chrono::milliseconds(0);
            nextFrame_ = now_ + kFrame;
            nextShot_ = now_ + fireEvery_;
            lastEcho_ = now_;  // it has just sat down: playing until it had time to shoot
            return;
        case room::SUB_GF_USER_READY:
            if (status_ <= kMostStatusForReady) link_->send(room::MDM_GF_FRAME, room::SUB_GF_USER_READY);
            return;
        case room::SUB_GF_ACTION_MESSAGE: {
            room::ActionMessageRecord message;
            if (room::readActionMessage(data, size, message) && (message.flags & room::kActionCloseGame))
                rest(Trouble::Lost);  // the server closed the game
            return;
        }
        default: return;
    }
}

void Bot::onGameRecord(uint16_t sub, const unsigned char* data, int size) {
    switch (sub) {
        case SUB_S_GAME_CONFIG: {
            CMD_S_GAME_CONFIG config;
            if (!ReadRecord(data, size, config)) return;
            sea_->hearConfig(config);
            minFireCoins_ = config.nMinFireCoins;
            // An interval of zero or less would leave the shot clock standing still, so the
            // default takes its place.
            fireEvery_ = config.nAutoFireInterval > 0 ? std::chrono::milliseconds(config.nAutoFireInterval) : kDefaultFireEvery;
            return;
        }
        case SUB_S_CREATE_FISH: {
            CMD_S_CREATE_FISH spawn;
            if (ReadRecord(data, size, spawn)) sea_->hearFish(spawn);
            return;
        }
        case SUB_S_CREATE_BULLET: {
            CMD_S_CREATE_BULLET echo;
            if (ReadRecord(data, size, echo)) onEcho(echo);
            return;
        }
        case SUB_S_CATCH_FISH: {
            CMD_S_CATCH_FISH caught;
            if (!ReadRecord(data, size, caught)) return;
            // Every player's catch goes to the local sea, so that the fish leaves it whoever
            // caught it; only the bot's own goes into its figures and coins.
            sea_->hearCatch(caught);
            // The chair is in the low 16 bits; 0x00010002 is chair 2.
            if ((caught.dwChairID & 0xFFFF) != chair_) return;
            ++figures_.catches;
            figures_.coinsWon += caught.lCoinsWon;
            coins_ = caught.lCoins;
            return;
        }
        case SUB_S_SWITCH_SCENE: {
            CMD_S_SWITCH_SCENE scene;
            // Only a scene change with the tide flag empties the local sea; otherwise the fish
            // stay.
            if (ReadRecord(data, size, scene) && scene.cbTide) sea_->clear();
            return;
        }
        case SUB_S_PAUSE_FISH: {
            CMD_S_PAUSE_FISH pause;
            if (ReadRecord(data, size, pause)) sea_->pause(pause.cbPause != 0);
            return;
        }
        case SUB_S_UPDATE_USER_SCORE: {
            CMD_S_UPDATE_USER_SCORE score;
            if (ReadRecord(data, size, score) && score.wChairID == chair_) coins_ = score.lScore;
            return;
        }
        default: return;
    }
}

// Matches an echo to its shot and takes the round trip time. With shots 11, 12 and 13 pending, an
// echo of 13 counts 11 and 12 as unechoed and samples 13. The coins are taken from the echo even
// when no pending shot matches.
void Bot::onEcho(const CMD_S_CREATE_BULLET& echo) {
    if (echo.cbValid == 0 || echo.wChairID != chair_) return;
    coins_ = echo.lCoins;
    // Echoes keep the order of the shots: those passed over were answered otherwise.
    while (!pending_.empty() && pending_.front().id != echo.dwBulletID) {
        ++figures_.unechoedShots;
        pending_.pop_front();
    }
    if (pending_.empty()) return;
    const Clock::time_point sent = pending_.front().sent;
    // The clock is read anew instead of using now_, so the sample also covers the time spent
    // handling the packet up to here.
    figures_.echoSamples.push_back({sent, std::chrono::duration<float, std::milli>(Clock::now() - sent).count()});
    ++figures_.echoes;
    lastEcho_ = now_;
    pending_.pop_front();
}

// ---- Playing ----

void Bot::tick(Clock::time_point now) {
    // A playing bot is judged by silence on its link, the stages on the way in by how long they
    // last. Frames are played before the shot, so that the aim uses the fish's latest positions.
    now_ = now;
    switch (stage_) {
        case Stage::Idle:
        case Stage::Out: return;
        case Stage::Resting:
            if (now >= restUntil_) start(now);
            return;
        case Stage::Playing:
            if (now - link_->lastHeard() > kSilence) return rest(Trouble::Silent);
            playFrames(now);
            fire(now);
            return;
        default:
            if (now - stageSince_ > kStepTimeout) rest(Trouble::Stalled);
            return;
    }
}

// Catches up in fixed steps, so the sea's motion does not depend on the tick rate. One second
// behind means 40 frames due: 8 are played, and the next is set 25 ms from now, dropping the rest.
void Bot::playFrames(Clock::time_point now) {
    int frames = 0;
    for (; nextFrame_ <= now && frames < kMostFramesAtOnce; ++frames, nextFrame_ += kFrame) {
        nets_.clear();
        sea_->step(nets_);
        for (const CMD_C_CATCH_FISH& request : nets_) {
            sendGame(request);
            ++figures_.nets;
        }
    }
    if (nextFrame_ <= now) nextFrame_ = now + kFrame;
}

void Bot::fire(Clock::time_point now) {
    if (now < nextShot_) return;
    // Adding the interval keeps the average rate steady when ticks come a little late; when a
    // whole interval was missed, the clock restarts from now, so there is no burst of late shots.
    // The slot is used up even if coins are short.
    nextShot_ += fireEvery_;
    if (nextShot_ <= now) nextShot_ = now + fireEvery_;
    // A minimum of zero or less still requires one coin.
    if (coins_ < std::max(minFireCoins_, 1)) return;  // the cannon is off for want of coins

    float x, y;
    if (const CFish* fish = sea_->nextTarget()) {
        x = fish->GetX();
        y = fish->GetY();
    } else {
        // Mixes index and counter so that bots tap at different, repeatable points; the unsigned
        // product simply wraps. Bot 0 with counter 1 has r = 40503, so x = 240 + 0.503 * 800 =
        // 642.4 and y = 160 + 0.040 * 340 = 173.6.
        const uint32_t r = static_cast<uint32_t>(index_) * 2654435761u + bulletCounter_ * 40503u;
        x = kTapLeft + static_cast<float>(r % 1000) / 1000.0f * (kTapRight - kTapLeft);
        y = kTapTop + static_cast<float>((r / 1000) % 1000) / 1000.0f * (kTapBottom - kTapTop);
    }
    const WorldPoint pivot = cannonPivot(GAME_TYPE_FISHING, chair_);
    // Radians from the direction of decreasing y, growing towards larger x: a target 100 to the
    // right and 100 less in y gives a quarter of pi.
    const float angle = std::atan2(x - pivot.x, -(y - pivot.y));
    bulletCounter_ = bulletCounter_ >= kLastBulletCounter ? 0 : bulletCounter_ + 1;
    // The chair makes ids distinct across the table: chair 2 with counter 7 gives 3000007. Echoes
    // are matched by this id.
    const uint32_t id = bulletCounter_ + 1000000u * (chair_ + 1u);
    sendGame(CMD_C_FIRE{chair_, angle, id, 0, 0});
    const WorldPoint muzzle = cannonMuzzle(GAME_TYPE_FISHING, chair_, angle);
    // The same shot is flown in the local sea, from the muzzle and not the pivot; the catch
    // requests sent later come from stepping that sea.
    sea_->fire(id, angle, muzzle.x, muzzle.y);
    pending_.push_back({id, Clock::now()});
    ++figures_.shots;
}

template <typename Record>
void Bot::sendGame(const Record& record) {
    const auto bytes = WriteRecord(record);
    link_->send(room::MDM_GF_GAME, Record::kSub, bytes.data(), static_cast<int>(bytes.size()));
}

// Being seated is not enough: a bot whose shots go unanswered for 5 s no longer counts as playing,
// though its stage stays the same.
bool Bot::playing(Clock::time_point now) const { return stage_ == Stage::Playing && now - lastEcho_ < kPlayingWindow; }

// ---- Ends ----

void Bot::onLinkEnd(LinkEnd why) {
    switch (why) {
        // A refused connection is a connect failure; Trouble::Refused is kept for a server that
        // answered and said no, which its callers have already counted.
        case LinkEnd::Refused: return rest(Trouble::ConnectFailed);
        case LinkEnd::Closed: return rest(Trouble::Lost);
        case LinkEnd::BadFrame: return rest(Trouble::BadRecord);
    }
}

// The single way out of an attempt, from any stage. It counts the trouble, closes the link and
// drops what belonged to that game, then either ends the bot or sets the time at which tick starts
// it again. That time counts from now_, so it is as fresh as the last tick or packet.
void Bot::rest(Trouble why) {
    switch (why) {
        case Trouble::Refused: break;  // counted where it was said
        case Trouble::ConnectFailed: ++figures_.connectFailures; break;
        case Trouble::Lost: ++figures_.disconnects; break;
        case Trouble::Silent: ++figures_.silences; break;
        case Trouble::Stalled: ++figures_.stalls; break;
        case Trouble::BadRecord: ++figures_.badRecords; break;
    }
    if (link_) link_->close();
    sceneReady_ = false;
    chair_ = 0xFFFF;
    pending_.clear();  // shots of a game that ended: not refused, lost with it
    if (!plan_.rejoin) {
        stage_ = Stage::Out;
        return;
    }
    restFor_ = restFor_.count() == 0 ? std::chrono::duration_cast<std::chrono::milliseconds>(kFirstRest)
                                     : std::min(restFor_ * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestRest));
    restUntil_ = now_ + restFor_;
    enter(Stage::Resting, now_);
}

// Ends the bot for good, whatever the plan says about rejoining. Shots sent more than 2 s ago
// count as unechoed; younger ones are dropped uncounted, as their echo may still have been on its
// way.
void Bot::stop() {
    if (link_) link_->close();
    const auto now = Clock::now();
    for (const Pending& shot : pending_)
        if (now - shot.sent > kEchoGiveUp) ++figures_.unechoedShots;
    pending_.clear();
    stage_ = Stage::Out;
}

}  // namespace kelp::bots
