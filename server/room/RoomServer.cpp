/*
 * Turns the packets of each connection into changes of one shared user map and its tables, and
 * tells the room about them. A packet enters through RoomConnection, passes the logon gate by the
 * connection's user id, and ends in a seat handler, the frame handler or the simulation of the
 * user's table. The simulation acts back through its Table, which finds the player by chair and
 * asks the MoneyLedger before it touches the cached User. When a ledger turn ends, the Table
 * queues scores after a commit and reloads users after a rollback. A chair's user id and that
 * user's seat must agree; seat and standUp write both.
 */
#include "server/room/RoomServer.h"

#include "server/core/ServerClock.h"
#include "server/core/Session.h"
#include "server/plaza/PlazaService.h"
#include "server/store/ContestStore.h"
#include "server/store/MoneyLedger.h"

#include <algorithm>

namespace kelp::server::room {
namespace {

// Stands for every failed verification except a busy one, so an unknown user and a wrong password
// read alike to the client.
const char* const kBadLogonText = "用户信息验证失败，请重新登录！";
const char* const kNoSuchSeatText = "没有这个座位，请重新选择！";
const char* const kSeatTakenText = "该座位已经有人了，请选择其他座位！";
const char* const kAlreadySeatedText = "您已经坐下了，请先离开当前座位！";
// Answers a sit-down, a quick sit and an unforced stand-up while the status is kStatusPlaying or
// above.
const char* const kPlayingText = "您正在游戏中，暂时不能离开，请先结束当前游戏！";
const char* const kRoomFullText = "房间已满，请稍后再试！";
const char* const kBusyText = "服务器繁忙，请稍后再试！";

constexpr int32_t kLogonRefusedCode = 3;
constexpr int32_t kRequestRefusedCode = 1;

// One connection of the room listener; the user id is set once its logon succeeded.
class RoomConnection : public PacketHandler {
public:
    RoomConnection(RoomServer& server, std::shared_ptr<bool> alive) : server_(server), alive_(std::move(alive)) {}

    Verdict onPacket(Session& s, uint16_t main, uint16_t sub, const unsigned char* data, int size) override {
        return server_.onPacket(s, userId, main, sub, data, size);
    }
    // The connection may close after the room has stopped or gone, so the flag is tested before
    // server_ is touched.
    void onClose(Session& s) override {
        if (*alive_) server_.onClosed(s, userId);
    }

    // 0 means no logon yet, and onPacket then takes nothing but the logon; finishLogon writes the
    // id here through a reference.
    uint32_t userId = 0;

private:
    RoomServer& server_;
    // Shared with the room, so the flag can still be read when the RoomServer itself no longer
    // exists.
    std::shared_ptr<bool> alive_;
};

}  // namespace

// One table: its chairs, its game, and the host the game acts through.
class RoomServer::Table : public TableHost, public MoneyLedger::Listener {
public:
    Table(RoomServer& room, uint16_t id, uint16_t chairs) : room_(room), id_(id), chairs_(chairs, 0) {}
    // The ledger was handed this table as the listener of its changes, so it has to drop the
    // pointer before the table goes.
    ~Table() override { room_.context_.money.forget(this); }

    // Separate from the constructor because the factory is given the finished table as its host.
    // An unset factory, or one that returns null, leaves the plain TableSimulation, so
    // simulation() can dereference without a check.
    void makeSimulation(const TableSimulationFactory& factory) {
        simulation_ = factory ? factory(*this) : std::make_unique<TableSimulation>();
        if (!simulation_) simulation_ = std::make_unique<TableSimulation>();
    }
    TableSimulation& simulation() { return *simulation_; }
    // Not range-checked: callers compare the index with the chair count first. The reference lets
    // seat and standUp write the chair.
    uint32_t& chair(uint16_t index) { return chairs_[index]; }

    uint16_t tableId() const override { return id_; }
    uint16_t chairCount() const override { return static_cast<uint16_t>(chairs_.size()); }
    const plaza::RoomListing& room() const override { return room_.context_.room; }
    asio::io_context& loop() override { return room_.context_.loop; }
    // Null for an index out of range, an empty chair, or an id that is no longer in the room. The
    // pointer leads into users_, so it must not be kept past the user's leaving or a second logon.
    const Account* player(uint16_t index) const override {
        if (index >= chairs_.size() || chairs_[index] == 0) return nullptr;
        auto it = room_.users_.find(chairs_[index]);
        return it == room_.users_.end() ? nullptr : &it->second.account;
    }
    // A record for an empty chair or a closed session is dropped silently, which lets sendToTable
    // walk over all chairs without looking at them.
    void sendTo(uint16_t index, uint16_t main, uint16_t sub, const void* data, int size) override {
        if (index >= chairs_.size() || chairs_[index] == 0) return;
        auto it = room_.users_.find(chairs_[index]);
        if (it == room_.users_.end()) return;
        if (auto s = it->second.session.lock()) s->send(main, sub, data, size);
    }
    void sendToTable(uint16_t main, uint16_t sub, const void* data, int size) override {
        for (uint16_t i = 0; i < chairs_.size(); ++i) sendTo(i, main, sub, data, size);
    }
    // Moves the money at once but does not send the score: the user id waits in changed_ until the
    // turn ends. A false from moveMoney means the cached account was already taken from the store
    // again, so the simulation can go on with the right totals.
    bool applyMoney(uint16_t index, int64_t gold, int64_t diamond, const char* reason) override {
        if (index >= chairs_.size() || chairs_[index] == 0) return false;
        if (!room_.moveMoney(*this, chairs_[index], gold, diamond, reason)) return false;
        // An id is listed once however often it is moved: three wins of user 7 in one turn leave a
        // single 7, and so one score note or one reload.
        if (std::find(changed_.begin(), changed_.end(), chairs_[index]) == changed_.end())
            changed_.push_back(chairs_[index]);
        return true;
    }
    // The ledger goes first and the cached account follows only if it accepted. The enter packet
    // carries the account, so it is dropped for the next newcomer to get the new level.
    bool saveProgress(uint16_t index, uint32_t level, int64_t experience) override {
        User* user = seated(index);
        if (!user || !room_.context_.money.saveProgress(user->account.userId, level, experience, this)) return false;
        user->account.level = level;
        user->account.experience = experience;
        user->enterPacket.reset();
        return true;
    }
    bool saveCannonType(uint16_t index, uint32_t cannonType) override {
        User* user = seated(index);
        if (!user || !room_.context_.money.saveCannonType(user->account.userId, cannonType, this)) return false;
        user->account.cannonType = cannonType;
        user->enterPacket.reset();
        return true;
    }
    // Same path as applyMoney with gold and diamond at 0, so the change is noted in changed_ and
    // settled at the turn's end in the same way.
    bool applyPhoneBill(uint16_t index, int64_t phoneBill, const char* reason) override {
        if (index >= chairs_.size() || chairs_[index] == 0) return false;
        if (!room_.moveMoney(*this, chairs_[index], 0, 0, reason, phoneBill)) return false;
        if (std::find(changed_.begin(), changed_.end(), chairs_[index]) == changed_.end())
            changed_.push_back(chairs_[index]);
        return true;
    }
    // Runs the write through the ledger with this table as listener, as the money changes are; the
    // contest store is built on the ledger's own database.
    bool recordInTurn(const std::function<bool(ContestStore&)>& write) override {
        ContestStore& store = *room_.contests_;
        return room_.context_.money.record([&] { return write(store); }, this);
    }
    ContestStore* contestStore() override { return room_.contests_.get(); }
    // The day turns by the plaza's dayOffsetSeconds setting, not by an offset of the room's own.
    int64_t today() const override {
        return room_.context_.clock.dayNumber(room_.context_.plaza.settings().dayOffsetSeconds);
    }
    int64_t nowSeconds() const override { return room_.context_.clock.nowSeconds(); }
    bool saveMaxCannonMultiple(uint16_t index, uint32_t from, uint32_t to) override {
        User* user = seated(index);
        if (!user) return false;
        const uint32_t userId = user->account.userId;
        // Only Done changes the cached account. Refused means the store did not accept the step,
        // so the account is read again before the caller hears false; Failed leaves the cache as
        // it was.
        switch (room_.context_.money.saveMaxCannonMultiple(userId, from, to, this)) {
            case AccountStore::Changed::Done:
                user->account.maxCannonMultiple = to;
                user->enterPacket.reset();
                return true;
            case AccountStore::Changed::Refused: room_.reload(userId); return false;
            case AccountStore::Changed::Failed: return false;
        }
        return false;
    }
    // Asked of the ledger on each call, since User holds no weapon list; an empty chair gives an
    // empty list.
    std::vector<uint32_t> ownedWeapons(uint16_t index) const override {
        User* user = seated(index);
        return user ? room_.context_.money.ownedWeapons(user->account.userId) : std::vector<uint32_t>{};
    }
    // True only when the weapon was newly added. An empty chair and every other answer of the
    // ledger come back as the same false, so false does not tell whether the player owns it.
    bool addWeapon(uint16_t index, uint32_t weapon) override {
        User* user = seated(index);
        return user && room_.context_.money.addWeapon(user->account.userId, weapon, this) == WeaponStore::Added::New;
    }
    bool removeWeapon(uint16_t index, uint32_t weapon) override {
        User* user = seated(index);
        return user && room_.context_.money.removeWeapon(user->account.userId, weapon, this);
    }
    bool saveGuideStage(uint16_t index, uint32_t stage) override {
        User* user = seated(index);
        if (!user || !room_.context_.money.saveGuideStage(user->account.userId, stage, this)) return false;
        user->account.guideStage = stage;
        user->enterPacket.reset();
        return true;
    }
    // On success `count` holds the item's new total as the ledger reports it, and that total, not
    // the delta, goes into the user's list. With 5 held and a delta of -2, the ledger's 3 replaces
    // the 5.
    bool changeItem(uint16_t index, int32_t itemId, int64_t delta, const char* reason, int64_t& count) override {
        User* user = seated(index);
        // Ids of 0 and below are turned away before the cast, which would make -1 into 4294967295.
        if (!user || itemId <= 0) return false;
        const uint32_t item = static_cast<uint32_t>(itemId);
        if (!room_.context_.money.changeItem(user->account.userId, item, delta, reason, this, count)) return false;
        auto entry = std::find_if(user->items.begin(), user->items.end(),
                                  [item](const ItemStock& stock) { return stock.itemId == item; });
        // An item not yet in the list is appended; one that falls to 0 keeps its entry with the
        // count 0 until the items are loaded again.
        if (entry != user->items.end())
            entry->count = count;
        else
            user->items.push_back({item, count});
        user->enterPacket.reset();
        if (std::find(changed_.begin(), changed_.end(), user->account.userId) == changed_.end())
            changed_.push_back(user->account.userId);
        return true;
    }
    const std::vector<CannonLevel>& cannonLevels() const override { return room_.settings_.cannonLevels; }
    void log(uint16_t index, const std::string& line) override {
        User* user = seated(index);
        if (auto s = user ? user->session.lock() : nullptr) s->log("%s", line.c_str());
    }
    bool announceWin(uint16_t index, int64_t gold, const std::string& what) override {
        const Account* account = player(index);
        if (account == nullptr) return false;
        return room_.context_.plaza.broadcaster().announceWin(account->nickName, gold, what);
    }

private:
    // The lookup of player(), but giving the whole User so that the savers can change it. A
    // non-null result also proves the index was in range.
    User* seated(uint16_t index) const {
        if (index >= chairs_.size() || chairs_[index] == 0) return nullptr;
        auto it = room_.users_.find(chairs_[index]);
        return it == room_.users_.end() ? nullptr : &it->second;
    }
    // Called by the ledger when the turn closes. The cached accounts were changed while the turn
    // was open, so a rollback has to fetch them from the store again, while a commit only has to
    // pass the scores on.
    void onTurnEnded(bool committed) override {
        std::vector<uint32_t> changed;
        // The list is emptied before the simulation hears of the end: money it moves in its own
        // onTurnEnded belongs to the next turn and must not be mixed with the users settled here.
        changed.swap(changed_);
        for (uint32_t userId : changed) {
            if (committed)
                room_.noteScore(userId);
            else
                room_.reload(userId);
        }
        // Comes after the loop, so that after a rollback the simulation already sees the reloaded
        // accounts.
        simulation_->onTurnEnded(committed);
        // If the simulation moved no money meanwhile, the old buffer is emptied and handed back,
        // which saves an allocation per turn. If it did, changed_ already holds ids of the next
        // turn and stays untouched.
        if (changed_.empty()) {  // keeps the list's room
            changed.clear();
            changed_.swap(changed);
        }
    }

    RoomServer& room_;
    uint16_t id_;
    std::vector<uint32_t> chairs_;  // user id per chair, 0 for an empty one
    std::unique_ptr<TableSimulation> simulation_;
    std::vector<uint32_t> changed_;  // users whose money this table moved in the open turn
};

RoomServer::RoomServer(RoomContext& context, RoomServerSettings settings)
    : context_(context),
      contests_(std::make_unique<ContestStore>(context_.money.database())),
      settings_(std::move(settings)),
      scoreTimer_(context_.loop),
      alive_(std::make_shared<bool>(true)) {
    // With 0 chairs no seat could ever be taken, so 0 counts as unset and becomes 4.
    if (settings_.chairsPerTable == 0) settings_.chairsPerTable = 4;
    // A room has at least one table, so that the table range it reports is never inverted.
    const uint16_t tableCount = std::max<uint16_t>(1, settings_.tableCount.value_or(context_.room.tableCount));
    // Ids run from 0 in the order of tables_, so a seat's table number is also its index there;
    // the handlers rely on this whenever they write tables_[seat.table].
    for (uint16_t id = 0; id < tableCount; ++id) {
        tables_.push_back(std::make_unique<Table>(*this, id, settings_.chairsPerTable));
        tables_.back()->makeSimulation(settings_.simulation);
    }
}

// Connections and pending verifications hold copies of the pointer and see the false after the
// room has gone.
RoomServer::~RoomServer() { *alive_ = false; }

std::unique_ptr<PacketHandler> RoomServer::makeHandler() { return std::make_unique<RoomConnection>(*this, alive_); }

int32_t RoomServer::onlineCount() const { return static_cast<int32_t>(users_.size()); }

void RoomServer::stop() {
    *alive_ = false;
    // Cancelling does not recall a handler that is already queued; such a one finds the flag false
    // and returns.
    scoreTimer_.cancel();
    // Tables go before users, because a table finds its players in users_ and may be asked for
    // them while its simulation is taken down.
    tables_.clear();
    users_.clear();
}

std::unique_ptr<RoomService> makeRoomServer(RoomContext& context) {
    return std::make_unique<RoomServer>(context, RoomServerSettings{});
}

// ---- Dispatch ----

RoomServer::Verdict RoomServer::onPacket(Session& s, uint32_t& userId, uint16_t main, uint16_t sub,
                                         const unsigned char* data, int size) {
    // Until the connection has a user id, the logon is the one command it may send.
    if (userId == 0) {
        if (main == kMainLogon && sub == kSubLogon) return onLogon(s, userId, data, size);
        return Verdict::Refuse;  // nothing before the logon
    }
    // A connection can keep its id after its user has left the map, as when the room was stopped,
    // so the id is looked up for every packet.
    auto it = users_.find(userId);
    if (it == users_.end()) return Verdict::Refuse;
    User& user = it->second;
    switch (main) {
        case kMainUser:
            if (sub == kSubStandUp) {
                auto request = parseStandUp(data, size);
                return request ? onStandUp(s, user, *request) : Verdict::Refuse;
            }
            // Quick sit carries no data; a payload of any size is refused as malformed. The table
            // request below keeps the same rule.
            if (sub == kSubQuickSit) return size == 0 ? onQuickSit(s, user) : Verdict::Refuse;
            break;
        case kMainTable:
            if (sub == kSubTableRequest) return size == 0 ? onTableRequest(s, user) : Verdict::Refuse;
            if (sub == kSubSitDown) {
                auto seatWanted = parseSitDown(data, size);
                return seatWanted ? onSitDown(s, user, *seatWanted) : Verdict::Refuse;
            }
            break;
        case kMainFrame: return onFrame(s, user, sub, data, size);
        case kMainGame: {
            // Game records belong to the game of the player's table.
            if (user.state.seat.table == kNoTable) return Verdict::Accept;
            // The table index needs no check: a seat is only given out by seat(), after its range
            // was settled. The simulation's verdict is passed back as it is.
            Verdict verdict = tables_[user.state.seat.table]->simulation().onGameRecord(user.state.seat.chair, sub, data, size);
            if (verdict == Verdict::Refuse) s.log("refused: game record %u of %d bytes", static_cast<unsigned>(sub), size);
            return verdict;
        }
    }
    s.log("refused: unknown command %u/%u", static_cast<unsigned>(main), static_cast<unsigned>(sub));
    return Verdict::Refuse;
}

// ---- Logon ----

RoomServer::Verdict RoomServer::onLogon(Session& s, uint32_t& /*userId*/, const unsigned char* data, int size) {
    auto logon = parseRoomLogon(data, size);
    if (!logon) return Verdict::Refuse;
    // The verification can outlast the connection, so the callback holds the session weakly and
    // does not keep a closed one alive.
    std::weak_ptr<Session> weak = s.shared_from_this();
    const uint32_t claimed = logon->userId;
    using Verified = plaza::PlazaService::Verified;
    context_.plaza.verifyUser(
        claimed, logon->password, s.peerAddress(), s.openFlag(),
        [this, weak, claimed, alive = alive_](Verified verdict, std::optional<Account> account) {
            auto session = weak.lock();
            // By the time the answer comes the room may have stopped or the client hung up, so
            // these tests stand before any use of `this` or the session.
            if (!*alive || !session || !session->isOpen()) return;
            auto& connection = static_cast<RoomConnection&>(session->handler());
            // An Ok verdict is not enough: the account must be there and bear the id the client
            // claimed.
            if (verdict != Verified::Ok || !account || account->userId != claimed) {
                const bool busy = verdict == Verified::Busy;
                Bytes record = failure(kLogonRefusedCode, busy ? kBusyText : kBadLogonText);
                session->send(kMainLogon, kSubLogonFailure, record.data(), static_cast<int>(record.size()));
                session->logRepeated(busy ? "room logon refused, busy" : "room logon refused",
                                     "request 1/1 room logon user %u -> refused%s", claimed, busy ? ", busy" : "");
                // The close waits for the failure record to go out; a plain close could cut off
                // the text the client is to show.
                session->closeAfterSend(busy ? "room logon refused, busy" : "room logon refused");
                return;
            }
            // Reading resumes once the newcomer has the whole room.
            finishLogon(*session, connection.userId, *account);
        });
    // The answer comes later through the callback. Until sendRoster resumes the session, no
    // further packet of this connection is read, so none can arrive while the logon is half done.
    return Verdict::Pending;
}

void RoomServer::finishLogon(Session& s, uint32_t& userId, const Account& account) {
    // One connection per user: a second logon replaces the first.
    if (auto existing = users_.find(account.userId); existing != users_.end()) {
        if (auto old = existing->second.session.lock()) old->close("logged on again");
        // Erased by key and not through `existing`, since closing the old session may already have
        // led to onClosed, which takes the entry out and leaves the iterator invalid.
        users_.erase(account.userId);
    }
    User& user = users_[account.userId];
    user.account = account;
    user.session = s.shared_from_this();
    user.sessionId = s.id();
    // Counts up and is never reused, so comparing two arrivals tells who came first, even for a
    // user who logged on again under the same id.
    user.arrival = ++arrivals_;
    loadItems(user);
    // Opens the gate in onPacket for this connection; the loop below also uses it to leave out the
    // newcomer.
    userId = account.userId;
    s.markEstablished();
    s.setKeepAlive(settings_.keepAlive);

    sendTo(user, kMainLogon, kSubLogonSuccess, logonSuccess(0, 0));
    sendTo(user, kMainLogon, kSubCannonTable, cannonTable(settings_.cannonLevels));
    // A copy of the shared packet, not a reference to the cached one, which any change of the user
    // would reset. The same packet serves the newcomer and everyone else.
    const SharedPacket mine = enterPacketOf(user);
    s.sendShared(mine);
    for (auto& [id, other] : users_)
        if (id != userId)
            if (auto session = other.session.lock()) session->sendShared(mine);
    // Begins after id 0, which no user has, so the walk covers the whole map.
    sendRoster(userId, s.id(), 0);
}

void RoomServer::sendRoster(uint32_t newcomer, uint64_t sessionId, uint32_t after) {
    auto me = users_.find(newcomer);
    // Between two chunks the user may have left or been replaced. The session id tells the old
    // logon from the new one, which has a roster walk of its own.
    if (me == users_.end() || me->second.sessionId != sessionId) return;  // left, or logged on again
    auto session = me->second.session.lock();
    if (!session || !session->isOpen()) return;
    // A quarter of the queue limit at a time (the records are shared, so a slot each): the limit
    // is for a peer that does not read, not for the room's own answer, however many users it
    // names; the rest is for what the room sends meanwhile.
    const size_t chunkBytes = session->queueLimit() / 4;
    const uint64_t arrival = me->second.arrival;
    size_t queued = 0;
    // Looked up afresh by id for each chunk, so users may come and go in between: even if user
    // `after` has left, upper_bound finds the next higher id.
    auto it = users_.upper_bound(after);
    for (; it != users_.end() && queued < chunkBytes; ++it) {
        User& other = it->second;
        // The newcomer with arrival 5 is sent arrivals 1 to 4 here; arrival 6 announced itself in
        // finishLogon, and sending it again would name it twice.
        if (other.arrival >= arrival) continue;  // itself, or came later and was announced
        session->sendShared(enterPacketOf(other));
        queued += SendQueue::kSharedSlotBytes;
    }
    if (it != users_.end()) {
        // The last id looked at, sent or skipped, so the next chunk neither repeats nor misses
        // one.
        const uint32_t next = std::prev(it)->first;
        // Waits until half the chunk has drained. With a queue limit of 64 KiB a chunk is 16 KiB,
        // and the next one starts once less than 8 KiB is queued.
        session->whenQueueBelow(chunkBytes / 2, [this, newcomer, sessionId, next, alive = alive_] {
            if (*alive) sendRoster(newcomer, sessionId, next);
        });
        return;
    }
    session->send(kMainLogon, kSubLogonFinish);
    session->log("request 1/1 room logon user %u -> ok, %zu in the room", newcomer, users_.size());
    // Ends the wait that Verdict::Pending began in onLogon; without it the client's later requests
    // would never be read.
    session->resume();
}

void RoomServer::onClosed(Session& s, uint32_t userId) {
    auto it = users_.find(userId);
    // A replaced connection must not take the new one's user away: if user 7 moved from session 3
    // to session 9, the close of 3 finds 9 here and changes nothing.
    if (userId == 0 || it == users_.end() || it->second.sessionId != s.id()) return;
    User& user = it->second;
    // Before the erase, because standing up commits the open turn and looks the user up in users_
    // again.
    if (user.state.seat.table != kNoTable) standUp(user);
    PlayerState gone{{kNoTable, kNoChair}, kStatusGone};
    users_.erase(it);
    // After the erase, so the status goes only to those who remain.
    broadcast(kMainUser, kSubUserStatus, userStatus(userId, gone, 0));
}

// ---- Tables and seats ----

RoomServer::Verdict RoomServer::onTableRequest(Session& s, User& user) {
    // Both ends are inclusive: 3 tables are reported as 0 to 2. The constructor makes at least
    // one, so the subtraction cannot wrap.
    sendTo(user, kMainTable, kSubTableRange, twoWords(0, static_cast<uint16_t>(tables_.size() - 1)));
    for (auto& table : tables_) {
        for (uint16_t c = 0; c < table->chairCount(); ++c) {
            const Account* account = table->player(c);
            if (account) sendTo(user, kMainTable, kSubTablePlayer, playerSeat(*account, {table->tableId(), c}));
        }
    }
    sendTo(user, kMainTable, kSubTableFinish, {});
    s.log("request 300/15 tables -> %zu", tables_.size());
    return Verdict::Accept;
}

RoomServer::Verdict RoomServer::onSitDown(Session& s, User& user, Seat wanted) {
    // Must come first, since userAt indexes the table and the chair without a check of its own.
    // This and the refusals below return Accept: the request was well formed and has been answered
    // with a record.
    if (wanted.table >= tables_.size() || wanted.chair >= settings_.chairsPerTable) {
        refuse(s, kNoSuchSeatText, "no such seat");
        return Verdict::Accept;
    }
    // Asking for the seat already held is no error; a repeated request is accepted without a
    // record.
    if (user.state.seat.table == wanted.table && user.state.seat.chair == wanted.chair) return Verdict::Accept;
    if (user.state.status >= kStatusPlaying) {
        refuse(s, kPlayingText, "playing");
        return Verdict::Accept;
    }
    if (user.state.seat.table != kNoTable) {
        refuse(s, kAlreadySeatedText, "already seated");
        return Verdict::Accept;
    }
    if (userAt(wanted) != nullptr) {
        refuse(s, kSeatTakenText, "seat taken");
        return Verdict::Accept;
    }
    seat(user, wanted);
    s.log("request 300/13 sit down -> table %u chair %u", wanted.table, wanted.chair);
    return Verdict::Accept;
}

RoomServer::Verdict RoomServer::onQuickSit(Session& s, User& user) {
    if (user.state.status >= kStatusPlaying) {
        refuse(s, kPlayingText, "playing");
        return Verdict::Accept;
    }
    if (user.state.seat.table != kNoTable) {
        refuse(s, kAlreadySeatedText, "already seated");
        return Verdict::Accept;
    }
    // Takes the lowest free chair of the lowest table: with table 0 full and chair 0 of table 1
    // taken, the user gets table 1, chair 1.
    for (auto& table : tables_) {
        for (uint16_t c = 0; c < table->chairCount(); ++c) {
            if (table->chair(c) != 0) continue;
            seat(user, {table->tableId(), c});
            s.log("request 3/10 quick sit -> table %u chair %u", table->tableId(), c);
            return Verdict::Accept;
        }
    }
    refuse(s, kRoomFullText, "room full");
    return Verdict::Accept;
}

RoomServer::Verdict RoomServer::onStandUp(Session& s, User& user, const StandUp& request) {
    // A stand-up for a seat the user does not hold changes nothing.
    if (user.state.seat.table == kNoTable || request.seat.table != user.state.seat.table ||
        request.seat.chair != user.state.seat.chair)
        return Verdict::Accept;
    // A set force flag lets a player leave in the middle of a game; without it the status must be
    // below kStatusPlaying.
    if (request.force == 0 && user.state.status >= kStatusPlaying) {
        refuse(s, kPlayingText, "playing");
        return Verdict::Accept;
    }
    standUp(user);
    s.log("request 3/4 stand up%s", request.force ? " (forced)" : "");
    return Verdict::Accept;
}

RoomServer::Verdict RoomServer::onFrame(Session& s, User& user, uint16_t sub, const unsigned char* data, int size) {
    (void)data;
    const bool seated = user.state.seat.table != kNoTable;
    switch (sub) {
        case kSubGameOption: {
            if (size != kGameOptionSize) return Verdict::Refuse;
            if (!seated) return Verdict::Accept;
            TableSimulation& game = tables_[user.state.seat.table]->simulation();
            // The scene goes out before the status changes and before the simulation hears
            // onPlayerReady, so whatever the game sends in answer reaches a client that already
            // has its scene.
            sendTo(user, kMainFrame, kSubGameStatus, gameStatus(game.gameStatus(), false));
            sendTo(user, kMainFrame, kSubGameScene, game.sceneFor(user.state.seat.chair));
            setStatus(user, kStatusPlaying);
            game.onPlayerReady(user.state.seat.chair);
            s.log("request 100/1 game option -> scene");
            return Verdict::Accept;
        }
        case kSubUserReady:
            // Only a step up from seated: a ready record from someone already playing must not
            // throw the status back.
            if (seated && user.state.status == kStatusSeated) setStatus(user, kStatusReady);
            return Verdict::Accept;
        case kSubLookonConfig: return size == kLookonConfigSize ? Verdict::Accept : Verdict::Refuse;
        default: return Verdict::Accept;
    }
}

void RoomServer::refuse(Session& s, const char* message, const char* why) {
    Bytes record = failure(kRequestRefusedCode, message);
    s.send(kMainUser, kSubRequestFailure, record.data(), static_cast<int>(record.size()));
    s.log("request refused: %s", why);
}

void RoomServer::seat(User& user, Seat where) {
    // The chair, the seat and the status are all set before anything is sent, and the simulation
    // is told last, so its host calls already find the player.
    tables_[where.table]->chair(where.chair) = user.account.userId;
    user.state.seat = where;
    user.state.status = kStatusSeated;
    user.enterPacket.reset();
    broadcast(kMainUser, kSubUserStatus, userStatus(user.account.userId, user.state, sceneOf(user)));
    broadcast(kMainTable, kSubTableEnter, playerSeat(user.account, where));
    tables_[where.table]->simulation().onPlayerSit(where.chair);
}

void RoomServer::standUp(User& user) {
    // Copied, because the seat is cleared below while the simulation and the leave record still
    // need the old numbers.
    const Seat was = user.state.seat;
    // The last score the player hears of this seat is what the store holds.
    context_.money.commit();
    // The commit ran onTurnEnded, which noted the score; it is sent now instead of waiting for the
    // timer.
    sendScoreNow(user.account.userId);
    // Emptied before onPlayerLeave, so from then on the host finds nobody on this chair; all money
    // has to be settled by the commit above.
    tables_[was.table]->chair(was.chair) = 0;
    user.state.seat = {};
    user.state.status = kStatusFree;
    user.enterPacket.reset();
    tables_[was.table]->simulation().onPlayerLeave(was.chair);
    broadcast(kMainUser, kSubUserStatus, userStatus(user.account.userId, user.state, 0));
    broadcast(kMainTable, kSubTableLeave, twoWords(was.table, was.chair));
}

// Built on first need and kept until a change resets it, so one packet can serve many newcomers.
// Code that changes the account, the state or the items must reset it, or newcomers get old data.
const SharedPacket& RoomServer::enterPacketOf(User& user) {
    if (!user.enterPacket) {
        const Bytes record = userEnter(user.account, user.state, user.items);
        user.enterPacket = Session::buildPacket(kMainUser, kSubUserEnter, record.data(), static_cast<int>(record.size()));
    }
    return user.enterPacket;
}

void RoomServer::setStatus(User& user, uint8_t status) {
    user.state.status = status;
    user.enterPacket.reset();
    broadcast(kMainUser, kSubUserStatus, userStatus(user.account.userId, user.state, sceneOf(user)));
}

uint32_t RoomServer::sceneOf(const User& user) const {
    const uint16_t table = user.state.seat.table;
    // The size comparison also covers a user without a table, whose table number is no valid
    // index.
    return table < tables_.size() ? tables_[table]->simulation().sceneId() : 0;
}

RoomServer::User* RoomServer::userAt(Seat where) {
    // The seat must already be checked against the table and chair counts.
    uint32_t id = tables_[where.table]->chair(where.chair);
    auto it = id ? users_.find(id) : users_.end();
    return it == users_.end() ? nullptr : &it->second;
}

// ---- Sending and money ----

void RoomServer::sendTo(User& user, uint16_t main, uint16_t sub, const Bytes& payload) {
    if (auto s = user.session.lock()) s->send(main, sub, payload.data(), static_cast<int>(payload.size()));
}

// The default `except` of 0 leaves nobody out, as no user has the id 0.
void RoomServer::broadcast(uint16_t main, uint16_t sub, const Bytes& payload, uint32_t except) {
    // Built and enciphered once for the whole room.
    const SharedPacket packet = Session::buildPacket(main, sub, payload.data(), static_cast<int>(payload.size()));
    for (auto& [id, user] : users_) {
        if (id == except) continue;
        if (auto s = user.session.lock()) s->sendShared(packet);
    }
}

bool RoomServer::moveMoney(Table& table, uint32_t userId, int64_t gold, int64_t diamond, const char* reason,
                           int64_t phoneBill) {
    auto it = users_.find(userId);
    if (it == users_.end()) return false;
    MoneyLedger::Balance balance;
    if (!context_.money.change(userId, {gold, diamond, phoneBill}, reason, &table, balance)) {
        // The store judged by its own totals: somebody else moved them meanwhile, or it failed.
        reload(userId);
        return false;
    }
    Account& account = it->second.account;
    // The ledger's totals are copied, not the deltas added, so the cache cannot drift from the
    // store when something else moved the same account.
    account.gold = balance.gold;
    account.diamond = balance.diamond;
    account.phoneBill = static_cast<uint32_t>(balance.phoneBill);
    it->second.enterPacket.reset();  // newcomers are sent the new score
    return true;
}

void RoomServer::reload(uint32_t userId) {
    auto it = users_.find(userId);
    if (it == users_.end()) return;
    // If the store gives no account, the cached one stays; the items are loaded again either way.
    if (auto stored = context_.plaza.accounts().findByUserId(userId)) {
        it->second.account = *stored;
        it->second.enterPacket.reset();
    }
    loadItems(it->second);
}

void RoomServer::loadItems(User& user) {
    user.items.clear();
    for (const ItemStore::Stock& stock : context_.money.items(user.account.userId))
        user.items.push_back({stock.itemId, stock.count});
    user.enterPacket.reset();
}

// Only the id is kept and the record is built when it is sent. With an interval of 1000 ms, wins
// at 0, 300 and 900 ms give one record at about 1000 ms with the total of all three.
void RoomServer::noteScore(uint32_t userId) {
    if (std::find(pendingScores_.begin(), pendingScores_.end(), userId) == pendingScores_.end())
        pendingScores_.push_back(userId);
    if (settings_.scoreInterval.count() <= 0) {
        flushScores();
        return;
    }
    // An armed timer is not set again; restarting it at every change would put the scores off for
    // as long as the game keeps paying.
    if (scoreTimerArmed_) return;
    scoreTimerArmed_ = true;
    scoreTimer_.expires_after(settings_.scoreInterval);
    scoreTimer_.async_wait([this, alive = std::weak_ptr<bool>(alive_)](const std::error_code& error) {
        auto live = alive.lock();
        if (error || !live || !*live) return;
        // Cleared before the flush, so that a score noted from then on arms the timer anew.
        scoreTimerArmed_ = false;
        flushScores();
    });
}

// A client takes a score record only about itself (or about and for a room's masters, which
// these rooms have none of: every user's master order is 0), so each user's goes to that user:
// sent to the whole room it made every second cost the room its users squared.
void RoomServer::sendScore(User& user) { sendTo(user, kMainUser, kSubUserScore, userScore(user.account)); }

void RoomServer::flushScores() {
    std::vector<uint32_t> pending;
    // Taken out before sending, so the list is already empty for scores noted meanwhile. Users who
    // left since are skipped.
    pending.swap(pendingScores_);
    for (uint32_t userId : pending) {
        auto it = users_.find(userId);
        if (it != users_.end()) sendScore(it->second);
    }
}

void RoomServer::sendScoreNow(uint32_t userId) {
    auto pending = std::find(pendingScores_.begin(), pendingScores_.end(), userId);
    // Nothing pending means the client already has its latest score. Taking the id out also keeps
    // the timer from sending the same score again.
    if (pending == pendingScores_.end()) return;
    pendingScores_.erase(pending);
    auto it = users_.find(userId);
    if (it != users_.end()) sendScore(it->second);
}

}  // namespace kelp::server::room
