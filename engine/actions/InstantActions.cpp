/*
 * Carries out the effect of each instant action in update, which ignores the progress it is given.
 * Apart from CallFunc, which needs no node, they do nothing when target_ is null.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so it is skipped.
    if (function_) function_();
}

void CallFuncN::update(float) {
    if (function_ && target_) function_(target_);
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

void FlipX::update(float) {
    if (target_) target_->setFlippedX(flipped_);
}

void FlipY::update(float) {
    if (target_) target_->setFlippedY(flipped_);
}

}  // namespace engine
