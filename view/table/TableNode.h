// TableNode: the table list of a fishing room where the player picks a chair. It holds every
// table of the room with its four chairs (filled from the room session's table records), shows
// four tables a row with the seated players' faces, seats the player on a tapped empty chair,
// shows a player's card for a tapped face, and finds tables by their number. Each table shows its
// number as table id + 250; the search takes that number back to the id and lists every table
// whose id contains it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "room/IServerItem.h"
#include "view/common/ScreenSheets.h"
#include "view/table/InfoBox.h"
#include "view/ui/BackKeyHandler.h"

#include <array>
#include <map>
#include <vector>

namespace engine {
class Button;
}

class TableNode : public engine::Node,
                  public ITableSink,
                  public IInfoBox,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public engine::EditBoxDelegate,
                  public BackKeyHandler {
public:
    using Chairs = std::array<playerInfo_t, 4>;
    static constexpr uint16_t kEmptyChair = 0xFFFF;
    static constexpr int kTablesPerRow = 4;
    static constexpr int kEmptyChairTag = 20;
    static constexpr int kFaceTag = 40;
    static constexpr int kSearchTag = 0;
    static constexpr int kReturnTag = -2;
    static constexpr int kTableViewZ = 15;
    static constexpr int kInfoBoxZ = 50;
    static constexpr int kShownNumberOffset = 250;
    static constexpr float kRowWidth = 1000;
    static constexpr float kRowHeight = 280;

    static TableNode* create();
    bool init() override;
    ~TableNode() override;

    // ---- ITableSink ----
    void onTableNumInfo(int first, int last) override;
    void onPlayerInfo(playerInfo_t info) override;
    void onTableInfoFinished() override;
    void onPlayerEnter(playerInfo_t info) override;
    void onPlayerLeave(uint16_t table, uint16_t chair) override;
    // ---- IInfoBox ----
    void onInfoBoxFadeEnd(int tag) override;
    // ---- the table view ----
    std::size_t numberOfCells(engine::TableView* table) override;
    engine::Size cellSize(engine::TableView* table) override;
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
    void cellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView* view) override;
    // ---- the search field ----
    void editBoxReturn(engine::EditBox* box) override;
    bool handleBackKey() override;

    void onSearchTable(const std::string& text);
    // Shown with the list, the list hears the back key; it stops when hidden.
    void setVisible(bool visible) override;
    void onExit() override;
    // The launcher made the list the session's table sink: the session forgets it when it goes.
    void setIsSessionSink(bool sink) { sessionSink_ = sink; }

    static int shownNumber(uint16_t tableId) { return tableId + kShownNumberOffset; }

    const std::vector<unsigned>& displayedTables() const { return displayed_; }
    const Chairs* chairsOf(unsigned table) const;
    const std::vector<int>& openCards() const { return cards_; }
    engine::TableView* tableView() const { return view_; }
    engine::EditBox* searchField() const;

private:
    void onBtnClick(engine::Button* button, engine::TouchEventType type);
    void onClickChair(engine::Button* button);
    void onCreatInfoBox(engine::Button* button);
    void removeAllCards();
    void showAllTables();
    void reload();
    void fillTable(engine::Node* picture, unsigned tableId);
    void intermit();

    std::map<unsigned, Chairs> chairs_;
    std::vector<unsigned> displayed_;
    int first_ = 0;
    int last_ = -1;
    std::vector<int> cards_;
    engine::TableView* view_ = nullptr;  // a child
    bool backKeyRegistered_ = false;
    bool sessionSink_ = false;
    ScreenSheets sheets_;
};
