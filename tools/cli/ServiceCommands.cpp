/*
 * Carries out the account services for a user who is already logged on: bank, mail, daily sign-in
 * and backpack. runServiceCommand picks the group by the command's name, and the group sends its
 * request through a mission and pumps until the sink has the answer or the mission ends. Answers
 * go into the caller's JSON, often before the result is judged, so that a refusal can still show
 * its fields. Deposits, withdrawals, mail attachments and sign-ins also rely on or update the
 * shared user record, which the caller prints afterwards.
 */
#include "tools/cli/ServiceCommands.h"

#include <set>

#include "app/CGlobalUserInfo.h"
#include "plaza/BackPackMission.h"
#include "plaza/GameRecords.h"
#include "plaza/KelpDaySignMission.h"
#include "plaza/KelpInsureMission.h"
#include "plaza/KelpMailMission.h"
#include "plaza/MailContent.h"

namespace kelp::cli {
namespace {

// Has to agree with the dispatch in runServiceCommand: a name added here that starts with none of
// its prefixes and is not matched there ends up in the backpack group.
const std::set<std::string> kServiceCommands = {"bank",      "bank-set", "bank-change", "deposit", "withdraw",
                                                 "mail",      "mail-read", "mail-take",  "sign-info", "sign-in",
                                                 "sign-box",  "items",    "give"};

std::string timedOut(const MissionRunner& runner, const char* what) {
    return std::string("no ") + what + " answer within " + std::to_string(runner.timeoutMs()) + " ms";
}

// ---- Bank ----

class InsureSink : public IKelpInsureMissionSink {
public:
    void onInsureSuccess(int, const char* text) override { finish(true, text); }
    void onInsureFailure(int, const char* text) override { finish(false, text); }
    // A state answer counts as ok whatever the state is; the caller judges the number in value.
    void onPasswordStateRes(CMD_GP_USER_BANK_STATUS_RES* state) override { finish(true, "", state->dwStatus); }
    // Here 0 means done, and any other number is kept in value as the refusal code.
    void onSetBankPassRes(CMD_GP_SET_BANK_PASSWORD_RES* result) override { finish(result->dwResult == 0, "", result->dwResult); }
    void onChangeBankPassRes(int result) override { finish(result == 0, "", result); }
    bool answered = false;
    bool ok = false;
    std::string message;
    int value = 0;

private:
    // Every callback ends here, so the flag, verdict, text and number are set together. A null
    // text becomes an empty one.
    void finish(bool success, const char* text, int number = 0) {
        answered = true;
        ok = success;
        message = text != nullptr ? text : "";
        value = number;
    }
};

// One bank request to its answer.
Outcome bankRequest(MissionRunner& runner, const std::function<void(KelpInsureMission&)>& request, InsureSink& sink) {
    // Clears what an earlier request left, or its answered flag would end this wait at once. The
    // caller owns the sink and reads it after the mission is gone.
    sink = InsureSink();
    KelpInsureMission mission;
    mission.setMissionSink(&sink);
    request(mission);
    if (!runner.runUntil([&] { return sink.answered || !mission.isAlive(); })) return failed(timedOut(runner, "bank"));
    if (!sink.answered) return failed("the plaza closed the connection without a bank answer");
    // Success means only that an answer came. Whether the bank agreed is in the sink, and the
    // caller must look there.
    return succeeded();
}

// Checks the bank password before an operation that needs it. State 2 lets the command go on, 0
// means that no password exists yet, and anything else is a wrong password: state 1 fails with
// code 1.
Outcome validate(const CliOptions& o, MissionRunner& runner) {
    if (!o.bankPassword) return failed(o.command + " needs --bank-password");
    InsureSink sink;
    Outcome asked = bankRequest(runner, [&](KelpInsureMission& m) { m.onValidataPass(*o.bankPassword); }, sink);
    if (!asked.ok) return asked;
    if (sink.value == 0) return failed("the account has no bank password yet (bank-set)", 0);
    if (sink.value != 2) return failed("wrong bank password", sink.value);
    return succeeded();
}

// Takes the balances from the shared user record, so call it after the bank's answer has been
// handled.
void addBalances(Json& json) {
    const tagGlobalUserData& u = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    json["gold"] = static_cast<int64_t>(u.lUserScore);
    json["bank"] = static_cast<int64_t>(u.lUserInsure);
}

Outcome bank(const CliOptions& o, MissionRunner& runner, Json& json) {
    InsureSink sink;
    if (o.command == "bank") {
        // With a password the bank checks it, without one it is only asked for the state. Either
        // way the number is printed as the status, and even a wrong password is a successful
        // command here.
        Outcome asked = o.bankPassword
                            ? bankRequest(runner, [&](KelpInsureMission& m) { m.onValidataPass(*o.bankPassword); }, sink)
                            : bankRequest(runner, [](KelpInsureMission& m) { m.queryPasswordState(); }, sink);
        if (asked.ok) json["status"] = sink.value;
        return asked;
    }
    if (o.command == "bank-set") {
        if (!o.newBankPassword) return failed("bank-set needs --new-bank-password");
        Outcome asked = bankRequest(runner, [&](KelpInsureMission& m) { m.onSetPassword(*o.newBankPassword); }, sink);
        if (!asked.ok) return asked;
        if (!sink.ok) return failed("the bank password was not set (one exists already)", sink.value);
        return succeeded();
    }
    // bank-change, deposit and withdraw pass this check first. It uses a mission of its own, and
    // the request that follows opens another.
    Outcome open = validate(o, runner);
    if (!open.ok) return open;
    if (o.command == "bank-change") {
        if (!o.newBankPassword) return failed("bank-change needs --new-bank-password");
        Outcome asked = bankRequest(runner, [&](KelpInsureMission& m) { m.onChangePassword(*o.newBankPassword); }, sink);
        if (!asked.ok) return asked;
        return sink.ok ? succeeded() : failed("the bank password was not changed", sink.value);
    }
    const long long amount = o.amount;
    // Only deposit and withdraw are left at this point, so whatever is not a deposit is a
    // withdrawal.
    const bool deposit = o.command == "deposit";
    Outcome asked = bankRequest(
        runner, [&](KelpInsureMission& m) { deposit ? m.saveToBank(amount) : m.takeFromBank(amount); }, sink);
    if (!asked.ok) return asked;
    if (!sink.ok) return failed(sink.message.empty() ? "the bank refused" : sink.message);
    json["message"] = sink.message;
    addBalances(json);
    return succeeded();
}

// ---- Mail ----

class MailSink : public IKelpMailMissionSink {
public:
    void onMailCountResult(int n) override { count = n; }
    void onMailListItemResult(const MailItem& item) override {
        // The end of the list comes as a row with a special id. It sets the flag and is not stored
        // as a mail.
        if (item.dwMailID == MailItem::kEndOfList) ended = true;
        else rows.push_back(item);
    }
    void onMailContentRes(const unsigned char* data, int size) override {
        // The bytes are copied, so they can be decoded after the callback. The flag beside them
        // lets empty content count as an answer.
        content.assign(data, data + size);
        contentCame = true;
    }
    void onMailRewardRes(int r, long long coins, int phone) override {
        result = r;
        gold = coins;
        phoneCredit = phone;
    }
    // Starts at -1 for no answer yet, since 0 is a real count for an empty mailbox.
    int count = -1;
    bool ended = false;
    std::vector<MailItem> rows;
    bool contentCame = false;
    std::vector<unsigned char> content;
    // Also starts at -1, because 0 is the result of a paid attachment.
    int result = -1;
    long long gold = 0;
    int phoneCredit = 0;
};

// Asks for the count and, once it is there, for the rows, both over the caller's mission. The wait
// can also end because the mission died, so the value itself is tested again after it.
Outcome mailList(KelpMailMission& mission, MailSink& sink, MissionRunner& runner) {
    mission.getMailCount();
    if (!runner.runUntil([&] { return sink.count >= 0 || !mission.isAlive(); }) || sink.count < 0)
        return failed(timedOut(runner, "mail count"));
    mission.getMailListItem();
    if (!runner.runUntil([&] { return sink.ended || !mission.isAlive(); }) || !sink.ended)
        return failed(timedOut(runner, "mail list"));
    return succeeded();
}

// The mail's type decides the layout. Type 2 is text alone, type 1 has an attachment, two values
// and a ranking, and other types have an attachment and a number. Content that cannot be read
// gives an empty object, so the caller still prints the id, type and title.
Json contentJson(uint32_t type, const std::vector<unsigned char>& record) {
    Json json = Json::object();
    MailContent content;
    if (!readMailContent(type, record.data(), static_cast<int>(record.size()), content)) return json;
    if (type == 2) return Json{{"text", content.text}};
    json.update({{"attachmentKind", content.attachmentKind}, {"amount", content.amount}});
    if (type != 1) {
        json["number"] = content.number;
        return json;
    }
    Json ranking = Json::array();
    for (const MailRankingRow& row : content.ranking) ranking.push_back({{"name", row.name}, {"value", row.value}});
    json.update({{"value1", content.matchValue1}, {"value2", content.matchValue2}, {"ranking", ranking}});
    return json;
}

// Handles three commands over one mission: mail-take asks for the attachment directly, while mail
// and mail-read load the list first.
Outcome mail(const CliOptions& o, MissionRunner& runner, Json& json) {
    MailSink sink;
    KelpMailMission mission;
    mission.setMissionSink(&sink);
    if (o.command == "mail-take") {
        mission.getMailReward(o.mailId);
        if (!runner.runUntil([&] { return sink.result >= 0 || !mission.isAlive(); }) || sink.result < 0)
            return failed(timedOut(runner, "attachment"));
        // Written before the result is judged, so a refusal still shows what the server sent.
        json.update({{"result", sink.result}, {"gold", static_cast<int64_t>(sink.gold)}, {"phoneCredit", sink.phoneCredit}});
        if (sink.result != 0) return failed("nothing was paid", sink.result);
        // The balances the attachment changed, as the hall stores them (0: unchanged).
        tagGlobalUserData& u = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
        // The value is the new balance and not an increase: 5000 sets the gold to 5000, whatever
        // it was before.
        if (sink.gold != 0) u.lUserScore = sink.gold;
        if (sink.phoneCredit != 0) u.dwPhoneBill = static_cast<uint32_t>(sink.phoneCredit);
        return succeeded();
    }
    Outcome listed = mailList(mission, sink, runner);
    if (!listed.ok) return listed;
    if (o.command == "mail") {
        Json rows = Json::array();
        for (const MailItem& m : sink.rows)
            rows.push_back({{"mailId", m.dwMailID},
                            {"state", m.dwState},
                            {"type", m.dwMailType},
                            {"from", kelp::plaza::fieldText(m.szFirstText)},
                            {"time", kelp::plaza::fieldText(m.szTimeText)},
                            {"title", kelp::plaza::fieldText(m.szTitle)}});
        json.update({{"unread", sink.count}, {"mails", rows}});
        return succeeded();
    }
    // The content answer brings only bytes, so the type needed to decode them has to come from the
    // list. The pointer refers into the sink's rows and stays valid only while no row is added.
    const MailItem* row = nullptr;
    for (const MailItem& m : sink.rows)
        if (m.dwMailID == o.mailId) row = &m;
    if (row == nullptr) return failed("no mail " + std::to_string(o.mailId) + " in the mailbox");
    const uint32_t type = row->dwMailType;
    mission.getMailContent(o.mailId);
    if (!runner.runUntil([&] { return sink.contentCame || !mission.isAlive(); }) || !sink.contentCame)
        return failed(timedOut(runner, "mail content"));
    json.update({{"mailId", o.mailId}, {"type", type}, {"title", kelp::plaza::fieldText(row->szTitle)}});
    json.update(contentJson(type, sink.content));
    return succeeded();
}

// ---- Daily sign-in ----

class SignSink : public IKelpDaySignMissionSink {
public:
    void onSignInfoRes(CMD_GET_SIGN_INFO_RET* i) override {
        // Copied whole, because the sink is read after the callback has returned.
        info = *i;
        answered = true;
    }
    void onSignInGameRes(CMD_SIGN_ACK* a) override {
        ack = *a;
        answered = true;
    }
    // One flag serves both answers, since each run sends a single request and then reads the
    // structure that belongs to it.
    bool answered = false;
    CMD_GET_SIGN_INFO_RET info;
    CMD_SIGN_ACK ack;
};

// Sends one of three requests: sign-info only asks, sign-in signs for the day, and what remains is
// sign-box. The last two share the same answer structure and the same handling.
Outcome signIn(const CliOptions& o, MissionRunner& runner, Json& json) {
    SignSink sink;
    KelpDaySignMission mission;
    mission.setMissionSink(&sink);
    if (o.command == "sign-info") mission.onGetDaySignInfo();
    else if (o.command == "sign-in") mission.onSingByType(0);
    else mission.onSevenReceive();
    if (!runner.runUntil([&] { return sink.answered || !mission.isAlive(); }) || !sink.answered)
        return failed(timedOut(runner, "sign-in"));
    if (o.command == "sign-info") {
        json.update({{"consecutiveDays", sink.info.nConsecutiveDays},
                     {"monthDays", sink.info.nMonthDays},
                     {"today", sink.info.nToday}});
        return succeeded();
    }
    json.update({{"result", sink.ack.nResult},
                 {"coins", sink.ack.nCoins},
                 {"consecutiveDays", sink.ack.nConsecutiveDays},
                 {"monthDays", sink.ack.nMonthDays}});
    if (sink.ack.nResult != 0) return failed("the sign-in was refused", sink.ack.nResult);
    // The answer names the coins won and not the new balance, so they are added here: 1000 and 200
    // make 1200. mail-take replaces the balance instead.
    CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore += sink.ack.nCoins;
    return succeeded();
}

// ---- Backpack ----

class BackPackSink : public IBackPackSink {
public:
    void onBackPackRes(CMD_KELP_GET_ITEM_INFO_RET* list) override {
        items = *list;
        listed = true;
    }
    void onGiveRes(CMD_KELP_GIVE_ITEM_RET* r) override {
        result = *r;
        given = true;
    }
    bool listed = false;
    bool given = false;
    CMD_KELP_GET_ITEM_INFO_RET items;
    CMD_KELP_GIVE_ITEM_RET result;
};

// Lists the items or gives some to another player. Both wait on their own flag, and a gift counts
// as done only with result 0.
Outcome backpack(const CliOptions& o, MissionRunner& runner, Json& json) {
    BackPackSink sink;
    BackPackMission mission;
    mission.setBackPackSink(&sink);
    if (o.command == "items") {
        mission.onGetBackPackInfo();
        if (!runner.runUntil([&] { return sink.listed || !mission.isAlive(); }) || !sink.listed)
            return failed(timedOut(runner, "item list"));
        Json& items = json["items"] = Json::array();
        // Stops at the array's capacity even when the server states a larger count, so the loop
        // never reads past the entries.
        for (uint32_t i = 0; i < sink.items.dwCount && i < CMD_KELP_GET_ITEM_INFO_RET::kEntries; ++i)
            items.push_back({{"itemId", sink.items.items[i].nItemID}, {"count", sink.items.items[i].nCount}});
        return succeeded();
    }
    // Tested before anything is sent, so a missing recipient costs no request.
    if (!o.targetGameId) return failed("give needs --to GAMEID");
    mission.onGive(static_cast<int>(*o.targetGameId), static_cast<int>(o.itemId), static_cast<int>(o.count));
    if (!runner.runUntil([&] { return sink.given || !mission.isAlive(); }) || !sink.given)
        return failed(timedOut(runner, "gift"));
    // The result and the remaining count are kept for a refused gift too.
    json.update({{"result", sink.result.nResult}, {"remaining", sink.result.nRemaining}});
    return sink.result.nResult == 0 ? succeeded() : failed("the gift was refused", sink.result.nResult);
}

}  // namespace

bool isServiceCommand(const std::string& command) { return kServiceCommands.count(command) != 0; }

// Goes by prefix, so bank-set and bank-change land with bank. Names are not checked here: call it
// only for commands isServiceCommand accepts, as any other would be treated as a gift.
Outcome runServiceCommand(const CliOptions& o, MissionRunner& runner, Json& json) {
    const std::string& c = o.command;
    if (c.rfind("bank", 0) == 0 || c == "deposit" || c == "withdraw") return bank(o, runner, json);
    if (c.rfind("mail", 0) == 0) return mail(o, runner, json);
    if (c.rfind("sign", 0) == 0) return signIn(o, runner, json);
    return backpack(o, runner, json);
}

}  // namespace kelp::cli
