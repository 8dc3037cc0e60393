// The two user managers: what they report and when, the pool, seats and watchers.
#include "RoomTestSupport.h"
#include "room/CGameUserManager.h"
#include "room/CPlazaUserManager.h"

using namespace roomtest;

namespace {

// The managers are tested alone, with a sink that turns each callback into a line of text, so
// order and content can be compared in one go. Items are handed out as pointers that stay owned by
// the manager: deleting a user reports it, clears the record and returns the item to a pool for
// the next user. A kept pointer can therefore come to mean somebody else, and several checks
// depend on that.
struct ManagerSink : IUserManagerSink {
    std::vector<std::string> calls;
    std::string nickAtDelete;
    void OnUserItemAcitve(IClientUserItem* u) override { calls.push_back(std::string("active ") + u->GetNickName()); }
    void OnUserItemDelete(IClientUserItem* u) override {
        // The name is copied during the callback, because the manager clears the record once the
        // callback returns.
        nickAtDelete = u->GetNickName();
        calls.push_back("delete");
    }
    void OnUserFaceUpdate(IClientUserItem*) override { calls.push_back("face"); }
    // The second argument holds the values from before the update; the new ones are already in the
    // item.
    void OnUserItemUpdate(IClientUserItem*, const tagUserScore& p) override {
        calls.push_back("score was " + std::to_string(p.lScore));
    }
    void OnUserItemUpdate(IClientUserItem*, const tagUserStatus& p) override {
        calls.push_back("status was " + std::to_string(p.wTableID));
    }
    void OnUserItemUpdate(IClientUserItem*, const tagUserAttrib& p) override {
        calls.push_back("attrib was " + std::to_string(p.cbCompanion));
    }
};

const tagCustomFaceInfo kNoFace{};

}  // namespace

TEST(PlazaUserManager, DeleteReportsWithTheRecordThenClearsIt) {
    CPlazaUserManager manager;
    ManagerSink sink;
    manager.SetUserManagerSink(&sink);
    IClientUserItem* a = manager.ActiveUserItem(user(1, "a", 3, 2), kNoFace);
    manager.ActiveUserItem(user(2, "b"), kNoFace);

    CClientUserItem stranger;
    // Deletion looks the pointer up among the active users, so an unknown item is refused without
    // a report.
    EXPECT_FALSE(manager.DeleteUserItem(&stranger));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"active a", "active b"}));

    ASSERT_TRUE(manager.DeleteUserItem(a));
    EXPECT_EQ(sink.nickAtDelete, "a");
    // A cleared record has zero for table and chair, not the invalid markers that a newly built
    // item starts with.
    EXPECT_EQ(a->GetTableID(), 0);
    EXPECT_EQ(a->GetChairID(), 0);
    EXPECT_EQ(a->GetUserID(), 0u);
    // The list closes the gap, so user 2 moves from index 1 to 0. A loop that deletes by index has
    // to allow for this.
    EXPECT_EQ(manager.EnumUserItem(0)->GetUserID(), 2u);
    // The pointer may still be passed in because the item rests in the pool, but it is no longer
    // active.
    EXPECT_FALSE(manager.DeleteUserItem(a)) << "already gone";

    // The pool gives the last released item back first.
    EXPECT_EQ(manager.ActiveUserItem(user(3, "c"), kNoFace), a);
    EXPECT_EQ(a->GetUserID(), 3u);
}

TEST(PlazaUserManager, UpdatesReportThePreviousValues) {
    CPlazaUserManager manager;
    ManagerSink sink;
    manager.SetUserManagerSink(&sink);
    tagUserInfo info = user(1, "a");
    info.lDiamond = 77;
    IClientUserItem* a = manager.ActiveUserItem(info, kNoFace);
    sink.calls.clear();

    tagUserScore score = scoreOf(info);
    score.lScore = 5000;
    manager.UpdateUserItemScore(a, &score);
    tagUserStatus seat{4, 1, US_SIT};
    manager.UpdateUserItemStatus(a, &seat);
    tagUserAttrib companion{1};
    manager.UpdateUserItemAttrib(a, &companion);
    // 65535 is INVALID_TABLE: the user had no table before this update.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"score was 1000", "status was 65535", "attrib was 0"}));
    EXPECT_EQ(a->GetUserScore(), 5000);
    EXPECT_EQ(a->GetUserDiamond(), 77) << "the score record does not carry diamonds";
    EXPECT_EQ(a->GetTableID(), 4);
    EXPECT_EQ(a->GetImportOrder(), 1000);
}

TEST(PlazaUserManager, ResetEmptiesSilently) {
    CPlazaUserManager manager;
    ManagerSink sink;
    manager.SetUserManagerSink(&sink);
    manager.ActiveUserItem(user(1, "a"), kNoFace);
    manager.ActiveUserItem(user(2, "b"), kNoFace);
    sink.calls.clear();
    manager.ResetUserItem();
    // A reset sends no delete reports, so whoever keeps pointers to the items has to drop them
    // without being told.
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(manager.GetActiveUserCount(), 0u);
    EXPECT_EQ(manager.SearchUserByUserID(1), nullptr);
    EXPECT_EQ(manager.SearchUserByNickName("b"), nullptr);
}

TEST(GameUserManager, SeatsByChairAndWatchersApart) {
    CGameUserManager manager;
    ManagerSink sink;
    manager.SetUserManagerSink(&sink);
    // Seats are stored by chair number and 100 lies outside them, so the user is neither added nor
    // reported.
    EXPECT_EQ(manager.ActiveUserItem(user(1, "far", 0, 100, US_SIT), kNoFace, 0, ""), nullptr);
    EXPECT_TRUE(sink.calls.empty());

    IClientUserItem* seated = manager.ActiveUserItem(user(2, "twin", 0, 2, US_PLAYING), kNoFace, 1, "note");
    // Chair 500 would be refused for a seated user, but the look-on status sends this one to the
    // watchers' list. A null note is accepted as well.
    IClientUserItem* watcher = manager.ActiveUserItem(user(3, "twin", 0, 500, US_LOOKON), kNoFace, 0, nullptr);
    ASSERT_NE(watcher, nullptr) << "a watcher takes no seat, whatever its chair";
    EXPECT_EQ(manager.GetTableUserItem(2), seated);
    EXPECT_EQ(manager.EnumLookonUserItem(0), watcher);
    EXPECT_STREQ(seated->GetUserNoteInfo(), "note");
    // Seats are searched before the watchers.
    EXPECT_EQ(manager.SearchUserByNickName("twin"), seated);
    // The search goes on to the watchers when no seat matches.
    EXPECT_EQ(manager.SearchUserByGameID(50003), watcher);

    // Deleting takes a user out of whichever place holds it, the watchers' list here and the seat
    // below.
    ASSERT_TRUE(manager.DeleteUserItem(watcher));
    EXPECT_EQ(manager.EnumLookonUserItem(0), nullptr);
    ASSERT_TRUE(manager.DeleteUserItem(seated));
    EXPECT_EQ(manager.GetTableUserItem(2), nullptr);
    EXPECT_FALSE(manager.DeleteUserItem(seated));
}

TEST(ClientUserItem, RatesWithoutGamesAreZero) {
    CClientUserItem item;
    // With no games played the total is zero, so the rate must be returned without dividing by it.
    EXPECT_EQ(item.GetUserWinRate(), 0.0f);
    EXPECT_EQ(item.GetTableID(), INVALID_TABLE);
    item.GetUserInfo()->dwWinCount = 1;
    item.GetUserInfo()->dwLostCount = 3;
    // Rates are percentages of all games: 1 win and 3 losses give 1 / 4 = 25 and 3 / 4 = 75.
    EXPECT_FLOAT_EQ(item.GetUserWinRate(), 25.0f);
    EXPECT_FLOAT_EQ(item.GetUserLostRate(), 75.0f);
}
