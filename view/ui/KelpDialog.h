// KelpDialog: the modal confirmation dialog of every screen. A dim layer over the screen, a
// background with a title, a text and one or two buttons (commit, tag 1; cancel, tag 2), an
// optional countdown that commits by itself, and the back key, which closes it unless locked.
// While it is on screen it takes every touch outside its buttons.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "view/ui/BackKeyHandler.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Sprite;
}

class KelpDialog : public engine::Node, public BackKeyHandler {
public:
    static constexpr int kCommitTag = 1;
    static constexpr int kCancelTag = 2;
    static constexpr int kCountdownTag = 4;
    static constexpr int kDefaultZOrder = 999;
    static constexpr uint8_t kDimOpacity = 120;
    static constexpr float kButtonOffset = 150;

    // The commit callback gets the pressed button, or null when the countdown commits.
    using CommitCallback = std::function<void(engine::Ref* button)>;

    static KelpDialog* create();
    bool init() override;

    // An empty title shows none.
    void setText(const std::string& title, const std::string& text);
    // Centred on the background, or 150 to the left of its centre when a cancel button joins it.
    void setCommitBtnWithImg(const std::string& image, const std::string& highlighted, const std::string& disabled,
                             bool centred);
    // 150 to the right of the centre.
    void setCancelBtnWithImg(const std::string& image, const std::string& highlighted, const std::string& disabled);
    // With the lock, the back key is consumed but does not close the dialog.
    void preventBackKeyResponse(bool prevent) { backKeyLocked_ = prevent; }
    void setCommitCallback(CommitCallback callback) { commit_ = std::move(callback); }
    template <typename T>
    void setCommitCallback(T* target, void (T::*method)(engine::Ref*)) {
        commit_ = [target, method](engine::Ref* button) { (target->*method)(button); };
    }
    // Seconds before the dialog commits by itself (0: never); set before onShow.
    void setCountdown(int seconds) { countdown_ = seconds; }
    int getCountdown() const { return countdown_; }

    // Puts the dialog on `parent` (at z 999 unless told otherwise) and starts the countdown.
    void onShow(engine::Node* parent, int zOrder = kDefaultZOrder);
    void dismiss();

    bool handleBackKey() override;
    // On screen it is a back-key handler; leaving the screen (with its parent) ends that.
    void onEnter() override;
    void onExit() override;

    engine::Sprite* getBackground() const { return background_; }
    engine::Button* getCommitButton() const;
    engine::Button* getCancelButton() const;
    const std::string& getTitle() const { return title_; }
    const std::string& getText() const { return text_; }
    engine::Label* getCountdownLabel() const { return countdownLabel_; }

private:
    void onButton(engine::Button* button);
    void onCountdownTick(float dt);
    void commit(engine::Ref* button);
    engine::Button* placeButton(const std::string& image, const std::string& highlighted, const std::string& disabled,
                                int tag, float xFromCentre);

    CommitCallback commit_;
    bool backKeyLocked_ = false;
    int countdown_ = 0;
    bool dismissed_ = false;
    std::string title_, text_;
    engine::Sprite* background_ = nullptr;  // children
    engine::Label* titleLabel_ = nullptr;
    engine::Label* textLabel_ = nullptr;
    engine::Label* countdownLabel_ = nullptr;
};
