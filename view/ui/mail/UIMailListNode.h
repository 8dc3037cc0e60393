// UIMailListNode: the mailbox's rows in a table view (800 × 380, rows of 740 × 105). On entering
// it clears its rows and asks for the list; the end of the list shows or hides the mailbox-empty
// picture and fills the table. Tapping a row opens that mail.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"
#include "plaza/KelpMailMission.h"

#include <memory>
#include <vector>

class UIMailListNode : public engine::Node,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate,
                       public IKelpMailMissionSink {
public:
    static UIMailListNode* create();
    bool init() override;
    ~UIMailListNode() override;

    void onEnter() override;

    const std::vector<MailItem>& getRows() const { return rows_; }
    engine::TableView* getTable() const { return table_; }

    void onMailListItemResult(const MailItem& item) override;

    std::size_t numberOfCells(engine::TableView* table) override;
    engine::Size cellSize(engine::TableView* table) override;
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
    void cellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    std::unique_ptr<KelpMailMission> mission_;
    std::vector<MailItem> rows_;
    engine::TableView* table_ = nullptr;  // a child
};
