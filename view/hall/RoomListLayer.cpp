/*
 * Runs the six-button room lists for match and PK. initWithKind builds the buttons off-screen and
 * slides them in, onRoom hands a tapped room to the subclass's open, and leave slides them out,
 * removes the list and then tells the hall. ready_ and leaving_ keep taps out during both
 * movements. The subclasses choose the room type, the label text and the panel that opens.
 */
#include "view/hall/RoomListLayer.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "plaza/RoomData.h"
#include "view/hall/IAnimateEnd.h"
#include "view/hall/panels/HallPanels.h"
#include "view/ui/LabelEx.h"
#include "view/ui/WidgetFactory.h"

#include <iterator>

namespace {

constexpr float kOffscreenX = 1600;  // where the buttons come from and go to (layer space)

// The room list is ordered by room id, the order the buttons show them in.
const RoomInfo* findRoom(int roomType, int position) {
    const auto& table = RoomData::getInstance()->rooms[roomType];
    // Position is a rank in the table, not an id: with ids 3, 7 and 9, position 1 finds room 7.
    // Ranks outside the table give null.
    if (position < 0 || position >= static_cast<int>(table.size())) return nullptr;
    auto it = table.begin();
    std::advance(it, position);
    // This points into the shared table, so callers look the room up anew when they need it and do
    // not store the pointer.
    return &it->second;
}

}  // namespace

// Called by create after construction, not from a constructor, because it uses labelText, which
// must already resolve to the subclass.
bool RoomListLayer::initWithKind(int roomType) {
    if (!Layer::init()) return false;
    roomType_ = roomType;
    sheets_.add(sheet());
    for (int tag = 1; tag <= kRooms; ++tag) {
        const int roomIndex = tag - 1;
        const bool known = findRoom(roomType_, roomIndex) != nullptr;
        engine::Button* room = createButton(enabledFrame(), "", disabledFrame(), this, &RoomListLayer::onRoom, true);
        // A slot without a room still gets a disabled button and an empty label, so the loops over
        // the tags here and in leave need no null checks. The state is fixed when the list is
        // built.
        room->setEnabled(known);
        room->setPosition(kOffscreenX, rowY(tag));
        room->setOpacity(0);
        addChild(room, 1, tag);
        LabelEx* label = LabelEx::create(known ? labelText(roomIndex) : "", kUiFontName, 26, engine::Size(300, 40),
                                         engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        label->setAnchorPoint({0.5f, 0.5f});
        // The label waits transparent at its final place and only fades in, while its button
        // slides in underneath.
        label->setPosition(tag % 2 == 1 ? kLeftX : kRightX, rowY(tag));
        label->setOpacity(0);
        addChild(label, 2, tag + kLabelTagOffset);
    }
    // Pair by pair from the bottom row up.
    const int order[kRooms] = {5, 6, 3, 4, 1, 2};
    for (int i = 0; i < kRooms; ++i) {
        const int tag = order[i];
        // Integer division gives a pair the same delay: i 0 and 1 start at once, 2 and 3 after one
        // move time, 4 and 5 after two.
        const float delay = static_cast<float>(i / 2) * kMoveSeconds;
        const float x = tag % 2 == 1 ? kLeftX : kRightX;
        auto* move = engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::Spawn::create(engine::MoveTo::create(kMoveSeconds, {x, rowY(tag)}), engine::FadeIn::create(kMoveSeconds)),
            engine::CallFunc::create([this, last = i == kRooms - 1] {
                // Set by the last button alone, after three move times, so no tap counts while
                // buttons are still arriving.
                if (last) ready_ = true;
            }));
        roomButton(tag)->runAction(move);
        roomLabel(tag)->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(kMoveSeconds)));
    }
    return true;
}

float RoomListLayer::rowY(int tag) const {
    // Three rows below the layer's origin (the hall places it at (0, 162)).
    const int row = (tag - 1) / 2;
    // Tags 1 and 2 lie at 330, 3 and 4 at 180, 5 and 6 at 30; with the hall's offset of 162 that
    // is 492, 342 and 192 on screen.
    return 330 - static_cast<float>(row) * 150;
}

LabelEx* RoomListLayer::roomLabel(int tag) const { return getChildByTag<LabelEx>(tag + kLabelTagOffset); }

void RoomListLayer::onRoom(engine::Button* button, engine::TouchEventType) {
    if (!ready_ || leaving_) return;
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    const int tag = button->getTag();
    // The button's rank is turned into the room's real id here; if that rank no longer exists, the
    // tap opens nothing.
    if (const RoomInfo* room = findRoom(roomType_, tag - 1)) open(room->roomID, roomLabel(tag)->getString());
}

void RoomListLayer::leave(IAnimateEnd* hall) {
    if (leaving_) return;
    leaving_ = true;
    ready_ = false;
    for (int tag = 1; tag <= kRooms; ++tag) {
        // Leaving may cut the entrance short, so its moves are stopped before they compete with
        // the slide out, and its callback can no longer set ready_.
        roomButton(tag)->stopAllActions();
        roomLabel(tag)->stopAllActions();
        roomButton(tag)->runAction(engine::Spawn::create(engine::MoveTo::create(kMoveSeconds, {kOffscreenX, rowY(tag)}),
                                                         engine::FadeOut::create(kMoveSeconds)));
        roomLabel(tag)->runAction(engine::FadeOut::create(kMoveSeconds));
    }
    // The wait runs on the layer itself and equals the slide's length, so the list is removed when
    // its buttons are gone.
    runAction(engine::Sequence::create(engine::DelayTime::create(kMoveSeconds), engine::CallFunc::create([this, hall] {
        // Removal may drop the last reference to this layer, and with it the action holding this
        // very callback; the extra reference keeps both usable until the hall has been told.
        engine::RefPtr<RoomListLayer> keep(this);
        removeFromParent();
        if (hall) hall->onAnimateEnd();
    })));
}

// ---- MatchLayer ----

MatchLayer* MatchLayer::create() {
    auto* layer = new MatchLayer();
    if (!layer->initWithKind(0)) {
        // Deleted directly, since the layer has not been given to the autorelease pool yet.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::string MatchLayer::labelText(int roomIndex) const {
    const RoomInfo* room = findRoom(roomType_, roomIndex);
    return room ? formatRoomAmount(matchAmountText(*room)) : "";
}

void MatchLayer::open(int roomIndex, const std::string& label) {
    engine::Node* hall = getParent();
    ServicePanel* panel = hallpanels::matchDescription(roomIndex, label);
    // Shown on the hall rather than on this list, so the panel does not depend on the list staying
    // open.
    panel->showOn(hall);
    panel->setPosition(640, 280);
}

// ---- PKLayer ----

PKLayer* PKLayer::create() {
    auto* layer = new PKLayer();
    // Type 2 selects the PK rooms in the shared table, as 0 does the match rooms.
    if (!layer->initWithKind(2)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::string PKLayer::labelText(int roomIndex) const {
    const RoomInfo* room = findRoom(roomType_, roomIndex);
    return room ? formatRoomAmount(pkStakeText(*room)) : "";
}

// The search panel needs just the room id, so the label text is left unused.
void PKLayer::open(int roomIndex, const std::string&) { hallpanels::pkSearch(roomIndex)->showOn(getParent()); }
