// The hall's match and PK room lists: six room buttons (tags 1–6, odd tags on the left, even on
// the right, three rows) with a label each (tag + 100): button n shows the n-th room of its list
// (by room id); one with no room is disabled. Buttons and labels fly in pair by pair (5–6, 3–4, 1–2); taps wait for
// the last one. A tap opens the match description or the PK search; leaving, the list flies out
// and removes itself, then tells the hall (IAnimateEnd).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "view/common/ScreenSheets.h"

#include <string>

namespace engine {
class Button;
}
class IAnimateEnd;
class LabelEx;

class RoomListLayer : public engine::Layer {
public:
    static constexpr int kRooms = 6;
    static constexpr int kLabelTagOffset = 100;
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kLeftX = 350;
    static constexpr float kRightX = 930;

    bool initWithKind(int roomType);
    // Flies out, removes itself and calls the hall's onAnimateEnd.
    void leave(IAnimateEnd* hall);

    bool acceptsTaps() const { return ready_; }
    engine::Button* roomButton(int tag) const { return getChildByTag<engine::Button>(tag); }
    LabelEx* roomLabel(int tag) const;

protected:
    RoomListLayer() = default;
    // The label of the room at position `tag − 1` of its list, and what a tap on it opens (with
    // that room's id).
    virtual std::string labelText(int position) const = 0;
    virtual void open(int roomId, const std::string& label) = 0;
    virtual const char* enabledFrame() const = 0;
    virtual const char* disabledFrame() const = 0;
    virtual const char* sheet() const = 0;

    int roomType_ = 0;

private:
    void onRoom(engine::Button* button, engine::TouchEventType type);
    float rowY(int tag) const;

    bool ready_ = false;
    bool leaving_ = false;
    ScreenSheets sheets_;
};

// MatchLayer: the match rooms ("match_gold" prize or "match_fee" entry fee).
class MatchLayer : public RoomListLayer {
public:
    static MatchLayer* create();

protected:
    std::string labelText(int roomIndex) const override;
    void open(int roomIndex, const std::string& label) override;
    const char* enabledFrame() const override { return "mh_matching.png"; }
    const char* disabledFrame() const override { return "mh_nomatch.png"; }
    const char* sheet() const override { return "ui/hall_scene/match_hall/match_hall.plist"; }
};

// PKLayer: the PK rooms ("pk_gold" stake, "pk_gold_wan" in units of ten thousand).
class PKLayer : public RoomListLayer {
public:
    static PKLayer* create();

protected:
    std::string labelText(int roomIndex) const override;
    void open(int roomIndex, const std::string& label) override;
    const char* enabledFrame() const override { return "ph_pking.png"; }
    const char* disabledFrame() const override { return "ph_nopk.png"; }
    const char* sheet() const override { return "ui/hall_scene/pk_hall/pk_hall.plist"; }
};
