// InfoBox: the small card that shows a seated player's nickname and game id when the player's
// face is tapped in the table list. It waits 3 s, fades out over 3 s, tells its owner and goes.
#pragma once

#include "engine/scene/Node.h"
#include "room/RoomRecords.h"

class IInfoBox {
public:
    virtual ~IInfoBox() = default;
    virtual void onInfoBoxFadeEnd(int tag) = 0;
};

class InfoBox : public engine::Node {
public:
    static constexpr float kWaitSeconds = 3.0f;
    static constexpr float kFadeSeconds = 3.0f;

    static InfoBox* create(const playerInfo_t& player, IInfoBox* owner);
    bool init(const playerInfo_t& player, IInfoBox* owner);

    // Starts the wait and the fade (with the tag it carries).
    void startFade();
    // The owner goes first: the card no longer reports to it.
    void forgetOwner() { owner_ = nullptr; }

private:
    IInfoBox* owner_ = nullptr;
};
