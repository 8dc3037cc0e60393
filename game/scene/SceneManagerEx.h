// SceneManagerEx: the sea background of the table. It shows the picture of the current scene id,
// warns of a coming tide, and plays the tide that sweeps the old scene away: the new background
// slides in behind two waves over the tide's duration (the scene unit the server announces), then
// becomes the current one and the sea music starts a new track.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Sprite;
}

namespace kelp {

class SceneManagerEx : public engine::Node {
public:
    static SceneManagerEx* create();
    bool init() override;

    // The background picture number of a scene id: 0 → 2, 6 → 7, 9 → 8, any other the id itself.
    static int backgroundOf(int sceneId);
    static std::string backgroundFrameOf(int sceneId);

    void onShowScene(int sceneId);
    void onShowTideTips();
    // Ignored while a tide runs.
    void onShowTideAnim(int sceneId);

    bool isSwitching() const { return tideRunning_; }
    // The tide's duration in seconds (5 until the server announces it); a value that is not a
    // duration (negative, infinite, not a number) makes the tide instant rather than endless.
    void setSceneUnit(float seconds);
    float getSceneUnit() const { return tideSeconds_; }
    int getCurrentScene() const { return currentScene_; }
    int getNextScene() const { return nextScene_; }

    engine::Sprite* currentBackground() const { return current_; }
    engine::Sprite* incomingBackground() const { return incoming_; }
    engine::Sprite* tideWarning() const { return warning_; }
    engine::Sprite* wave(int i) const { return i == 0 ? wave0_ : wave1_; }

private:
    void onTideEnd();

    engine::Sprite* current_ = nullptr;
    engine::Sprite* incoming_ = nullptr;
    engine::Sprite* wave0_ = nullptr;
    engine::Sprite* wave1_ = nullptr;
    engine::Sprite* warning_ = nullptr;
    float tideSeconds_ = 5.0f;
    int currentScene_ = 0;
    int nextScene_ = 0;
    bool tideRunning_ = false;
};

}  // namespace kelp
