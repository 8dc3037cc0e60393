// SettingPanel: the settings opened from the header's face (SettingUI) and the menu (SettingNode):
// a switch and a volume slider for the music and for the sound effects. Changes apply at once;
// closing the panel saves them.
#pragma once

#include "view/hall/panels/ServicePanel.h"

namespace engine {
class Button;
class Slider;
}

class SettingPanel : public ServicePanel {
public:
    static constexpr int kMusicSwitchTag = 1;
    static constexpr int kSoundSwitchTag = 2;
    static constexpr int kMusicSliderTag = 3;
    static constexpr int kSoundSliderTag = 4;

    static SettingPanel* create();
    bool init(const std::string& title) override;
    void close() override;

    engine::Button* switchButton(int tag) const;
    engine::Slider* slider(int tag) const;

private:
    void toggle(int tag);
    void showSwitches();
};
