/*
 * Runs one command from its parsed options to one JSON answer and an exit status. runCommand
 * checks the logon options, fills the singletons the missions read, then creates one MissionRunner
 * whose deadline covers every step of the command. Each step has the same shape: a sink records
 * callbacks in flags, a mission sends the request, and the runner pumps until a flag is set, the
 * mission is no longer alive or time is up. A logon asks the balancer first and goes to the
 * address it names; refresh and the services run only after a logon that succeeded.
 */
#include "tools/cli/PlazaCommands.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/StringData.h"
#include "app/IPConfig.h"
#include "app/KelpCore.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "kelp/BuildSettings.h"
#include "platform/desktop/device/DesktopHost.h"
#include "plaza/GameRecords.h"
#include "plaza/KelpGameServerMission.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/KelpRoomInfoMission.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "plaza/RoomData.h"
#include "tools/cli/CommandOutcome.h"
#include "tools/cli/CliJson.h"
#include "tools/cli/MissionRunner.h"
#include "tools/cli/ServiceCommands.h"

namespace kelp::cli {
namespace {

using kelp::plaza::storeText;

std::string endpoint(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

// ---- Load balancer ----

struct BalancerAnswer {
    std::string address;
    int port = 0;
};

// The callback only stores what came; balance polls the flag from its wait condition. The address
// is copied into a string, so it stays readable after the callback returns.
class BalancerSink : public IKelpBalancerMissionSink {
public:
    void onBalancerResult(const char* address, int port) override {
        answered = true;
        answer = {address, port};
    }
    // Nothing to record: the wait in balance ends through the answer, the notification, the
    // mission's end or the deadline.
    void onReconnect() override {}
    bool answered = false;
    BalancerAnswer answer;
};

Outcome balance(const CliOptions& o, MissionRunner& runner, BalancerAnswer& answer) {
    // Declared before the mission, so it is destroyed after it and the mission's pointer to it
    // stays valid throughout.
    BalancerSink sink;
    KelpLoadBalancerMission mission(o.host, o.port);
    mission.setIBalancerSink(&sink);
    bool unreachable = false;
    auto* centre = engine::NotificationCenter::getInstance();
    // Registered before the request goes out, so a connection failure announced during onRequest
    // is noticed too.
    centre->addObserver(&sink, kRemoveLoginLoadingNotify, [&](engine::Ref*) { unreachable = true; });
    mission.onRequest();
    const bool ended = runner.runUntil([&] { return sink.answered || unreachable || !mission.isAlive(); });
    // The observer refers to locals of this function, so it has to go before any of the returns
    // below.
    centre->removeObserver(&sink, kRemoveLoginLoadingNotify);
    // An answer counts even if the connection closed in the same pump, so it is tested before the
    // failures.
    if (sink.answered) {
        answer = sink.answer;
        return {true, "", 0};
    }
    if (unreachable) return failed("cannot connect to the load balancer at " + endpoint(o.host, o.port));
    // runUntil gives false only at the deadline. If it gave true and neither flag is set, the
    // mission has ended by itself, which is the last case.
    if (!ended) return failed("no answer from the load balancer within " + std::to_string(runner.timeoutMs()) + " ms");
    return failed("the load balancer closed the connection without an answer");
}

// ---- Logon ----

class LoginSink : public IKelpLoginMissionSink {
public:
    // Success alone does not end the wait in logOn; only completion does. The flag is kept to word
    // the error when the connection closes between the two.
    void onGPLoginSuccess() override { success = true; }
    void onGPLoginComplete() override { complete = true; }
    void onGPLoginFailure(int failureCode, const char* text) override {
        // A separate flag marks the refusal, so one with code 0 or without a text still ends the
        // wait.
        refused = true;
        code = failureCode;
        message = text != nullptr ? text : "";
    }
    void onGPError(int errorCode) override { error = errorCode; }
    bool success = false;
    bool complete = false;
    bool refused = false;
    int code = 0;
    std::string message;
    int error = 0;
};

// Selects the record logOn fills and the mission call that sends it.
enum class LogonKind { Account, GameID, Register, Visitor };

// Gives 0 to 11, as lrand48 is never negative: 25 gives 1. runCommand must have seeded the
// generator first.
int randomFace() {
    return static_cast<int>(lrand48() % 12);
}

// Balancer first, then the logon at the address it names, as the logon scene does.
Outcome logOn(const CliOptions& o, MissionRunner& runner, LogonKind kind) {
    BalancerAnswer server;
    // Uses the same runner as the logon below, so both share one deadline: of 10000 ms, a balancer
    // that takes 4000 leaves 6000 for the logon.
    Outcome balanced = balance(o, runner, server);
    if (!balanced.ok) return balanced;

    // Visitors come here without a password and their record takes none. For the other kinds
    // runCommand has made sure that one is set.
    const std::string password = o.password.value_or("");
    LoginSink sink;
    KelpLoginMission mission(server.address, server.port);
    mission.setMissionSink(&sink);
    switch (kind) {
        case LogonKind::Account: {
            tagGPLoginAccount record{};
            storeText(record.szAccounts, o.account);
            storeText(record.szPassword, password);
            record.cbLogonFlags = 3;
            mission.loginAccount(record);
            break;
        }
        case LogonKind::GameID: {
            tagGPLoginGameID record{};
            record.dwGameID = o.gameId.value_or(0);
            storeText(record.szPassword, password);
            record.cbLogonFlags = 3;
            mission.loginGameID(record);
            break;
        }
        case LogonKind::Register: {
            tagGPRegisterAccount record{};
            storeText(record.szAccounts, o.account);
            storeText(record.szNickName, o.nickName.empty() ? o.account : o.nickName);
            storeText(record.szLogonPass, password);
            storeText(record.szInsurePass, o.bankPassword.value_or(kelp::build::kDefaultBankPassword));
            // The random face is used only when no face was given; the record holds it in 16 bits.
            record.wFaceID = static_cast<uint16_t>(o.faceId.value_or(randomFace()));
            record.cbLogonFlags = 3;
            mission.registerAccount(record);
            break;
        }
        case LogonKind::Visitor: {
            tagGPVisitorLogon record{};
            record.wFaceID = static_cast<uint16_t>(o.faceId.value_or(randomFace()));
            record.cbLogonFlags = 3;
            mission.visitorAccount(record);
            break;
        }
    }
    const bool ended = runner.runUntil(
        [&] { return sink.complete || sink.refused || sink.error != 0 || !mission.isAlive(); });
    // Completion is tested first, then the refusal with the server's own text and code, then the
    // connection error. What is left is a timeout or a closed connection.
    if (sink.complete) return {true, "", 0};
    if (sink.refused) return failed(sink.message.empty() ? "logon refused" : sink.message, sink.code);
    if (sink.error != 0)
        return failed("cannot connect to the logon server at " + endpoint(server.address, server.port) +
                      " (error " + std::to_string(sink.error) + ")");
    if (!ended) return failed("no answer from the logon server within " + std::to_string(runner.timeoutMs()) + " ms");
    // With success set, the server had accepted the logon but the completion never came, so the
    // two cases get different texts.
    return failed(sink.success ? "the logon server closed before finishing the logon"
                               : "the logon server closed the connection without an answer");
}

// Reads the shared user record at the moment of the call, so it must run after the missions and
// services that change it.
Json userJson() {
    const tagGlobalUserData& u = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    return Json{{"userId", u.dwUserID},
                {"gameId", u.dwGameID},
                {"account", kelp::plaza::fieldText(u.szAccounts)},
                {"nickName", kelp::plaza::fieldText(u.szNickName)},
                {"faceId", u.wFaceID},
                {"gold", static_cast<int64_t>(u.lUserScore)},
                {"bank", static_cast<int64_t>(u.lUserInsure)},
                {"diamond", static_cast<int64_t>(u.lUserDiamond)},
                {"level", u.dwUserLevel},
                {"experience", static_cast<int64_t>(u.lUserExperience)},
                {"levelProgress", u.dwLevelProgress},
                {"vipLevel", u.dwVipLevel},
                {"maxCannonMultiple", u.dwMaxCannonMultiple},
                {"cannonType", u.dwCannonType},
                {"phoneBill", u.dwPhoneBill},
                {"guideStage", u.dwGuideStage}};
}

// ---- Rooms ----

class RoomListSink : public IKelpRoomInfoMissionSink {
public:
    // The sink learns only that the list has ended; the rooms themselves are read from RoomData.
    void onRoomInfoFished() override { finished = true; }
    bool finished = false;
};

Json roomJson(const RoomInfo& r) {
    return Json{{"roomId", r.roomID},
                {"roomType", r.roomType},
                {"enterScore", r.enterScore},
                {"matchKind", r.matchKind},
                {"amount", r.amount},
                {"onlineCount", r.onlineCount},
                {"minCannonMultiple", r.minCannonMultiple},
                {"matchTime1", r.matchTime1},
                {"matchTime2", r.matchTime2}};
}

// Asks for the room list and, once its end is reported, turns the RoomData tables into one array
// per game type. No logon is needed. A list that breaks off is a failure, so no partial list is
// printed.
Outcome rooms(const CliOptions& o, MissionRunner& runner, Json& json) {
    RoomListSink sink;
    KelpRoomInfoMission mission;
    mission.setMissionSink(&sink);
    mission.requestGameServerInfo();
    // The connection is made inside the request: not alive afterwards means it failed.
    if (!mission.isAlive()) return failed("cannot connect to the plaza at " + endpoint(o.host, o.port));
    const bool ended = runner.runUntil([&] { return sink.finished || !mission.isAlive(); });
    if (!sink.finished) {
        if (!ended) return failed("the room list did not end within " + std::to_string(runner.timeoutMs()) + " ms");
        return failed("the plaza closed the connection before the end of the room list");
    }
    // The order must follow the table index, which is also the number room-server takes as its
    // game type: 0 match, 1 fishing, 2 pk.
    const char* names[RoomData::kTableCount] = {"match", "fishing", "pk"};
    for (int type = 0; type < RoomData::kTableCount; ++type) {
        // The array is created before the loop, so a type without rooms prints as an empty list
        // instead of lacking its key.
        Json& list = json[names[type]] = Json::array();
        for (const auto& [id, info] : RoomData::getInstance()->rooms[type]) list.push_back(roomJson(info));
    }
    return {true, "", 0};
}

// ---- Game server ----

class GameServerSink : public IKelpGameServerMissionSink {
public:
    // Stores all three values before the wait condition is tested again, as callbacks and
    // condition run in turn in the same pump.
    void onAddrPortCallBack(const char* a, int p, int id) override {
        answered = true;
        address = a;
        port = p;
        serverId = id;
    }
    void onReqShut() override { unreachable = true; }
    bool answered = false;
    bool unreachable = false;
    std::string address;
    int port = 0;
    int serverId = 0;
};

// Asks which game server hosts the given room. The mission reports a failed connection through
// onReqShut, so that flag is tested apart from the mission's end. The fields are filled only when
// an answer came.
Outcome roomServer(const CliOptions& o, MissionRunner& runner, Json& json) {
    GameServerSink sink;
    KelpGameServerMission mission;
    mission.setMissionSink(&sink);
    mission.onConnectToServer(static_cast<GAME_TYPE>(o.gameType), o.roomId);
    const bool ended = runner.runUntil([&] { return sink.answered || sink.unreachable || !mission.isAlive(); });
    if (sink.answered) {
        json.update({{"address", sink.address}, {"port", sink.port}, {"serverId", sink.serverId}});
        return {true, "", 0};
    }
    if (sink.unreachable) return failed("cannot connect to the plaza at " + endpoint(o.host, o.port));
    if (!ended) return failed("no game server answer within " + std::to_string(runner.timeoutMs()) + " ms");
    return failed("the plaza closed the connection without a game server answer");
}

// ---- Refresh ----

Outcome refresh(const CliOptions& o, MissionRunner& runner) {
    bool refreshed = false;
    auto* centre = engine::NotificationCenter::getInstance();
    // The address of the local flag serves as the observer's identity, so the same address must be
    // passed to remove it.
    centre->addObserver(&refreshed, kUpdateVipNotify, [&](engine::Ref*) { refreshed = true; });
    KelpUpdateUserInfoMission mission;
    mission.onUpdate();
    // A mission that is dead right after the request, with no update seen, could not connect. This
    // early return has to remove the observer as well, because the callback refers to the local
    // flag.
    if (!mission.isAlive() && !refreshed) {
        centre->removeObserver(&refreshed, kUpdateVipNotify);
        return failed("cannot connect to the plaza at " + endpoint(o.host, o.port));
    }
    const bool ended = runner.runUntil([&] { return refreshed || !mission.isAlive(); });
    centre->removeObserver(&refreshed, kUpdateVipNotify);
    // The notification is the only sign of success; a mission that ends without it counts as
    // refused or closed.
    if (refreshed) return {true, "", 0};
    if (!ended) return failed("no refresh answer within " + std::to_string(runner.timeoutMs()) + " ms");
    return failed("the plaza refused the refresh or closed without an answer");
}

}  // namespace

// Checks the options first, so a missing account or password is reported before any setup or
// connection. Every path ends in reply, which fills the output and gives the exit status.
int runCommand(const CliOptions& o, std::string& out) {
    Json json = Json::object();  // the command's own fields
    // The answer: the command and whether it went well, then why not or the command's fields.
    auto reply = [&](const Outcome& outcome, const Json& fields) {
        Json result{{"command", o.command}, {"ok", outcome.ok}};
        if (!outcome.ok) {
            result["error"] = outcome.error;
            // Code 0 means that the server gave none, so the key is left out.
            if (outcome.code != 0) result["code"] = outcome.code;
        }
        result.update(fields);
        out = jsonLine(result);
        return outcome.ok ? 0 : 1;
    };
    // Drops the collected fields on failure. A refused service calls reply directly instead, to
    // keep them.
    auto finish = [&](const Outcome& outcome) { return reply(outcome, outcome.ok ? json : Json::object()); };

    // A copy, because a password read from standard input is stored in it. The steps that log on
    // must get this copy and not the original.
    CliOptions options = o;
    const bool service = isServiceCommand(o.command);
    // room-server asks for the room as the account it is given (by name or by game id), so it logs
    // in first; without one it asks as nobody (user 0).
    const bool accountGiven = !o.account.empty() || o.gameId.has_value();
    // visitor is absent because it needs neither account nor password, though it does log on
    // further down.
    const bool logsOn = o.command == "login" || o.command == "register" || o.command == "refresh" || service ||
                        (o.command == "room-server" && accountGiven);
    if (logsOn) {
        // The account name wins when both are given, and register never goes by game id.
        const bool byGameId = o.command != "register" && o.account.empty() && o.gameId.has_value();
        if (o.account.empty() && !byGameId)
            return finish(failed(o.command + (o.command == "register" ? " needs --account" : " needs --account or --game-id")));
        // Reads one line, without its newline, and replaces a password given as an option. An
        // empty line sets an empty password, which passes the check below because that asks only
        // whether one is set.
        if (options.passwordFromStdin) {
            std::string line;
            for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line.push_back(static_cast<char>(c));
            options.password = line;
        }
        if (!options.password) return finish(failed(o.command + " needs --password or --password-stdin"));
    }

    // What the missions read: the game's profile, the plaza record, the device identity, the texts.
    engine::FileUtils::getInstance()->addSearchPath(kelp::build::kAuthoredAssetsDir);
    DF::shared()->init(kGameKindId, kGamePlayers, kGameVersion, StringData::shared()->stringFromKey("appname").c_str());
    IPConfig::getInstance()->setLogonServerAddr(o.host);
    IPConfig::getInstance()->setLogonServerPort(o.port);
    // A given id is used as it stands, and the desktop host is then not installed or asked.
    if (o.machineId) {
        KelpCore::getInstance()->deviceID = *o.machineId;
    } else {
        kelp::installDesktopHost();
        KelpCore::getInstance()->initPlatform();
    }
    srand48(static_cast<long>(std::time(nullptr)));

    // Created after the setup and the password input, so the time spent typing does not count
    // against the command.
    MissionRunner runner(o.timeoutMs);
    if (o.command == "balance") {
        BalancerAnswer answer;
        Outcome outcome = balance(options, runner, answer);
        if (outcome.ok) json.update({{"address", answer.address}, {"port", answer.port}});
        return finish(outcome);
    }
    if (o.command == "rooms") return finish(rooms(options, runner, json));
    if (o.command == "room-server") {
        if (accountGiven) {
            Outcome logged = logOn(options, runner, o.account.empty() ? LogonKind::GameID : LogonKind::Account);
            if (!logged.ok) return finish(logged);
        }
        return finish(roomServer(options, runner, json));
    }
    // Only commands that log on get this far: login, register, visitor, refresh and the services.
    // balance, rooms and room-server have returned above.
    LogonKind kind = LogonKind::Account;
    if (o.command == "register") kind = LogonKind::Register;
    else if (o.command == "visitor") kind = LogonKind::Visitor;
    else if (o.account.empty() && o.gameId) kind = LogonKind::GameID;
    Outcome logged = logOn(options, runner, kind);
    // The outcome is reused from step to step, so each runs only if the one before went well and
    // the first failure is what gets reported.
    if (logged.ok && o.command == "refresh") logged = refresh(options, runner);
    if (logged.ok && service) {
        // What the service says, then the user data as it stands afterwards.
        logged = runServiceCommand(options, runner, json);
        // A refusal keeps the fields the server gave with it (result codes).
        if (!logged.ok) return reply(logged, json);
    }
    // Read last, so that balances changed by a refresh or a service show their new values.
    if (logged.ok) json["user"] = userJson();
    return finish(logged);
}

}  // namespace kelp::cli
