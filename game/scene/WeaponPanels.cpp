/*
 * Reads the player's values from the shared user profile on every call, with nothing cached, and
 * builds the digit label that both upgrade panels use for their multiples.
 */
#include "game/scene/WeaponPanels.h"

#include "app/CGlobalUserInfo.h"
#include "engine/scene/CharMapLabel.h"

namespace kelp::weapons {

int32_t highestMultiple() {
    return static_cast<int32_t>(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple);
}

int64_t diamonds() { return CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond; }

engine::CharMapLabel* multipleLabel(const std::string& text) {
    engine::CharMapLabel* label = engine::CharMapLabel::create(text, "tp_number.png", 24, 38, '.');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(0.8f);
    return label;
}

}  // namespace kelp::weapons
