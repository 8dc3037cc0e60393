/*
 * Drives the fishing-table list and the loading scene that carries it, by calling the same
 * handlers that network messages would and then reading the nodes on screen. A list is told its
 * range of tables, then gets its players, and is drawn when the information is finished; later
 * arrivals and departures redraw it directly. Further tests cover the player cards opened by
 * tapping a face, the search by shown number, and the time-out that warns when no table list
 * appears.
 */
#include "tests/view/ViewTestSupport.h"

#include "engine/ui/TableView.h"
#include "view/table/InfoBox.h"
#include "view/table/LoadingLayer.h"
#include "view/table/LoadingScene.h"
#include "view/table/TableNode.h"

#include <cstring>

namespace {

// The record starts zeroed and the copy stops one byte short of the field, so a name that is too
// long is cut but still terminated.
playerInfo_t player(uint16_t table, uint16_t chair, const char* nick, uint32_t gameId, uint16_t face = 3) {
    playerInfo_t p{};
    p.wTableID = table;
    p.wChairID = chair;
    p.wFaceID = face;
    std::strncpy(p.szNickName, nick, sizeof p.szNickName - 1);
    p.dwGameID = gameId;
    return p;
}

class TableListTest : public viewtest::ViewFixture {
protected:
    // Both ends of the range count: list(0, 9) makes ten tables. Players have to be added after
    // this and before onTableInfoFinished() for the first drawing to include them.
    TableNode* list(int first, int last) {
        TableNode* node = TableNode::create();
        node->setPosition(640, 360);
        scene->addChild(node, 5);
        node->onTableNumInfo(first, last);
        return node;
    }
    // The tables shown in each row.
    std::vector<int> rows(TableNode* node) {
        std::vector<int> counts;
        for (engine::TableViewCell* cell : node->tableView()->getShownCells())
            counts.push_back(static_cast<int>(cell->getChildrenCount()));
        return counts;
    }
    // Tables stand four to a row, so table 9 is row 2, slot 1. The tag is a kind plus the chair
    // number, and the result is null when that chair shows the other kind of button. The slot
    // itself must hold a table.
    engine::Button* chairButton(TableNode* node, std::size_t row, int slot, int tag) {
        engine::TableViewCell* cell = node->tableView()->cellAtIndex(row);
        return cell ? cell->getChildByTag(slot)->getChildByTag<engine::Button>(tag) : nullptr;
    }
    // Counts the real card nodes by type. Tests compare this with openCards(), the list's own
    // record, because both must empty together.
    int cards(TableNode* node) {
        int n = 0;
        for (engine::Node* child : node->getChildren()) n += dynamic_cast<InfoBox*>(child) != nullptr;
        return n;
    }
};

TEST_F(TableListTest, TenTablesMakeThreeRowsOfFourFourAndTwo) {
    TableNode* node = list(0, 9);
    node->onTableInfoFinished();
    // Ten tables at four to a row round up to three rows.
    EXPECT_EQ(node->numberOfCells(node->tableView()), 3u);
    EXPECT_EQ(rows(node), (std::vector<int>{4, 4, 2}));
    EXPECT_NE(chairButton(node, 2, 1, TableNode::kEmptyChairTag + 3), nullptr) << "table 9, chair 3 is free";
}

TEST_F(TableListTest, PlayersSitAndLeaveAndUnknownTablesAreDropped) {
    TableNode* node = list(0, 3);
    node->onPlayerInfo(player(1, 2, "鲨鱼", 100002));
    node->onPlayerInfo(player(7, 0, "nowhere", 1));   // no such table
    node->onPlayerInfo(player(1, 4, "no chair", 1));  // no such chair
    node->onTableInfoFinished();
    ASSERT_NE(node->chairsOf(1), nullptr);
    // The two rejected records came after this one and must not have disturbed it.
    EXPECT_EQ((*node->chairsOf(1))[2].dwGameID, 100002u);
    EXPECT_EQ(node->chairsOf(7), nullptr);
    EXPECT_NE(chairButton(node, 0, 1, TableNode::kFaceTag + 2), nullptr);
    // A chair has either a face or an empty-chair button, so the face must have replaced the old
    // one.
    EXPECT_EQ(chairButton(node, 0, 1, TableNode::kEmptyChairTag + 2), nullptr);

    node->onPlayerEnter(player(0, 1, "海豚", 100003));
    EXPECT_NE(chairButton(node, 0, 0, TableNode::kFaceTag + 1), nullptr);
    node->onPlayerLeave(1, 2);
    // A freed chair is marked by its chair number alone; the table number stays, so the record
    // still belongs to table 1.
    EXPECT_EQ((*node->chairsOf(1))[2].wChairID, TableNode::kEmptyChair);
    EXPECT_EQ((*node->chairsOf(1))[2].wTableID, 1);
    EXPECT_NE(chairButton(node, 0, 1, TableNode::kEmptyChairTag + 2), nullptr);
    node->onPlayerLeave(3, 0);  // nobody sat there: only the view is redrawn
    EXPECT_EQ(rows(node), (std::vector<int>{4}));
}

TEST_F(TableListTest, AFaceShowsOneCardAtATimeForSixSecondsAndScrollingClearsThem) {
    TableNode* node = list(0, 11);
    node->onPlayerInfo(player(0, 0, "甲", 11));
    node->onPlayerInfo(player(1, 1, "乙", 12));
    node->onTableInfoFinished();
    ticks(1);
    engine::Button* first = chairButton(node, 0, 0, TableNode::kFaceTag + 0);
    engine::Button* second = chairButton(node, 0, 1, TableNode::kFaceTag + 1);
    tap(first);
    tap(first);
    // The second tap on the same face must not stack another card on the first.
    EXPECT_EQ(cards(node), 1);
    EXPECT_EQ(node->openCards(), (std::vector<int>{0}));
    seconds(6.1f);
    EXPECT_EQ(cards(node), 0);
    EXPECT_TRUE(node->openCards().empty());
    tap(first);
    tap(second);
    // An open card is recorded as table * 1000 + chair, so table 1, chair 1 gives 1001. Cards of
    // different faces may be open together.
    EXPECT_EQ(node->openCards(), (std::vector<int>{0, 1001}));
    // A drag on the list scrolls it.
    down({640, 300});
    // The finger moves 120 up in steps of 10 with a frame after each, so the list sees a gradual
    // drag and not a tap.
    for (int y = 310; y <= 420; y += 10) {
        move({640, static_cast<float>(y)});
        ticks(1);
    }
    up({640, 420});
    EXPECT_EQ(cards(node), 0);
    EXPECT_TRUE(node->openCards().empty());
}

TEST_F(TableListTest, SearchingTurnsTheShownNumberBackIntoTheTableId) {
    TableNode* node = list(0, 20);
    node->onTableInfoFinished();
    EXPECT_EQ(TableNode::shownNumber(5), 255);
    node->onSearchTable("255");
    // One shown number can belong to several tables: 5 and 15 are both shown as 255, and the
    // search has to return both.
    EXPECT_EQ(node->displayedTables(), (std::vector<unsigned>{5, 15}));
    node->onSearchTable("999");
    EXPECT_TRUE(node->displayedTables().empty());
    EXPECT_EQ(toastText(), text("no_search_table_result"));
    // An empty field lists every table again.
    node->searchField()->setText("");
    node->editBoxReturn(node->searchField());
    EXPECT_EQ(node->displayedTables().size(), 21u);
}

TEST_F(TableListTest, TheLoadingSceneWarnsAt58SecondsUnlessTheTableListIsShown) {
    // Set before the scene is created, because the game type decides whether it gets a table list
    // at all.
    DF::shared()->gameType = GAME_TYPE_FISHING;
    LoadingScene* loading = LoadingScene::create();
    show(loading);
    ASSERT_NE(loading->tableNode(), nullptr);
    EXPECT_FALSE(loading->tableNode()->isVisible());
    loading->setProgress(0.5f);
    EXPECT_FLOAT_EQ(loading->loadingLayer()->getPercentage(), 50.0f);
    EXPECT_FALSE(loading->loadingLayer()->tip().empty());
    // 57.9 s and then 0.2 s more put the two checks on either side of the 58 s limit.
    seconds(57.9f);
    EXPECT_EQ(onTop<TipBox>(), nullptr);
    seconds(0.2f);
    EXPECT_EQ(toastText(), text("refresh_room_list_failed"));

    LoadingScene* table = LoadingScene::create();
    show(table);
    table->onShowTable(true);
    EXPECT_TRUE(table->tableNode()->isVisible());
    EXPECT_FALSE(table->loadingLayer()->isVisible());
    // Well past 58 s, so a time-out that was still running would have shown its box by now.
    seconds(61.0f);
    EXPECT_EQ(onTop<TipBox>(), nullptr) << "the time-outs end when the list is shown";

    DF::shared()->gameType = GAME_TYPE_MATCH;
    LoadingScene* match = LoadingScene::create();
    show(match);
    EXPECT_EQ(match->tableNode(), nullptr) << "no table choice in a match";
}

}  // namespace
