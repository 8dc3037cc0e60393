// ItemInfoNode: the card of an owned item: its picture, title and description, the count owned,
// a give count between a minus and a plus button, the other player's game id, and the buttons to
// give, to buy more and to close. A gift needs a game id and at least 50 items, no more than
// owned; its result updates the count and has the backpack ask for its list again.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "plaza/BackPackMission.h"

#include <memory>
#include <string>

namespace engine {
class CharMapLabel;
}
class LabelEx;

class ItemInfoNode : public engine::Node, public IBackPackSink, public engine::EditBoxDelegate {
public:
    static constexpr int kMinimumGift = 50;

    static ItemInfoNode* create();
    bool init() override;
    ~ItemInfoNode() override;

    // The item and the count the backpack showed; fills the card.
    void setItemInfo(int itemId, int count);

    int getItemId() const { return itemId_; }
    int getCount() const { return count_; }
    int getGiveCount() const { return giveCount_; }
    engine::EditBox* getGiveCountField() const { return giveField_; }
    engine::EditBox* getTargetField() const { return targetField_; }
    engine::CharMapLabel* getCountLabel() const { return countLabel_; }
    const std::string& getDescription() const { return description_; }
    const std::string& getTitle() const { return title_; }
    engine::Button* getButton(const std::string& frame) const;

    // A button of the card, told apart by its picture's name.
    void onItemClicked(engine::Button* button);
    void onGiveRes(CMD_KELP_GIVE_ITEM_RET* result) override;

    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox*) override {}

private:
    void showGiveCount();

    std::unique_ptr<BackPackMission> mission_;
    int itemId_ = 0;
    int count_ = 0;
    int giveCount_ = 0;
    bool giving_ = false;  // a gift waits for its answer: a second tap must not give twice
    std::string title_, description_;
    engine::Node* look_ = nullptr;  // children: the item's picture and texts
    engine::CharMapLabel* countLabel_ = nullptr;
    engine::EditBox* giveField_ = nullptr;
    engine::EditBox* targetField_ = nullptr;
};
