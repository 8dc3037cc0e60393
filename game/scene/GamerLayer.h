// GamerLayer: the player panels of the seats (GamerNode), found by tag (the chair, or the chair + 4
// in a PK game), and every update of a seat's player routed to its panel: face, VIP badge,
// nickname, coins, diamonds, the level bar with experience over the next level's need, chat
// bubbles and the coin stacks of recent catches. An empty seat shows a blinking waiting picture.
// A panel keeps the coins last shown, which firing in a fishing room spends from.
#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>
#include <string>

namespace engine {
class CharMapLabel;
class Label;
class ProgressTimer;
}

namespace kelp {

class CoinsNodeEx;

class GamerNode : public engine::Node {
public:
    enum Tag {
        kPlate = 1,
        kCoins = 2,
        kNickName = 3,
        kLevelBar = 4,
        kFace = 6,
        kVipBadge = 7,
        kWaiting = 8,
        kVipBanner = 9,
        kDiamonds = 10
    };
    static constexpr int kFaces = 12;

    static GamerNode* create(bool upper);
    using engine::Node::init;
    bool init(bool upper);

    // The panel shows its player, or the blinking waiting picture for an empty seat.
    void setVisible(bool visible) override;
    bool isSeatTaken() const { return seatTaken_; }

    void onUpdateScore(int64_t coins);
    int64_t getScore() const { return score_; }
    void onUpdateDiamond(int64_t diamonds);
    int64_t getDiamonds() const { return diamonds_; }
    void onUpdateNickName(const std::string& name);
    // A new face or badge replaces the old one where it stood.
    void onUpdateFace(int face);
    void onUpdateVip(int vip);
    // The level bar: experience over the next level's need (a full bar at the highest level).
    void onUpdateLevel(int level, int64_t experience);
    int getLevel() const { return level_; }
    int getExperience() const { return experience_; }
    engine::ProgressTimer* levelBar() const { return levelBar_; }
    engine::CharMapLabel* progressText() const { return progressText_; }
    void setChair(int chair) { chair_ = chair; }
    int getChair() const { return chair_; }
    bool isUpper() const { return upper_; }

    // Coin stacks: queued (count above 4 only), merged, cleared.
    void onInsetCoins(int count, int64_t coins);
    void onMergeCoins();
    void onReset();
    int queuedStacks() const;
    CoinsNodeEx* coinStacks() const { return stacks_; }

    // The last chat bubble: a phrase number, or −1 and a text.
    void showMessage(int phrase, const std::string& text);
    int lastPhrase() const { return lastPhrase_; }
    const std::string& lastText() const { return lastText_; }

private:
    bool upper_ = false;
    bool seatTaken_ = false;
    int64_t score_ = 0;
    int64_t diamonds_ = 0;
    int level_ = 0;
    int experience_ = 0;
    int chair_ = -1;
    int lastPhrase_ = -1;
    std::string lastText_;
    engine::Label* coinsLabel_ = nullptr;
    engine::Label* diamondsLabel_ = nullptr;
    engine::Label* nickName_ = nullptr;
    engine::ProgressTimer* levelBar_ = nullptr;
    engine::CharMapLabel* progressText_ = nullptr;
    CoinsNodeEx* stacks_ = nullptr;
};

class GamerLayer : public engine::Layer {
public:
    static constexpr int kChairs = 4;

    static GamerLayer* create(int gameType);
    using engine::Layer::init;
    bool init(int gameType);
    void onEnter() override;
    void onExit() override;

    GamerNode* panelOf(int chair) const;

    void onInsertUserItem(int chair);
    void onDeleteUserItem(int chair);
    void onUpdateScore(int chair, int64_t coins);
    void onUpdateDiamond(int chair, int64_t diamonds);
    int64_t onGetBulletScore(int chair) const;
    void onUpdateFace(int chair, int face);
    void onUpdateVip(int chair, int vip);
    void onUpdateNickName(int chair, const std::string& name);
    void onUpdateLevel(int chair, int level, int64_t experience);
    void onUpdateProgressTimer(int chair, float value);
    void onInsertMessageById(int chair, int phrase);
    void onInsertMessageByMe(int chair, const std::string& text);
    void onInsertCoins(int chair, int count, int64_t coins);
    void onMergeCoins(int chair);
    void onClearCoins(int chair);

private:
    int tagOf(int chair) const { return gameType_ == 2 ? chair + 4 : chair; }
    bool isLocal(int chair) const;

    int gameType_ = 1;
};

}  // namespace kelp
