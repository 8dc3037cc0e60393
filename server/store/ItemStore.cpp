#include "server/store/ItemStore.h"

namespace kelp::server {

ItemStore::ItemStore(Database& db)
    : db_(db),
      list_(db.prepare("SELECT item_id, count FROM items WHERE user_id = ?1 AND count > 0 ORDER BY item_id")),
      count_(db.prepare("SELECT count FROM items WHERE user_id = ?1 AND item_id = ?2")),
      add_(db.prepare(
          "INSERT INTO items(user_id, item_id, count) VALUES(?1, ?2, ?3) "
          "ON CONFLICT(user_id, item_id) DO UPDATE SET count = count + excluded.count")),
      take_(db.prepare(
          "UPDATE items SET count = count - ?3 WHERE user_id = ?1 AND item_id = ?2 AND count >= ?3")),
      log_(db.prepare(
          "INSERT INTO item_log(user_id, item_id, change, reason, at) VALUES(?1, ?2, ?3, ?4, ?5)")) {}

bool ItemStore::ready() const {
    return list_.valid() && count_.valid() && add_.valid() && take_.valid() && log_.valid();
}

std::vector<ItemStore::Stock> ItemStore::list(uint32_t userId) {
    std::vector<Stock> stock;
    list_.bind(1, int64_t{userId});
    while (list_.step() == Statement::Step::Row)
        stock.push_back({static_cast<uint32_t>(list_.columnInt(0)), list_.columnInt(1)});
    list_.reset();
    return stock;
}

int64_t ItemStore::count(uint32_t userId, uint32_t itemId) {
    count_.bind(1, int64_t{userId}).bind(2, int64_t{itemId});
    int64_t n = count_.step() == Statement::Step::Row ? count_.columnInt(0) : 0;
    count_.reset();
    return n;
}

bool ItemStore::changeInTransaction(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason,
                                    int64_t now) {
    if (delta == 0) return true;
    if (delta > 0) {
        add_.bind(1, int64_t{userId}).bind(2, int64_t{itemId}).bind(3, delta);
        if (!add_.run()) return false;
    } else {
        take_.bind(1, int64_t{userId}).bind(2, int64_t{itemId}).bind(3, -delta);
        if (!take_.run() || db_.changes() != 1) return false;
    }
    log_.bind(1, int64_t{userId})
        .bind(2, int64_t{itemId})
        .bind(3, delta)
        .bind(4, std::string_view(reason))
        .bind(5, now);
    return log_.run();
}

bool ItemStore::change(uint32_t userId, uint32_t itemId, int64_t delta, const char* reason, int64_t now) {
    return db_.transaction([&] { return changeInTransaction(userId, itemId, delta, reason, now); });
}

ItemStore::Gift ItemStore::give(uint32_t fromUserId, uint32_t toUserId, uint32_t itemId, int64_t count,
                                int64_t now, int64_t* remaining) {
    if (count <= 0) return Gift::Failed;
    Gift outcome = Gift::Failed;
    bool committed = db_.transaction([&] {
        if (!changeInTransaction(fromUserId, itemId, -count, "gift_out", now)) {
            outcome = Gift::NotEnough;
            return false;
        }
        return changeInTransaction(toUserId, itemId, count, "gift_in", now);
    });
    if (remaining) *remaining = this->count(fromUserId, itemId);
    return committed ? Gift::Given : outcome;
}

}  // namespace kelp::server
