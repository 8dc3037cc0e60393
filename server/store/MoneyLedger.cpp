/*
 * Gathers the writes of one event loop turn into a single transaction. The first write opens it
 * and posts a task that commits it; later writes join it and add their listener. A refusal leaves
 * the turn intact, while a failure that sets broken_ turns the commit into a rollback of the whole
 * turn. Listeners hear the outcome only after the turn is closed, so they may start the next one.
 */
#include "server/store/MoneyLedger.h"

#include "server/core/ServerLog.h"

#include <asio/post.hpp>

#include <algorithm>

namespace kelp::server {

MoneyLedger::MoneyLedger(AccountStore& accounts, asio::io_context& loop, std::function<int64_t()> now,
                         ServerLog& log)
    : accounts_(accounts), db_(accounts.database()), weapons_(db_), loop_(loop), now_(std::move(now)), log_(log),
      items_(db_) {
    // Lets the database end the open turn before another transaction starts; the callback holds
    // `this`, so the destructor has to take it back.
    db_.setOpenTransactionCloser([this] { commit(); });
}

MoneyLedger::~MoneyLedger() {
    *alive_ = false;
    // Cleared before the commit, so no listener is called during destruction.
    listeners_.clear();
    commit();
    db_.setOpenTransactionCloser(nullptr);
}

// Opens a turn if none is open and signs the listener up, once however many changes it makes. The
// listener joins before the write is tried, so it is told of the end even if its change was
// refused; null means nobody is told. The posted task does nothing if the turn was already ended,
// or ends a newer turn that opened meanwhile.
bool MoneyLedger::begin(Listener* listener) {
    if (!open_) {
        // In SQLite this takes the write lock at once, so a busy database shows here and not in
        // the middle of the turn.
        if (!db_.exec("BEGIN IMMEDIATE")) {
            log_.linef("money: cannot begin a turn: %s", db_.lastError().c_str());
            return false;
        }
        open_ = true;
        broken_ = false;
        writes_ = 0;
        // Behind every handler the loop has ready now: their changes join this turn.
        asio::post(loop_, [this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) commit();
        });
    }
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
    return true;
}

bool MoneyLedger::change(uint32_t userId, const AccountStore::MoneyChange& change, const char* reason,
                         Listener* listener, Balance& balance) {
    if (!begin(listener)) return false;
    switch (accounts_.changeMoneyInTransaction(userId, change, reason, now_(), balance)) {
        case AccountStore::Changed::Done: ++writes_; return true;
        case AccountStore::Changed::Refused: return false;
        case AccountStore::Changed::Failed: break;
    }
    // Only a failed write gets here; a refusal returned above and leaves the turn's other changes
    // to be committed.
    broken_ = true;
    return false;
}

// A false result doesn't set broken_, so it does not by itself make commit roll back the turn's
// money changes.
bool MoneyLedger::saveProgress(uint32_t userId, uint32_t level, int64_t experience, Listener* listener) {
    if (!begin(listener)) return false;
    if (accounts_.setProgress(userId, level, experience)) {
        ++writes_;
        return true;
    }
    return false;
}

bool MoneyLedger::saveCannonType(uint32_t userId, uint32_t cannonType, Listener* listener) {
    if (!begin(listener)) return false;
    if (accounts_.setCannonType(userId, cannonType)) {
        ++writes_;
        return true;
    }
    return false;
}

bool MoneyLedger::record(const std::function<bool()>& write, Listener* listener) {
    if (!begin(listener)) return false;
    if (write()) {
        ++writes_;
        return true;
    }
    // Any false from `write` undoes the whole turn, so it must not be used for a mere refusal.
    broken_ = true;
    return false;
}

bool MoneyLedger::saveGuideStage(uint32_t userId, uint32_t stage, Listener* listener) {
    if (!begin(listener)) return false;
    if (!accounts_.setGuideStage(userId, stage)) return false;
    ++writes_;
    return true;
}

bool MoneyLedger::changeItem(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason, Listener* listener,
                             int64_t& count) {
    if (!begin(listener)) return false;
    const int64_t owned = items_.count(userId, itemId);
    // Owning 3, a delta of -5 is refused with `count` 3, and -2 leaves `count` 1. If the write
    // itself fails, `count` is not set.
    if (owned + delta < 0) {
        count = owned;
        return false;
    }
    if (!items_.changeInTransaction(userId, itemId, delta, reason, now_())) {
        broken_ = true;
        return false;
    }
    ++writes_;
    count = owned + delta;
    return true;
}

AccountStore::Changed MoneyLedger::saveMaxCannonMultiple(uint32_t userId, uint32_t from, uint32_t to,
                                                         Listener* listener) {
    if (!begin(listener)) return AccountStore::Changed::Failed;
    const AccountStore::Changed changed = accounts_.setMaxCannonMultiple(userId, from, to);
    if (changed == AccountStore::Changed::Done) ++writes_;
    if (changed == AccountStore::Changed::Failed) broken_ = true;
    return changed;
}

WeaponStore::Added MoneyLedger::addWeapon(uint32_t userId, uint32_t weaponId, Listener* listener) {
    if (!begin(listener)) return WeaponStore::Added::Failed;
    const WeaponStore::Added added = weapons_.add(userId, weaponId);
    // Owned neither counts as a write nor breaks the turn.
    if (added == WeaponStore::Added::New) ++writes_;
    if (added == WeaponStore::Added::Failed) broken_ = true;
    return added;
}

bool MoneyLedger::removeWeapon(uint32_t userId, uint32_t weaponId, Listener* listener) {
    if (!begin(listener)) return false;
    if (weapons_.remove(userId, weaponId)) {
        ++writes_;
        return true;
    }
    broken_ = true;
    return false;
}

void MoneyLedger::forget(Listener* listener) {
    std::erase(listeners_, listener);
    // The entry is nulled, not erased, because commit may be walking this list by index.
    if (telling_) std::replace(telling_->begin(), telling_->end(), listener, static_cast<Listener*>(nullptr));
}

void MoneyLedger::commit() {
    // ending_ keeps a commit reached from within this one from ending the turn twice.
    if (!open_ || ending_) return;
    ending_ = true;
    bool committed = !broken_ && db_.exec("COMMIT");
    if (!committed) {
        log_.linef("money: a turn of %llu writes is rolled back: %s", static_cast<unsigned long long>(writes_),
                   broken_ ? "a write failed" : db_.lastError().c_str());
        db_.exec("ROLLBACK");
        ++stats_.failedTurns;
    } else {
        ++stats_.turns;
        stats_.changes += writes_;
        stats_.largestTurn = std::max(stats_.largestTurn, writes_);
    }
    // Closed before anyone is told, so that a listener's change opens a new turn instead of
    // joining the ended one.
    open_ = false;
    ending_ = false;
    // A listener may change money again while it is told: that opens the next turn.
    std::vector<Listener*> told;
    // Leaves listeners_ empty to collect those of a turn opened during the telling.
    told.swap(listeners_);
    // A listener can cause a nested commit; the outer list is put back when the inner telling is
    // done.
    std::vector<Listener*>* outer = telling_;
    telling_ = &told;
    for (size_t i = 0; i < told.size(); ++i)
        if (told[i]) told[i]->onTurnEnded(committed);
    telling_ = outer;
    if (listeners_.empty()) {  // keeps the list's room for the next turn
        told.clear();
        listeners_.swap(told);
    }
}

}  // namespace kelp::server
