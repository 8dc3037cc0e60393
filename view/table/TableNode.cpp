/*
 * Turns the room session's table records into rows of tables with tappable chairs. A range call
 * creates the chairs, player records fill them, and the finishing call puts the table ids into the
 * displayed list, which the table view reads row by row; later arrivals and departures change one
 * chair and redraw. A search only replaces the list of ids and leaves the chairs alone. Each chair
 * button carries a pointer to its table's chairs, so a tap leads straight back to the stored data.
 */
#include "view/table/TableNode.h"

#include "app/Analytics.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "room/Launcher.h"
#include "view/common/PlayerPictures.h"
#include "view/ui/LabelEx.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The chair id marks the seat as free, but the table id is real: onClickChair reads it from chair
// 0 even when nobody sits there.
playerInfo_t emptyChair(uint16_t table) {
    playerInfo_t chair{};
    chair.wChairID = TableNode::kEmptyChair;
    chair.wTableID = table;
    return chair;
}


}  // namespace

TableNode* TableNode::create() { return engine::createAutoreleased<TableNode>(); }

bool TableNode::init() {
    if (!Node::init()) return false;
    // The sheets have to be added before the first sprite is created from one of their frame
    // names.
    sheets_.keepShared();
    sheets_.add("ui/hall_scene/table_node/table_node.plist");
    addChild(engine::Sprite::createWithSpriteFrameName("table_bg.png"));

    view_ = engine::TableView::create(this, {1280, 650});
    view_->setDelegate(this);
    view_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    view_->setPosition(-660, -360);
    addChild(view_, kTableViewZ);

    int roomIndex = Launcher::getInstance()->roomValue();
    // Pictures are used for rooms 0 to 5; a value outside that range falls back to picture 0.
    if (roomIndex < 0 || roomIndex >= 6) roomIndex = 0;
    engine::Sprite* roomPicture = engine::Sprite::createWithSpriteFrameName(numbered("table_%d.png", roomIndex));
    roomPicture->setPosition(-390, 320);
    addChild(roomPicture, 25);

    engine::Sprite* field = engine::Sprite::createWithSpriteFrameName("table_input.png");
    field->setPosition(288, 317);
    addChild(field, 25);
    engine::EditBox* search = engine::EditBox::create({264, 35});
    search->setFontSize(20);
    search->setFontColor(engine::Color3B(80, 80, 80));
    search->setMaxLength(16);
    search->setPlaceHolder(StringData::shared()->stringFromKey("input_table_id"));
    search->setReturnType(engine::EditBoxReturnType::Done);
    search->setDelegate(this);
    search->setPosition(290, 317);
    addChild(search, 26, kSearchTag);

    engine::Button* back = createButton("notice_return.png", "", "", this, &TableNode::onBtnClick, true);
    back->setPosition(600, 320);
    addChild(back, 26, kReturnTag);
    kelp::analytics().event("TableIn");
    return true;
}

// The cards and the table view hold pointers to this object, and the Node part with its children
// is torn down only after this body. The links are cut here so that no child calls back into a
// list that is already half destroyed.
TableNode::~TableNode() {
    for (engine::Node* child : getChildren())
        if (auto* card = dynamic_cast<InfoBox*>(child)) card->forgetOwner();
    if (view_) {
        view_->setDataSource(nullptr);
        view_->setDelegate(nullptr);
    }
    sheets_.release();
}

void TableNode::onExit() {
    if (backKeyRegistered_) BackKeyHandlerMgr::getInstance()->unreg(this);
    backKeyRegistered_ = false;
    // The session must not report to a list that is going away.
    if (sessionSink_ && IServerItem::get()) IServerItem::get()->SetTableSink(nullptr);
    // With the flag cleared, a second exit does not take away a sink that was set in the meantime.
    sessionSink_ = false;
    Node::onExit();
}

// The flag remembers the last state, so repeated calls with the same value neither register nor
// unregister twice.
void TableNode::setVisible(bool visible) {
    Node::setVisible(visible);
    if (visible && !backKeyRegistered_) BackKeyHandlerMgr::getInstance()->reg(this);
    if (!visible && backKeyRegistered_) BackKeyHandlerMgr::getInstance()->unreg(this);
    backKeyRegistered_ = visible;
}

engine::EditBox* TableNode::searchField() const { return getChildByTag<engine::EditBox>(kSearchTag); }

// Null for an unknown table; otherwise a pointer into the map, which later changes to the chairs
// show through.
const TableNode::Chairs* TableNode::chairsOf(unsigned table) const {
    const auto found = chairs_.find(table);
    return found == chairs_.end() ? nullptr : &found->second;
}

// ---- The session's table records ----

void TableNode::onTableNumInfo(int first, int last) {
    first_ = first;
    last_ = last;
    // Both ends count: 0 and 5 give six tables. A table already known keeps its chairs, so a
    // repeated range does not wipe seated players.
    for (int id = first; id <= last; ++id) {
        const auto table = static_cast<unsigned>(id);
        if (chairs_.count(table) != 0) continue;
        const playerInfo_t empty = emptyChair(static_cast<uint16_t>(id));
        chairs_[table] = {empty, empty, empty, empty};
    }
}

void TableNode::onPlayerInfo(playerInfo_t info) {
    auto found = chairs_.find(info.wTableID);
    // The chair id indexes an array of four, so anything above 3, the empty mark 0xFFFF included,
    // is logged and dropped. There is no redraw here; the list appears once the records are
    // finished.
    if (found == chairs_.end() || info.wChairID > 3) {
        engine::logInfo("table list: no table %u chair %u for %s", info.wTableID, info.wChairID, info.szNickName);
        return;
    }
    found->second[info.wChairID] = info;
}

void TableNode::onTableInfoFinished() {
    showAllTables();
}

void TableNode::showAllTables() {
    displayed_.clear();
    // Before a range has arrived, last_ is -1 and first_ is 0, so the loop does not run and the
    // list is empty.
    for (int id = first_; id <= last_; ++id) displayed_.push_back(static_cast<unsigned>(id));
    reload();
}

void TableNode::onPlayerEnter(playerInfo_t info) {
    auto found = chairs_.find(info.wTableID);
    if (found == chairs_.end()) return;
    for (const playerInfo_t& chair : found->second) {
        // A chair that is already taken keeps the record it has, and the call only redraws.
        if (chair.wChairID == info.wChairID && chair.wTableID == info.wTableID) {
            reload();
            return;
        }
    }
    if (info.wChairID <= 3) found->second[info.wChairID] = info;
    reload();
}

void TableNode::onPlayerLeave(uint16_t table, uint16_t chair) {
    if (auto found = chairs_.find(table); found != chairs_.end()) {
        for (playerInfo_t& seat : found->second) {
            if (seat.wChairID == chair && seat.wTableID == table) {
                // Only the chair id and game id are reset. The table id must stay for
                // onClickChair, and the old face and name do no harm because fillTable checks the
                // chair id first.
                seat.wChairID = kEmptyChair;
                seat.dwGameID = 0;
                break;
            }
        }
    }
    reload();
}

void TableNode::reload() { view_->reloadData(); }

// ---- Rows ----

std::size_t TableNode::numberOfCells(engine::TableView*) {
    // Rounds up so that a partly filled last row counts: 9 tables give (9 + 3) / 4 = 3 rows, and
    // none give 0.
    return (displayed_.size() + kTablesPerRow - 1) / kTablesPerRow;
}

engine::Size TableNode::cellSize(engine::TableView*) { return {kRowWidth, kRowHeight}; }

engine::TableViewCell* TableNode::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // A reused cell still holds the tables of its former row, which would otherwise show along
    // with the new ones.
    cell->removeAllChildren();
    for (std::size_t slot = 0; slot < kTablesPerRow; ++slot) {
        // Row 2, slot 1 shows entry 2 * 4 + 1 = 9 of the displayed list; the last row stops where
        // the list ends.
        const std::size_t entry = index * kTablesPerRow + slot;
        if (entry >= displayed_.size()) break;
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("table_single.png");
        picture->setAnchorPoint({0, 0});
        picture->setPosition(320.0f * static_cast<float>(slot), 0);
        cell->addChild(picture, 0, static_cast<int>(slot));
        fillTable(picture, displayed_[entry]);
    }
    return cell;
}

void TableNode::fillTable(engine::Node* picture, unsigned tableId) {
    engine::Sprite* caption = engine::Sprite::createWithSpriteFrameName("table_id_txt.png");
    caption->setPosition(190, 10);
    picture->addChild(caption);
    engine::Label* number = engine::Label::create(std::to_string(shownNumber(static_cast<uint16_t>(tableId))),
                                                  kUiFontName, 25);
    number->setAnchorPoint({0, 0.5f});
    number->setPosition(230, 10);
    picture->addChild(number);
    // The buttons below keep this address. That works because a std::map does not move its
    // elements on insertion and no table is ever erased from it.
    Chairs& chairs = chairs_[tableId];
    for (int chair = 0; chair < 4; ++chair) {
        // Bit 0 of the chair picks the column and bit 1 the row: chair 3 lands at x 270, y 210.
        const engine::Vec2 at(120.0f + 150.0f * static_cast<float>(chair & 1), 60.0f + 150.0f * static_cast<float>(chair >> 1));
        const playerInfo_t& seat = chairs[chair];
        if (seat.wChairID == kEmptyChair) {
            engine::Button* free = createButton("table_nobody.png", "", "", this, &TableNode::onBtnClick, true);
            free->setPosition(at);
            free->setUserData(&chairs);
            picture->addChild(free, 1, kEmptyChairTag + chair);
            continue;
        }
        engine::Sprite* seatPicture = engine::Sprite::createWithSpriteFrameName("table_nobody.png");
        seatPicture->setPosition(at);
        picture->addChild(seatPicture, 1);
        engine::Button* face = createButton(faceFrameName(seat.wFaceID), "", "", this, &TableNode::onBtnClick, true);
        face->setPosition(at);
        face->setUserData(&chairs);
        picture->addChild(face, 2, kFaceTag + chair);
        engine::Sprite* head = engine::Sprite::createWithSpriteFrameName(faceName(seat.wFaceID));
        head->setPosition(at);
        head->setScale(0.85f);
        picture->addChild(head, 1);
    }
}

// ---- Buttons ----

void TableNode::onBtnClick(engine::Button* button, engine::TouchEventType) {
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    const int tag = button->getTag();
    // One handler serves the return button and all chairs, told apart by tag: free chairs use 20
    // to 23, faces 40 to 43.
    if (tag == kReturnTag) {
        intermit();
        return;
    }
    if (tag >= kEmptyChairTag && tag < kEmptyChairTag + 10) {
        onClickChair(button);
        return;
    }
    if (tag >= kFaceTag) onCreatInfoBox(button);
}

void TableNode::onClickChair(engine::Button* button) {
    const auto* chairs = static_cast<const Chairs*>(button->getUserData());
    if (chairs == nullptr) return;
    const auto chair = static_cast<uint16_t>(button->getTag() - kEmptyChairTag);
    // Chair 0 can stand for the whole table because every chair, free or taken, carries the table
    // id.
    Launcher::getInstance()->onSitDown((*chairs)[0].wTableID, chair);
}

void TableNode::onCreatInfoBox(engine::Button* button) {
    const auto* chairs = static_cast<const Chairs*>(button->getUserData());
    const int chair = button->getTag() - kFaceTag;
    if (chairs == nullptr || chair < 0 || chair > 3) return;
    const playerInfo_t& seat = (*chairs)[chair];
    // Unique for each seat: table 12, chair 3 gives 12003. A card still open under that tag blocks
    // a second one.
    const int tag = seat.wChairID + seat.wTableID * 1000;
    if (std::find(cards_.begin(), cards_.end(), tag) != cards_.end()) return;
    InfoBox* card = InfoBox::create(seat, this);
    // The card is a child of the list and not of the row, so the button's position is converted
    // through world space.
    card->setPosition(convertToNodeSpace(button->convertToWorldSpaceAR({0, 50})));
    addChild(card, kInfoBoxZ, tag);
    // Noted before the fade starts, so the end of the fade finds the tag to remove.
    cards_.push_back(tag);
    card->startFade();
}

// Once its tag is gone, the same face can open a card again.
void TableNode::onInfoBoxFadeEnd(int tag) { cards_.erase(std::remove(cards_.begin(), cards_.end(), tag), cards_.end()); }

void TableNode::removeAllCards() {
    // By kind, not by tag: the search field's tag 0 is also the card tag of table 0, chair 0.
    std::vector<InfoBox*> shown;
    // The cards are collected first because removing a child changes the list being walked.
    for (engine::Node* child : getChildren())
        if (auto* card = dynamic_cast<InfoBox*>(child)) shown.push_back(card);
    for (InfoBox* card : shown) card->removeFromParent();
    cards_.clear();
}

// Cards stay put while the rows move, so scrolling would leave them over the wrong table.
void TableNode::scrollViewDidScroll(engine::ScrollView*) { removeAllCards(); }

// ---- Search and leaving ----

void TableNode::editBoxReturn(engine::EditBox* box) {
    if (box->getText().empty()) {
        showAllTables();
        return;
    }
    onSearchTable(box->getText());
}

void TableNode::onSearchTable(const std::string& text) {
    constexpr long long kLimit = 100'000'000'000'000'000LL;  // far beyond sixteen typed digits
    // Text without leading digits reads as 0. The clamp keeps the subtraction below from
    // overflowing when strtoll returns its extreme values.
    const long long typed = std::clamp(std::strtoll(text.c_str(), nullptr, 10), -kLimit, kLimit);
    // Typing 262 looks for "12" and finds tables 12, 112 and 120. A number under 250 turns
    // negative, and its minus sign matches no id.
    const std::string wanted = std::to_string(typed - kShownNumberOffset);
    displayed_.clear();
    for (const auto& [id, chairs] : chairs_) {
        if (std::to_string(id).find(wanted) != std::string::npos) displayed_.push_back(id);
    }
    if (displayed_.empty()) TipBox::Toast(StringData::shared()->stringFromKey("no_search_table_result"));
    reload();
}

bool TableNode::handleBackKey() {
    intermit();
    return true;
}

// The return button and the back key both leave this way; without a session nothing happens.
void TableNode::intermit() {
    if (IServerItem* session = IServerItem::get()) session->IntermitConnect(true);
}
