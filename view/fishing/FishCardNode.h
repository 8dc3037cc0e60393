// FishCardNode: one room card of the fishing-room carousel — the card picture (which gives the
// node its size, centred on the node's position), the room's online count (tag 0) and the
// "not open" badge (tag 1) of a room that is not in the room list.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Label;
class Sprite;
}

class FishCardNode : public engine::Node {
public:
    static constexpr int kOnlineTag = 0;
    static constexpr int kNotOpenTag = 1;

    static FishCardNode* create(std::string& imageName);
    bool init(const std::string& imageName);

    // Not enabled: the badge shows.
    void setEnable(bool enabled);
    bool isEnable() const { return enabled_; }
    // Shows the count and enables the card.
    void setOnLineCount(int count);
    void setLabelEnable(bool shown);

    const std::string& getImageName() const { return imageName_; }
    engine::Label* onlineLabel() const;
    engine::Sprite* notOpenBadge() const;

private:
    std::string imageName_;
    bool enabled_ = true;
};
