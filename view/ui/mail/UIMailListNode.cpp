/*
 * Collects the mailbox's rows from the mission and shows them in a table. Entering empties the
 * list and sends the request; the items then come in one call each, and an end marker closes the
 * series. Only the marker redraws the table and reports whether the mailbox is empty. A tap sends
 * the row's data out as a notification, so this view knows nothing of the view that replaces it.
 */
#include "view/ui/mail/UIMailListNode.h"

#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "plaza/GameRecords.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TextFormat.h"
#include "view/ui/mail/MailNotifications.h"

namespace {

const engine::Size kTableSize(800, 380);
const engine::Size kRowSize(740, 105);

LabelEx* rowText(engine::Node* cell, const std::string& text, float size, const engine::Vec2& position, bool leftAligned) {
    LabelEx* label = LabelEx::create(text, kUiFontName, size);
    label->setAnchorPoint({leftAligned ? 0.0f : 0.5f, 0.5f});
    label->setPosition(position);
    cell->addChild(label, 1);
    return label;
}

}  // namespace

UIMailListNode* UIMailListNode::create() { return engine::createAutoreleased<UIMailListNode>(); }

bool UIMailListNode::init() {
    if (!Node::init()) return false;
    mission_ = std::make_unique<KelpMailMission>();
    mission_->setMissionSink(this);
    table_ = engine::TableView::create(this, kTableSize);
    table_->setDelegate(this);
    table_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    // -800 / 2 = -400 centres the table on the view's origin.
    table_->setPosition(-kTableSize.width / 2, -200);
    addChild(table_, 1);
    return true;
}

UIMailListNode::~UIMailListNode() {
    // The mission and the table both hold plain pointers to this node. They are cleared here
    // because the table, a child, is let go only after this body has run.
    mission_->setMissionSink(nullptr);
    if (table_ != nullptr) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void UIMailListNode::onEnter() {
    Node::onEnter();
    // Rows are appended as they arrive, so a second entry without this would list each mail twice.
    // The reload keeps the table in step with the emptied vector until the new list is complete.
    rows_.clear();
    table_->reloadData();
    mission_->getMailListItem();
}

void UIMailListNode::onMailListItemResult(const MailItem& item) {
    // The marker is not a mail and is never stored. Reloading once at the end spares a rebuild for
    // each item.
    if (item.dwMailID != MailItem::kEndOfList) {
        rows_.push_back(item);
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification(kShowMailboxEmptyNotify,
                                                                MTData::create(rows_.empty() ? 1 : 0));
    table_->reloadData();
}

std::size_t UIMailListNode::numberOfCells(engine::TableView*) { return rows_.size(); }

engine::Size UIMailListNode::cellSize(engine::TableView*) { return kRowSize; }

engine::TableViewCell* UIMailListNode::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still carries the icon and texts of the row it showed before.
    cell->removeAllChildren();
    const MailItem& row = rows_[index];
    // The pictures count from 1: state 0 shows "mail_1.png", state 1 "mail_2.png".
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(fillFormat("mail_%d.png", {num(row.dwState + 1)}));
    icon->setPosition(400, 50);
    cell->addChild(icon);
    using kelp::plaza::fieldText;
    rowText(cell, fieldText(row.szFirstText), 25, {300, 70}, false);
    rowText(cell, fieldText(row.szTimeText), 25, {490, 70}, true);
    rowText(cell, fieldText(row.szTitle), 28, {280, 30}, true);
    return cell;
}

void UIMailListNode::cellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const std::size_t index = cell->getIdx();
    // A cell whose index has no row behind it opens nothing.
    if (index >= rows_.size()) return;
    const MailItem& row = rows_[index];
    using kelp::plaza::fieldText;
    engine::NotificationCenter::getInstance()->postNotification(
        kMailOperatorNotify, MTData::create(kMailDetailView, row.dwMailID, row.dwMailType, fieldText(row.szTitle),
                                            fieldText(row.szTimeText)));
}
