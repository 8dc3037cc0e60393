// BroadcastLayer: the hall's announcement bar. It keeps the plaza's broadcast subscription open
// while the hall is up and shows each announcement in its colour for a few seconds, one after
// another; the bar hides while there is nothing to show.
#pragma once

#include "engine/scene/Node.h"
#include "plaza/KelpBroadcastMission.h"

#include <deque>
#include <memory>
#include <string>

class LabelEx;

class BroadcastLayer : public engine::Node, public IKelpBroadcastMissionSink {
public:
    static constexpr float kShowSeconds = 5.0f;
    static constexpr std::size_t kMaxWaiting = 20;

    static BroadcastLayer* create();
    bool init() override;
    ~BroadcastLayer() override;

    void onEnter() override;
    void onBroadcastCallBack(int red, int green, int blue, const char* text) override;

    // The announcement shown now (empty when the bar is hidden).
    const std::string& shownText() const;
    std::size_t waiting() const { return queue_.size(); }

private:
    struct Message {
        engine::Color3B color;
        std::string text;
    };
    void showNext();

    std::unique_ptr<KelpBroadcastMission> mission_;
    std::deque<Message> queue_;
    bool showing_ = false;
    engine::Node* bar_ = nullptr;  // children
    LabelEx* label_ = nullptr;
};

inline constexpr const char* kBroadcastLayerName = "BROACAST_NAME";
