// LoadingLayer: the middle of the loading screen — the logo, the progress bar (tag 0, filling
// from the left) and a random tip of the string table. Building it stops the music.
#pragma once

#include "engine/scene/Node.h"
#include "view/common/ScreenSheets.h"

#include <string>

namespace engine {
class ProgressTimer;
}

class LoadingLayer : public engine::Node {
public:
    static constexpr int kProgressTag = 0;

    static LoadingLayer* create();
    bool init() override;

    // 0 … 100.
    void setPercentage(float percent);
    float getPercentage() const;
    const std::string& tip() const { return tip_; }

private:
    std::string tip_;
    ScreenSheets sheets_;
};
