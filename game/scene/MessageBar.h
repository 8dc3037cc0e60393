// The message bar of the game scene: global messages queue up and show one at a time on the bar
// "message_bg.png", each fading in, staying 3 s (a text wider than the bar scrolls across it at
// 100 units a second, with a 2 s pause at each end) and fading out while the next one comes in on
// the other of two labels. The bar fades in with the first message and out after the last.
#pragma once

#include "engine/scene/Sprite.h"

#include <cstdint>
#include <deque>
#include <string>

namespace engine {
class Label;
}

namespace kelp {

class MessageBar : public engine::Sprite {
public:
    struct Message {
        uint8_t red, green, blue;
        std::string text;
    };

    static MessageBar* create();
    bool init() override;

    void add_msg(int red, int green, int blue, const std::string& text);
    // Shows the oldest message; `dropFirst` first drops the one that has just finished.
    void msg_start_next(bool dropFirst);

    const std::deque<Message>& queue() const { return queue_; }
    engine::Label* label(int i) const { return labels_[i & 1]; }
    int labelIndex() const { return labelIndex_; }

private:
    std::deque<Message> queue_;
    engine::Label* labels_[2] = {nullptr, nullptr};
    int labelIndex_ = 0;
};

}  // namespace kelp
