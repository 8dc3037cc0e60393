/*
 * Binds the keys of the configuration to fields of ServerOptions, with their ranges and help
 * texts, in one table that serves for reading, setting, checking and printing. The table is put
 * together on the first call of serverKeys() and shared from then on. ConfigReader parses TOML
 * text and hands it to the table, takes single values through set(), and collects the problems as
 * lines of text. finish() comes last: it checks the rules that join two keys, and its result
 * covers the problems of the earlier calls as well.
 */
#include "server/host/ServerConfig.h"

#include "server/game/Weapons.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace kelp::server {

namespace {

using Options = ServerOptions;
template <typename T>
using Keys = config::KeyTable<T>;
using Text = config::TextRule;

// The field of a key, from the options or from a list's item.
#define KELP_FIELD(path) [](Options& o) -> auto& { return o.path; }
// The `auto&` return type matters in both macros: the accessor yields the field itself, through
// which the table can write as well as read. With plain `auto` it would hand back a copy and a
// value read from the file would be lost.
#define KELP_ITEM(Item, path) [](Item& i) -> auto& { return i.path; }

// An int64_t holds about 9,223 amounts of this size, so adding a few of them stays far from
// overflow.
constexpr int64_t kMoney = 1'000'000'000'000'000;  // gold, diamonds and phone bill: amounts beyond any game
constexpr int64_t kInt32 = std::numeric_limits<int32_t>::max();
// The limits are all int64_t so that one signed type can hold both this bound, 4,294,967,295, and
// the -1 that some keys use as a special value.
constexpr int64_t kUInt32 = std::numeric_limits<uint32_t>::max();
constexpr int64_t kDayMs = 86'400'000;

// Shares its name with the public serverKeys() further down; the parameter tells the two apart.
void serverKeys(Keys<Options>& k) {
    k.section("server", "where kelp-server listens");
    k.text("server.listen_host", KELP_FIELD(listenHost), Text::NotEmpty,
           "the load balancer's and the plaza's host, and the rooms' (--listen HOST:PORT)");
    k.integer("server.listen_port", KELP_FIELD(listenPort), 0, 65535, "their port; 0: any free port");
    k.integer("server.room_port", KELP_FIELD(roomPort), 0, 65535,
              "the first room's port, the next rooms on the ports after it; 0: any free ports (--room-port)");
    // 0 is an ordinary seed, not a sign for "none"; only leaving the key out asks for a new one at
    // every start.
    k.integer("server.seed", KELP_FIELD(seed), 0, kUInt32,
              "seed of the server's randomness; unset: a new one at every start (--seed)");

    k.section("store", "where accounts are kept");
    k.text("store.database", KELP_FIELD(databasePath), Text::NotEmpty,
           "the SQLite database; \":memory:\" for a throw-away one (--db)");
    // AnyText, unlike the database above, because an empty value has a meaning of its own here.
    k.text("store.key_file", KELP_FIELD(keyFile), Text::AnyText,
           "the server's key, mode 0600; empty: the database's name with \".key\" beside it (--key-file)");
}

void hashingKeys(Keys<Options>& k) {
    k.section("hashing", "password hashes: scrypt with N = 2^log2n, block size r and parallelism p (--hash-cost)");
    // scrypt needs about 128 * N * r bytes for one hash: log2n 15 with r 8 takes 128 * 32768 * 8
    // bytes, or 32 MiB, and the top of both ranges, 20 and 32, takes 4 GiB. Hashes that run at
    // once each need that much, so weigh the cost together with hashing.workers. The range starts
    // at 1 because scrypt wants an N above 1.
    k.integer("hashing.log2n", KELP_FIELD(plaza.hashCost.log2N), 1, 20, "cost: log2 of N");
    k.integer("hashing.r", KELP_FIELD(plaza.hashCost.r), 1, 32, "cost: block size");
    k.integer("hashing.p", KELP_FIELD(plaza.hashCost.p), 1, 16, "cost: parallelism");
    k.integer("hashing.workers", KELP_FIELD(hashThreads), 1, 64,
              "threads that hash passwords (default: the cores less one) (--hash-threads)");
    k.integer("hashing.max_pending", KELP_FIELD(plaza.maxPendingHashes), 1, 1'000'000,
              "hashes waiting or running beyond which an address that has its share is told the server is busy");
}

// Registers the same five keys for whichever limits `pick` selects: the section "limits.room"
// gives "limits.room.max_per_address" and so on. The accessors capture `pick` by value because
// they stay in the table long after this function has returned; a reference would dangle.
template <typename Pick>
void connectionLimits(Keys<Options>& k, const std::string& section, const std::string& who, Pick pick) {
    k.section(section, "what " + who + " allows its connections");
    k.integer(section + ".max_per_address", [pick](Options& o) -> auto& { return pick(o).maxPerAddress; }, 1, 100'000,
              "connections from one address (--max-per-address)");
    k.integer(section + ".max_connections", [pick](Options& o) -> auto& { return pick(o).maxConnections; }, 1,
              1'000'000, "connections at once (--max-connections)");
    // Mind the units: the key counts milliseconds and the command-line flag seconds, so a flag of
    // 90 corresponds to 90000 here.
    k.integer(section + ".idle_timeout_ms", [pick](Options& o) -> auto& { return pick(o).idleTimeout; }, 1000, kDayMs,
              "a connection that sends nothing this long is closed (--idle-timeout, in seconds)");
    // Counted from the opening and not from the last packet, so a peer that keeps sending, and is
    // therefore never idle, still has to log on in time.
    k.integer(section + ".logon_deadline_ms", [pick](Options& o) -> auto& { return pick(o).logonDeadline; }, 100,
              kDayMs, "a connection that has not logged on this long after it opened is closed");
    // 1 << 30 is 1,073,741,824 bytes, the largest power of two that a 32-bit int can hold.
    k.integer(section + ".max_queued_bytes", [pick](Options& o) -> auto& { return pick(o).maxQueuedBytes; }, 4096,
              1 << 30, "a peer that does not read its answers is dropped once this much waits for it");
}

void limitKeys(Keys<Options>& k) {
    connectionLimits(k, "limits.plaza", "the plaza (and the load balancer)", [](auto& o) -> auto& { return o.plazaLimits; });
    connectionLimits(k, "limits.room", "each room server", [](auto& o) -> auto& { return o.roomLimits; });

    k.section("log", "the log's budget: beyond it lines are left out and counted");
    k.number("log.lines_per_second", KELP_FIELD(logBudget.linesPerSecond), 1, 1e6, "lines a second, steadily");
    // The top of this range is in practice no limit at all, while the steady pace above stays
    // bounded at a million lines a second.
    k.number("log.burst_lines", KELP_FIELD(logBudget.burstLines), 1, 1e12, "lines at once above the steady pace");
    k.integer("log.repeat_window_ms", KELP_FIELD(logBudget.repeatWindowMs), 100, 3'600'000,
              "repeats of one refusal within this long come as one line and a count");
}

void plazaKeys(Keys<Options>& k) {
    k.section("plaza", "the plaza's days and logons");
    // 28800 stands for UTC+8, whose midnight is 16:00 UTC, so the rewards' day changes at that
    // moment. Zones west of UTC take negative values.
    k.integer("plaza.day_offset_seconds", KELP_FIELD(plaza.dayOffsetSeconds), -86'400, 86'400,
              "the daily rewards' days begin at midnight of this zone (seconds east of UTC)");
    k.integer("plaza.logon_lease_seconds", KELP_FIELD(plaza.logonLeaseSeconds), 60, 30 * 86'400,
              "how long a logon lets requests from the same address act on the account");

    k.section("plaza.throttle", "accounts that keep getting their password wrong wait, doubling every time");
    // Counts the failure that brings the wait, not the ones before it: with 5, four wrong
    // passwords cost nothing and the fifth starts the first wait.
    k.integer("plaza.throttle.free_failures", KELP_FIELD(plaza.throttle.freeFailures), 1, 1000,
              "the wrong password that starts the first wait");
    k.integer("plaza.throttle.first_back_off_ms", KELP_FIELD(plaza.throttle.firstBackOffMs), 1, 3'600'000,
              "the first wait");
    // Caps the doubling. With a first wait of 1000 and a longest of 60000 the waits run 1, 2, 4,
    // 8, 16 and 32 seconds, and then 60 where doubling alone would give 64.
    k.integer("plaza.throttle.max_back_off_ms", KELP_FIELD(plaza.throttle.maxBackOffMs), 1, kDayMs, "the longest wait");
    k.integer("plaza.throttle.forget_after_ms", KELP_FIELD(plaza.throttle.forgetAfterMs), 1000, 7 * kDayMs,
              "failures this old no longer count");
    // Either key can be within its own range while the pair is crossed, so a rule compares them.
    // Equal values pass and make the wait constant. The message has no subject because
    // ConfigReader::add() writes the key in front of it.
    k.rule({"plaza.throttle.first_back_off_ms", "plaza.throttle.max_back_off_ms"},
           [](const Options& o) { return o.plaza.throttle.firstBackOffMs <= o.plaza.throttle.maxBackOffMs; },
           "is longer than the longest wait (max_back_off_ms)");

    k.section("plaza.new_account", "what a new account starts with");
    k.integer("plaza.new_account.gold", KELP_FIELD(plaza.grant.gold), 0, kMoney, "coins");
    k.integer("plaza.new_account.diamond", KELP_FIELD(plaza.grant.diamond), 0, kMoney, "diamonds");
    k.integer("plaza.new_account.max_cannon_multiple", KELP_FIELD(plaza.grant.maxCannonMultiple), 1, 1'000'000,
              "the highest cannon multiple unlocked");
    k.integer("plaza.new_account.level", KELP_FIELD(plaza.grant.level), 1, 1000, "the player level");
}

void rewardKeys(Keys<Options>& k) {
    k.section("rewards", "the hall's rewards");
    k.integer("rewards.daily_gold", KELP_FIELD(plaza.rewards.dailyGold), 0, kMoney, "the daily reward's coins");
    k.integer("rewards.daily_diamond", KELP_FIELD(plaza.rewards.dailyDiamond), 0, kMoney, "the daily reward's diamonds");
    // Scales with the level, so 500 pays a player of VIP level 3 1500 coins; the diamonds of the
    // next key are one amount for all levels.
    k.integer("rewards.vip_daily_gold_per_level", KELP_FIELD(plaza.rewards.vipDailyGoldPerLevel), 0, kMoney,
              "the VIP daily reward's coins per VIP level");
    k.integer("rewards.vip_daily_diamond", KELP_FIELD(plaza.rewards.vipDailyDiamond), 0, kMoney,
              "the VIP daily reward's diamonds");
    k.integer("rewards.share_gold", KELP_FIELD(plaza.rewards.shareGold), 0, kMoney, "the first share of a day");
    k.integer("rewards.share_bonus_gold", KELP_FIELD(plaza.rewards.shareBonusGold), 0, kMoney,
              "the share bonus, once a day after a share");
    // The first pair of numbers bounds how many entries the list has, the second pair bounds each
    // entry: exactly four counts, each from 1 to 1000. The list below is matched to this one by
    // position, so with counts 1, 3, 5, 10 its second amount belongs to the third share of the
    // day.
    k.integers("rewards.share_tier_counts", KELP_FIELD(plaza.rewards.shareTierCounts), 4, 4, 1, 1000,
               "the day's shares that open each of the four share awards");
    k.integers("rewards.share_tier_gold", KELP_FIELD(plaza.rewards.shareTierGold), 4, 4, 0, kMoney,
               "the coins of each share award");
    k.integer("rewards.evaluate_gold", KELP_FIELD(plaza.rewards.evaluateGold), 0, kMoney,
              "praising the game, once per account");
    k.integer("rewards.invitation_gold", KELP_FIELD(plaza.rewards.invitationGold), 0, kMoney,
              "redeeming another player's invitation code");

    using Grant = plaza::GiftCodeGrant;
    // A list's items have a key table of their own, with names relative to the item. Only the code
    // is required; an item may leave out the amounts and the uses.
    Keys<Grant> code;
    code.integer("code", KELP_ITEM(Grant, code), 0, kUInt32, "the code a player types").required();
    code.integer("gold", KELP_ITEM(Grant, gold), 0, kMoney, "coins it pays");
    code.integer("diamond", KELP_ITEM(Grant, diamond), 0, kMoney, "diamonds it pays");
    code.integer("phone_bill", KELP_ITEM(Grant, phoneBill), 0, kMoney, "phone credit it pays");
    // The range starts at -1 to admit the special value. It lifts the limit on the number of
    // players, not the rule that one player redeems a code once.
    code.integer("uses", KELP_ITEM(Grant, uses), -1, 1'000'000'000, "players that may redeem it; -1: any, each once");
    // The lambda names an item by what identifies it, for example "gift code 8888".
    k.list("rewards.gift_codes", KELP_FIELD(plaza.rewards.giftCodes), code, 10'000, "the gift codes, each with",
           [](const Grant& g) { return "gift code " + std::to_string(g.code); }, config::ListStyle::Inline);

    k.section("broadcast", "what the plaza tells every subscribed player");
    k.integer("broadcast.red_packet_min_seconds", KELP_FIELD(plaza.broadcast.redPacketMin), 0, 86'400,
              "a red-packet signal comes at a random time from this (0 with the max: none)");
    k.integer("broadcast.red_packet_max_seconds", KELP_FIELD(plaza.broadcast.redPacketMax), 0, 86'400, "to this");
    // Equal bounds pass and make the time between signals fixed. The pair 0 and 0 passes too,
    // which it must, as that is how the signals are switched off.
    k.rule({"broadcast.red_packet_min_seconds", "broadcast.red_packet_max_seconds"},
           [](const Options& o) { return o.plaza.broadcast.redPacketMin <= o.plaza.broadcast.redPacketMax; },
           "is above red_packet_max_seconds");
    k.integer("broadcast.big_win_gold", KELP_FIELD(plaza.broadcast.bigWinGold), 0, kMoney,
              "a gain at least this large is announced to everybody");
    k.integer("broadcast.keep_alive_ms", KELP_FIELD(plaza.broadcast.keepAlive), 500, 600'000,
              "heartbeat interval on subscribed connections");
}

void serviceKeys(Keys<Options>& k) {
    k.section("bank", "the hall's bank");
    // One count covers both kinds of password, so wrong login passwords on withdrawals use up the
    // same allowance as wrong bank passwords.
    k.integer("bank.max_wrong_passwords_per_hour", KELP_FIELD(plaza.services.bank.maxWrongPasswordsPerHour), 1, 1000,
              "wrong bank (or, on a withdrawal, login) passwords an account may give within an hour");
    k.integer("bank.unlock_seconds", KELP_FIELD(plaza.services.bank.unlockSeconds), 0, 86'400,
              "after the bank password is validated, deposits and withdrawals from that address are taken this long");

    k.section("mail", "the mails the server writes");
    k.text("mail.sender", KELP_FIELD(plaza.services.mail.sender), Text::NotEmpty, "the sender they show");
    k.integer("mail.list_limit", KELP_FIELD(plaza.services.mail.listLimit), 1, 10'000,
              "the mailbox answer carries at most this many mails, the newest");
    using Mail = plaza::WelcomeMail;
    // The mails have no required key. The two choices tie the words used in the file to
    // enumerators, so the enumerators' numbers can change without touching anybody's
    // configuration.
    Keys<Mail> mail;
    mail.choice("kind", KELP_ITEM(Mail, kind),
                {{"match", MailKind::Match},
                 {"promotion", MailKind::Promotion},
                 {"reward", MailKind::Reward},
                 {"day_rank", MailKind::DayRank},
                 {"welcome", MailKind::Welcome},
                 {"welcome_gift", MailKind::WelcomeGift},
                 {"welcome_back", MailKind::WelcomeBack}},
                "the mail's kind");
    mail.text("title", KELP_ITEM(Mail, title), Text::AnyText, "its title");
    mail.choice("attachment", KELP_ITEM(Mail, attachment),
                {{"none", AttachmentKind::None},
                 {"gold", AttachmentKind::Gold},
                 {"phone_credit", AttachmentKind::PhoneCredit},
                 {"treasure_map", AttachmentKind::TreasureMap}},
                "what it carries");
    mail.integer("amount", KELP_ITEM(Mail, amount), 0, kMoney, "how much of it");
    // The empty braces stand where the other lists pass a naming function: a mail has no key that
    // identifies it, and two alike are allowed to stand side by side.
    k.list("mail.welcome", KELP_FIELD(plaza.services.mail.welcome), mail, 100,
           "what every new account finds in its mailbox, in this order, each with", {}, config::ListStyle::Inline);

    k.section("sign_in", "the daily sign-in");
    // Exactly five amounts, one for each column; a list of four or six is outside the bounds.
    k.integers("sign_in.day_gold", KELP_FIELD(plaza.services.signIn.dayGold), 5, 5, 0, kMoney,
               "the coins of a day's box by its column in the grid of five");
    k.integer("sign_in.seven_day_gold", KELP_FIELD(plaza.services.signIn.sevenDayGold), 0, kMoney,
              "the box of a run of seven days");
    // The length of the run is independent of the name of the box: with 5 here the "seven day" box
    // opens after five days.
    k.integer("sign_in.seven_day_run", KELP_FIELD(plaza.services.signIn.sevenDayRun), 1, 31,
              "the run that opens it (collecting it starts the run again)");
    k.integer("sign_in.grid_days", KELP_FIELD(plaza.services.signIn.gridDays), 1, 31, "sign-ins a month's grid holds");

    k.section("backpack", "the backpack's gifts");
    k.integer("backpack.min_gift", KELP_FIELD(plaza.services.backpack.minGift), 1, kMoney, "the smallest gift");
    // Up to 1000 item numbers, and none at all is a valid list too. Item 0 is outside the range
    // here, as it is for the starter items below.
    k.integers("backpack.giftable", KELP_FIELD(plaza.services.backpack.giftable), 0, 1000, 1, kUInt32,
               "the items that may be given");
    using Stock = std::pair<uint32_t, int64_t>;
    // The items are plain pairs, so the keys give names to what the code knows only as first and
    // second: the item's number and its count.
    Keys<Stock> stock;
    stock.integer("item", KELP_ITEM(Stock, first), 1, kUInt32, "the item").required();
    stock.integer("count", KELP_ITEM(Stock, second), 1, kMoney, "how many");
    k.list("backpack.starter", KELP_FIELD(plaza.services.backpack.starter), stock, 1000,
           "what a new account starts with, each with", [](const Stock& s) { return "item " + std::to_string(s.first); },
           config::ListStyle::Inline);
}

void roomKeys(Keys<Options>& k) {
    k.section("room", "the room servers");
    // The upper bound stays 100 ms under the client's four seconds, which leaves a heartbeat sent
    // at the last moment a little time to arrive.
    k.integer("room.keep_alive_ms", KELP_FIELD(room.keepAlive), 100, 3900,
              "a heartbeat after this much silence (the client gives up after 4 s)");
    // With 1000 a player whose coins change ten times within a second causes about one update
    // instead of ten.
    k.integer("room.score_interval_ms", KELP_FIELD(room.scoreInterval), 0, 60'000,
              "a seated player's changing coins reach the room at most this often; 0: after every change");
    using Level = room::CannonLevel;
    Keys<Level> level;
    level.integer("multiple", KELP_ITEM(Level, multiple), 1, 1'000'000, "the cannon multiple").required();
    level.integer("diamond", KELP_ITEM(Level, diamond), 0, kUInt32, "diamonds it costs to unlock");
    // The unlock's answer carries the coins as a 32-bit signed number.
    level.integer("gold", KELP_ITEM(Level, gold), 0, kInt32, "coins it pays when unlocked");
    // One list serves all rooms: with multiples 1, 10, 100 and 1000 a room whose
    // min_cannon_multiple is 100 offers 100 and 1000. Keep the list ascending when adding to it.
    k.list("room.cannon_levels", KELP_FIELD(room.cannonLevels), level, 64,
           "the cannon multiples a room offers, ascending (a room's own start at its min_cannon_multiple), each with",
           [](const Level& l) { return "multiple " + std::to_string(l.multiple); }, config::ListStyle::Inline);

    using Room = plaza::RoomListing;
    Keys<Room> room;
    // The numbers are the values kept in roomType. The naming function of the list below indexes
    // its words by them, so a new kind has to be added in both places.
    room.choice("kind", KELP_ITEM(Room, info.roomType), {{"match", 0}, {"fishing", 1}, {"pk", 2}},
                "\"match\", \"fishing\" or \"pk\"")
        .required();
    // Ids count within a kind, so match room 1 and fishing room 1 can both exist; a room is
    // identified by kind and id together.
    room.integer("id", KELP_ITEM(Room, info.roomId), 0, kInt32, "the room's id among the rooms of its kind").required();
    room.text("name", KELP_ITEM(Room, name), Text::AnyText, "what the log calls it; empty: kind and id");
    room.integer("server_id", KELP_ITEM(Room, serverId), 0, kUInt32, "the server id the game-server answer reports");
    room.integer("enter_score", KELP_ITEM(Room, info.enterScore), 0, kInt32, "coins a player needs to enter");
    room.integer("min_cannon_multiple", KELP_ITEM(Room, info.minCannonMultiple), 0, kInt32,
                 "the room's smallest cannon multiple (and the coins of its cheapest shot)");
    room.integer("stake", KELP_ITEM(Room, info.amount), 0, kInt32, "a match's entry fee, a PK game's stake");
    room.integer("match_kind", KELP_ITEM(Room, info.matchKind), 0, kInt32, "the kind of match");
    room.integer("match_start_hour", KELP_ITEM(Room, info.matchTime1), 0, 24, "a match room's opening hour");
    // 24 is allowed as well as 0, so a room open all day can be written as 0 to 24.
    room.integer("match_end_hour", KELP_ITEM(Room, info.matchTime2), 0, 24, "and its closing hour");
    // The upper bound of 1000 tables comes to 4000 chairs in one room.
    room.integer("table_count", KELP_ITEM(Room, tableCount), 1, 1000, "tables of four chairs");
    k.list("rooms", KELP_FIELD(plaza.rooms), room, 1000,
           "the room list: each room has a room server of its own, on server.room_port and the ports after it",
           [](const Room& r) {
               // In the order of the numbers that the "kind" choice assigns: 0, 1, 2.
               const char* kinds[] = {"match", "fishing", "pk"};
               const int32_t kind = r.info.roomType;
               // The check keeps an unexpected roomType from indexing past the three words; a type
               // of 7 with id 2 is called "a room 2".
               return std::string(kind >= 0 && kind <= 2 ? kinds[kind] : "a") + " room " + std::to_string(r.info.roomId);
           });
}

void tableKeys(Keys<Options>& k) {
    k.section("tables", "the fishing tables");
    k.text("tables.paths", KELP_FIELD(tables.pathFolder), Text::NotEmpty,
           "the fish paths' folder, holding small/, big/, huge/, special/ and scene/ (--paths)");
    k.text("tables.fish_kinds", KELP_FIELD(tables.fishKindsFile), Text::NotEmpty, "the fish kinds table (--fish-kinds)");
    k.integer("tables.boss_multiple", KELP_FIELD(tables.bossMultiple), 1, 100'000, "the boss fish's multiple");
    // The lower bound of 50 ms limits automatic fire to 20 shots a second.
    k.integer("tables.auto_fire_ms", KELP_FIELD(tables.autoFireMilliseconds), 50, 60'000,
              "the pace of automatic fire");

    k.section("sea", "the pace of a table's sea");
    k.number("sea.scene_seconds", KELP_FIELD(tables.sea.scenePeriodSeconds), 1, 86'400,
             "a scene lasts this long before the tide (--scene-seconds)");
    k.number("sea.tide_warning_seconds", KELP_FIELD(tables.sea.tideWarningSeconds), 0, 60,
             "from the tide's warning to the scene's switch");
    k.number("sea.tide_seconds", KELP_FIELD(tables.sea.tideSeconds), 0, 60, "how long the tide sweeps the old scene");
    k.number("sea.formation_limit_seconds", KELP_FIELD(tables.sea.formationLimitSeconds), 0, 3600,
             "a formation gives way to the ordinary waves when its fish have gone, or after this");
    k.integer("sea.max_fish", KELP_FIELD(tables.sea.maxFish), 0, 5000, "the waves skip a turn while the sea holds this many");
    // A factor on the usual pace: 2 brings the waves twice as often, 0.5 half as often. The range
    // stops short of 0; to silence one sort of wave, use the `on` key of its section.
    k.number("sea.wave_density", KELP_FIELD(tables.sea.waveDensity), 0.01, 100,
             "how much more often than usual the waves come");
    k.number("sea.warm_up_seconds", KELP_FIELD(tables.sea.warmUpSeconds), 0, 600,
             "a new sea runs this long before its first player looks");

    using Pace = game::WavePace;
    // Registers four keys and a rule for one sort of wave. `k` can be captured by reference
    // because this lambda runs only within tableKeys, but `pick` is copied into the accessors,
    // which outlive it.
    auto pace = [&k](const std::string& name, const std::string& what, auto pick) {
        const std::string section = "sea.waves." + name;
        k.section(section, what);
        k.flag(section + ".on", [pick](Options& o) -> auto& { return pick(o).on; }, "false: none of them");
        k.number(section + ".first_seconds", [pick](Options& o) -> auto& { return pick(o).firstSeconds; }, 0, 3600,
                 "the first this long after the waves begin");
        // Unlike first_seconds the interval cannot be 0, which would make the next wave due at
        // once, over and over. 0.025 allows at most 40 a second.
        k.number(section + ".min_seconds", [pick](Options& o) -> auto& { return pick(o).minSeconds; }, 0.025, 3600,
                 "then one every min_seconds");
        k.number(section + ".max_seconds", [pick](Options& o) -> auto& { return pick(o).maxSeconds; }, 0.025, 3600,
                 "to max_seconds");
        k.rule({section + ".min_seconds", section + ".max_seconds"},
               [pick](const Options& o) {
                   // Here `pick` gets a const Options and in the accessors above a mutable one,
                   // which is why the functions passed in take `auto&` and not Options&.
                   const Pace& p = pick(o);
                   return p.minSeconds <= p.maxSeconds;
               },
               "is above max_seconds");
    };
    pace("school", "schools of small fish", [](auto& o) -> auto& { return o.tables.sea.waves.school; });
    pace("medium", "medium fish, alone or in pairs", [](auto& o) -> auto& { return o.tables.sea.waves.medium; });
    pace("group", "groups of fish behind their mark", [](auto& o) -> auto& { return o.tables.sea.waves.group; });
    pace("large", "large fish", [](auto& o) -> auto& { return o.tables.sea.waves.large; });
    pace("special", "special fish", [](auto& o) -> auto& { return o.tables.sea.waves.special; });
    pace("boss", "bosses", [](auto& o) -> auto& { return o.tables.sea.waves.boss; });
}

void economyKeys(Keys<Options>& k) {
    k.section("economy", "what the fishing tables pay");
    // With 0.95, a thousand coins fired bring back 950 on average. Above 1 the players gain coins
    // in the long run, which the range permits.
    k.number("economy.return_rate", KELP_FIELD(tables.economy.returnRate), 0, 10,
             "the share of the coins fired that catches pay back on average");
    k.text("economy.level_table", KELP_FIELD(tables.economy.levelTableFile), Text::NotEmpty,
           "the player levels (a property list: level, needExp, gainGold, gainDiamond)");
    // With 2, a shot that costs 100 coins brings 200 experience.
    k.integer("economy.experience_per_coin", KELP_FIELD(tables.economy.experiencePerCoin), 0, 1'000'000,
              "experience a shot brings per coin it costs");
    k.integer("economy.three_barrels_from", KELP_FIELD(tables.economy.threeBarrelsFrom), 1, kInt32,
              "a cannon has three barrels from this multiple");
    k.integer("economy.four_barrels_from", KELP_FIELD(tables.economy.fourBarrelsFrom), 1, kInt32,
              "and four from this one");
    // With 100 and 1000, a multiple of 500 has three barrels and 1000 has four. Equal values pass
    // and skip the cannon with three.
    k.rule({"economy.three_barrels_from", "economy.four_barrels_from"},
           [](const Options& o) { return o.tables.economy.threeBarrelsFrom <= o.tables.economy.fourBarrelsFrom; },
           "is above four_barrels_from");
    k.number("economy.net_tolerance", KELP_FIELD(tables.economy.netTolerance), 0, 2000,
             "how far beyond its box and the net a fish a catch names may be from the bullet");
    k.number("economy.flight_window_seconds", KELP_FIELD(tables.economy.flightWindowSeconds), 0, 10,
             "how far the shooter's count of a bullet's age may differ from the server's");
    k.integer("economy.max_bullets_in_flight", KELP_FIELD(tables.economy.maxBulletsInFlight), 1, 100'000,
              "bullets a chair may have flying; beyond this the oldest is forgotten");
    k.number("economy.lock_seconds", KELP_FIELD(tables.economy.lockSeconds), 0, 3600,
             "a lock makes the chair's bullets home on its fish this long");
    k.number("economy.electric_radius", KELP_FIELD(tables.economy.electricRadius), 0, 2000,
             "the electric fish's lightning takes the small and medium fish this close");
    k.number("economy.ring_radius", KELP_FIELD(tables.economy.ringRadius), 0, 2000,
             "and the ring fish those this close");
    // The list may be empty, but a number in it must lie from 1000 to 1999.
    k.integers("economy.drop_items", KELP_FIELD(tables.economy.dropItems), 0, 64, 1000, 1999,
               "the skill items a taken fish may drop");
    k.integer("economy.drop_percent", KELP_FIELD(tables.economy.dropPercent), 0, 100,
              "a catch drops one this many times in a hundred");
    // Takes the place of drop_percent for big catches and is not added to it: with 5, 50 and a
    // big_drop_multiple of 100, a catch paying 60 drops an item 5 times in a hundred and one
    // paying 100 does so 50 times.
    k.integer("economy.big_drop_percent", KELP_FIELD(tables.economy.bigDropPercent), 0, 100,
              "and a catch paying big_drop_multiple or more this many");
    k.integer("economy.big_drop_multiple", KELP_FIELD(tables.economy.bigDropMultiple), 1, 1'000'000'000,
              "the multiple of a big catch");
    using Offer = game::WeaponOffer;
    Keys<Offer> offer;
    offer.integer("weapon", KELP_ITEM(Offer, weapon), 1, game::kHighestWeapon, "the cannon type").required();
    offer.integer("diamond", KELP_ITEM(Offer, diamond), 0, kUInt32, "its price in diamonds");
    // The highest weapon number also bounds the length of the list: numbers start at 1 and each
    // cannon is offered once, so a longer list could only repeat itself.
    k.list("economy.weapons", KELP_FIELD(tables.economy.weapons), offer, game::kHighestWeapon,
           "the cannons the weapon shop sells, once each and for good, in the shop's order, each with",
           [](const Offer& o) { return "weapon " + std::to_string(o.weapon); }, config::ListStyle::Inline);
}

void contestKeys(Keys<Options>& k) {
    k.section("match", "a match room's tries, rounds and prizes");
    k.integer("match.seconds", KELP_FIELD(tables.contests.matchSeconds), 10, 86'400, "a try lasts this long");
    // Counted in multiples and not in shots: 1000 bullets last for 100 shots at multiple 10.
    k.integer("match.bullets", KELP_FIELD(tables.contests.matchBullets), 1, 1'000'000,
              "with this many bullets (a shot spends its cannon multiple)");
    k.integer("match.ending_notice_seconds", KELP_FIELD(tables.contests.matchEndingNoticeSeconds), 0, 3600,
              "the \"time almost up\" notice this long before a try ends");
    // 0 and -1 differ: 0 makes the tries free, while -1 charges the stake set for the room in the
    // room list.
    k.integer("match.fee", KELP_FIELD(tables.contests.matchFee), -1, kMoney,
              "the entry fee of a try, taken with the entry; -1: the room's stake");
    // A round can outlast this time. With rounds of 3600 seconds and tries of 180, a try begun at
    // second 3500 keeps the round open until 3680.
    k.integer("match.round_seconds", KELP_FIELD(tables.contests.matchRoundSeconds), 10, 7 * 86'400,
              "a round ranks each player's best try; it closes this long after it opened, once no try of it runs");
    // The position is the rank: with 500, 300, 100 the fourth player gets nothing, and an empty
    // list pays no prizes.
    k.integers("match.prizes", KELP_FIELD(tables.contests.matchPrizes), 0, 100, 0, kMoney,
               "the coins a round pays by rank (first, second, ...), by mail");

    k.section("pk", "a PK room's duels");
    k.integer("pk.seconds", KELP_FIELD(tables.contests.pkSeconds), 10, 86'400, "a duel lasts this long");
    k.integer("pk.bullets", KELP_FIELD(tables.contests.pkBullets), 1, 1'000'000, "with this many bullets each");
    // With 100, each side has 100 held at the start and the winner receives 200. As with
    // match.fee, 0 plays for nothing and -1 falls back to the room.
    k.integer("pk.stake", KELP_FIELD(tables.contests.pkStake), -1, kMoney,
              "what each player stakes, held when the duel starts; the winner takes both; -1: the room's stake");
    k.integer("pk.count_in_seconds", KELP_FIELD(tables.contests.pkCountInSeconds), 0, 60,
              "the count before a duel begins");
    k.integer("pk.rematch_seconds", KELP_FIELD(tables.contests.pkRematchSeconds), 1, 600,
              "how long the other player has to answer a rematch request");

    k.section("relief", "the relief fund of the fishing rooms, for a player whose coins fall below the room's shot");
    k.integer("relief.gold", KELP_FIELD(tables.contests.reliefGold), 0, kMoney, "the coins of one claim");
    k.integer("relief.wait_seconds", KELP_FIELD(tables.contests.reliefWaitSeconds), 0, 86'400,
              "the wait before it may be claimed");
    k.integer("relief.claims_per_day", KELP_FIELD(tables.contests.reliefClaimsPerDay), 0, 1000,
              "claims a player may make a day");

    k.section("treasure_map", "the treasure-map hunt");
    // -1 means none because 0 is a valid room id. The number is an id among the fishing rooms, not
    // a position in the room list.
    k.integer("treasure_map.room_id", KELP_FIELD(tables.contests.treasureMapRoomId), -1, kInt32,
              "the fishing room that has it; -1: none");
    k.integer("treasure_map.seconds", KELP_FIELD(tables.contests.treasureMapSeconds), 1, 86'400,
              "a hunt lasts this long from the player's start");
    k.integer("treasure_map.bonus", KELP_FIELD(tables.contests.treasureMapBonus), 0, kMoney,
              "the coins it pays at its end");

    k.section("chat", "the table's chat");
    // The window slides with the messages: with 5 in 10 seconds, a player who wrote at seconds 0,
    // 1, 2, 3 and 4 has a sixth message dropped at second 8.
    k.integer("chat.messages", KELP_FIELD(tables.contests.chatMessages), 1, 10'000,
              "a player's messages in any window of window_seconds; more are dropped");
    k.integer("chat.window_seconds", KELP_FIELD(tables.contests.chatWindowSeconds), 1, 86'400, "the window");
}

void skillKeys(Keys<Options>& k) {
    k.section("skills", "what the skills cost and how long they last (the lock's time is economy.lock_seconds)");
    // Builds the key and its help text for the skills that share the same wording, so "lock_price"
    // becomes "skills.lock_price". The bombs are written out below because their texts differ.
    // Note that a price of 0 takes the skill off sale and does not make it free.
    const auto price = [&k](const char* name, auto field, const char* skill) {
        k.integer(std::string("skills.") + name, field, 0, kInt32,
                  std::string("diamonds a ") + skill + " costs when none is owned (0: not sold for diamonds)");
    };
    price("lock_price", KELP_FIELD(tables.skills.lockPrice), "lock");
    price("freeze_price", KELP_FIELD(tables.skills.freezePrice), "freeze");
    price("laser_price", KELP_FIELD(tables.skills.laserPrice), "laser");
    price("lamp_price", KELP_FIELD(tables.skills.lampPrice), "lamp");
    price("frenzy_price", KELP_FIELD(tables.skills.frenzyPrice), "frenzy");
    k.integer("skills.small_bomb_price", KELP_FIELD(tables.skills.smallBombPrice), 0, kInt32,
              "diamonds a small bomb costs in the table's shop");
    k.integer("skills.medium_bomb_price", KELP_FIELD(tables.skills.mediumBombPrice), 0, kInt32, "a medium one");
    k.integer("skills.large_bomb_price", KELP_FIELD(tables.skills.largeBombPrice), 0, kInt32, "a large one");
    k.number("skills.freeze_seconds", KELP_FIELD(tables.skills.freezeSeconds), 0, 3600,
             "the sea stands still this long after a freeze");
    k.number("skills.laser_seconds", KELP_FIELD(tables.skills.laserSeconds), 0, 3600,
             "a started laser takes its one shot within this time");
    k.number("skills.frenzy_seconds", KELP_FIELD(tables.skills.frenzySeconds), 0, 3600, "a frenzy lasts this long");
    k.number("skills.freeze_cooldown_seconds", KELP_FIELD(tables.skills.freezeCooldownSeconds), 0, 3600,
             "a chair freezes the sea again after this long");
    k.number("skills.lamp_cooldown_seconds", KELP_FIELD(tables.skills.lampCooldownSeconds), 0, 3600,
             "and lights a lamp again after this long");
    k.number("skills.bomb_seconds", KELP_FIELD(tables.skills.bombSeconds), 0, 3600,
             "a started bomb's shell comes, and its blast is told, within this time; else the bomb goes back to its owner");
    // Comes on top of the times above: a laser of 10 seconds with a grace of 2 may still take its
    // shot after 11.
    k.number("skills.grace_seconds", KELP_FIELD(tables.skills.graceSeconds), 0, 60,
             "what a player's lag may add to a skill's time");
    // The comparison is strict: with 20, a fish paying 20 cannot be the target and one paying 21
    // can.
    k.integer("skills.bomb_target_above", KELP_FIELD(tables.skills.bombTargetAbove), 0, kInt32,
              "only fish paying more than this may be a bomb's target");
    // The radius concerns the fish around the target; the target itself is taken even with a
    // radius of 0.
    k.number("skills.small_bomb_radius", KELP_FIELD(tables.skills.smallBombRadius), 0, 2000,
             "a small bomb takes its target and the small and medium fish this close to it");
    k.number("skills.medium_bomb_radius", KELP_FIELD(tables.skills.mediumBombRadius), 0, 2000, "a medium bomb");
    k.number("skills.large_bomb_radius", KELP_FIELD(tables.skills.largeBombRadius), 0, 2000, "a large bomb");
}

#undef KELP_FIELD
#undef KELP_ITEM

// A new group of keys takes effect only once it is called from here.
Keys<Options> makeServerKeys() {
    Keys<Options> k;
    serverKeys(k);
    hashingKeys(k);
    limitKeys(k);
    plazaKeys(k);
    rewardKeys(k);
    serviceKeys(k);
    roomKeys(k);
    tableKeys(k);
    economyKeys(k);
    contestKeys(k);
    skillKeys(k);
    return k;
}

}  // namespace

// The static is initialised once, even when several threads make the first call together, and the
// reference stays valid until the program ends. The table's accessors receive the options as an
// argument, so the one table serves any number of ServerOptions objects.
const config::KeyTable<ServerOptions>& serverKeys() {
    static const Keys<Options> keys = makeServerKeys();
    return keys;
}

void ConfigReader::add(const config::ConfigProblem& problem) {
    std::string where = source_;
    if (problem.line > 0) where += (where.empty() ? "line " : ":") + std::to_string(problem.line);
    std::string text = where.empty() ? "" : where + ": ";
    text += problem.key.empty() ? problem.message : problem.key + " " + problem.message;
    problems_.push_back(std::move(text));
}

bool ConfigReader::readFile(const std::string& path, ServerOptions& options) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // The stream alone would not do: on Linux a directory can be opened for reading, and its
    // failed read would look like an empty configuration. The error_code overload reports trouble
    // without throwing.
    if (!std::filesystem::is_regular_file(path, ec) || !in.is_open()) {
        problems_.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return readText(text.str(), path, options);
}

bool ConfigReader::readText(std::string_view text, const std::string& sourceName, ServerOptions& options) {
    // Stays set after the read, so that finish() can still name the source along with the line of
    // a key that breaks a rule.
    source_ = sourceName;
    toml::table document;
    try {
        document = toml::parse(text, std::string_view(sourceName));
    } catch (const toml::parse_error& e) {
        // Nothing has been written to `options` at this point, so a text with a syntax error
        // leaves them as they were.
        add({static_cast<int>(e.source().begin.line), "", std::string(e.description())});
        return false;
    }
    config::Problems problems;
    serverKeys().read(document, options, "", problems, lines_);
    for (const config::ConfigProblem& p : problems) add(p);
    // Speaks for this text alone; problems from earlier calls show up in the result of finish().
    return problems.empty();
}

bool ConfigReader::set(ServerOptions& options, const std::string& key, const toml::node& value,
                       const std::string& origin) {
    // An empty result means success; otherwise it holds the reason. The problem is given its
    // origin directly and does not pass through add(), which would name the last source read
    // instead.
    const std::optional<std::string> why = serverKeys().set(options, key, value);
    if (!why) return true;
    problems_.push_back(origin + " " + *why);
    return false;
}

// Call it after the last readText() and set(): a later value can repair or break a pair of keys.
// It looks at all problems gathered so far, so it returns false even if the rules hold but an
// earlier set() failed and its result was ignored.
bool ConfigReader::finish(const ServerOptions& options) {
    config::Problems problems;
    serverKeys().checkRules(options, "", lines_, 0, problems);
    for (const config::ConfigProblem& p : problems) add(p);
    return problems_.empty();
}

// The heading begins with the sign of a TOML comment, so the printed text can be saved and read
// back as a configuration file.
std::string printConfig(const ServerOptions& options) {
    return "# kelp-server's configuration: every key with its value (kelp-server --config FILE reads it).\n\n" +
           serverKeys().print(options);
}

}  // namespace kelp::server
