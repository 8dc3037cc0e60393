// UIBackPack: the backpack of the personal settings panel: a grid of the player's items, three a
// row (the list from the server, then every standard skill item it lacks with count 0). An owned
// item opens its card (ItemInfoNode); an item with count 0 opens its diamond purchase. It owns its
// backpack mission and asks for the list when it comes on screen, after a purchase
// ("REFRESH_SKILL") and after a gift ("BACKPACK_REFRESH_NOTIFY").
//
// The settings panel adds it as a child: `settings->addChild(UIBackPack::create())`.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "plaza/BackPackMission.h"
#include "view/ui/PanelParts.h"

#include <memory>
#include <vector>

class MTData;

inline constexpr const char* kBackpackRefreshNotify = "BACKPACK_REFRESH_NOTIFY";

// What a grid button carries: the item and the count it showed.
class InfoStruct : public engine::Ref {
public:
    static InfoStruct* create(int itemId, int count);
    int itemId = 0;
    int count = 0;
};

class UIBackPack : public engine::Node,
                   public engine::TableViewDataSource,
                   public engine::TableViewDelegate,
                   public IBackPackSink {
public:
    static constexpr int kRows = 6;
    static constexpr int kSlotsPerRow = 3;
    static constexpr int kCountLabelTag = 10;
    static constexpr const char* kSheet = "ui/hall_scene/backpack/backpack.plist";

    static UIBackPack* create();
    bool init() override;
    ~UIBackPack() override;

    void onEnter() override;

    // Asks for the item list again.
    void onRefreshItem();
    // The list shown: the server's entries, then the standard items it lacked.
    const std::vector<tagKelpItemInfo>& getItems() const { return items_; }
    engine::TableView* getTable() const { return table_; }
    // The grid button of slot `slot` (0-17), when its row is shown.
    engine::Button* getSlotButton(int slot) const;

    void onMenuClicked(engine::Button* button);
    void onRefreshSkill(MTData* data);

    void onBackPackRes(CMD_KELP_GET_ITEM_INFO_RET* list) override;

    std::size_t numberOfCells(engine::TableView* table) override;
    engine::Size cellSize(engine::TableView* table) override;
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
    void cellTouched(engine::TableView*, engine::TableViewCell*) override {}

private:
    PanelSheet sheet_{kSheet};
    std::unique_ptr<BackPackMission> mission_;
    std::vector<tagKelpItemInfo> items_;
    engine::TableView* table_ = nullptr;  // a child
};
