/*
 * Builds one row each for music and sound: a caption, an on/off switch and a volume slider, all
 * children of the panel's body and found again by tag. The sound manager holds the state, so a tap
 * or drag writes to it directly and the switch pictures are then redrawn from what it reports.
 * Saving waits until close().
 */
#include "view/hall/panels/SettingPanel.h"

#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "view/ui/WidgetFactory.h"

#include <cmath>

namespace {

const char* switchFrame(bool on) { return on ? "setting_on.png" : "setting_off.png"; }

}  // namespace

// The panel is autoreleased, so the caller has to add it to a parent to keep it. When init fails
// it is deleted and null is returned.
SettingPanel* SettingPanel::create() {
    auto* panel = new SettingPanel();
    if (!panel->init(StringData::shared()->stringFromKey("panel_setting"))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool SettingPanel::init(const std::string& title) {
    if (!ServicePanel::init(title)) return false;
    SoundManager* sound = SoundManager::shared();
    // One entry per row, so both rows share the code below; y is measured from the body's centre.
    const struct {
        const char* key;
        float y;
        int switchTag, sliderTag;
        float volume;
    } rows[] = {{"setting_music", 80, kMusicSwitchTag, kMusicSliderTag, sound->getMusicVolume()},
                {"setting_sound", -60, kSoundSwitchTag, kSoundSliderTag, sound->getSoundVolume()}};
    for (const auto& row : rows) {
        addLine(StringData::shared()->stringFromKey(row.key), row.y, 30, -300);
        // Both switches start with the "on" picture; showSwitches() corrects them once both exist.
        // The tag is captured by value because the row is gone by the time of a tap.
        addAction(switchFrame(true), -150, row.y, [this, tag = row.switchTag] { toggle(tag); }, row.switchTag);
        engine::Slider* volume = createSlider("setting_bar_bg.png", "setting_bar_fill.png", "setting_thumb.png");
        // Rounded, not cut: a volume of 0.297 gives 30, not 29. It is set before the listener is
        // attached, so the starting value is not written back.
        volume->setPercent(static_cast<int>(std::lround(row.volume * 100)));
        volume->setPosition(150, row.y);
        volume->addEventListener([tag = row.sliderTag](engine::Ref* sender, engine::SliderEventType) {
            const float value = static_cast<float>(static_cast<engine::Slider*>(sender)->getPercent()) / 100.0f;
            if (tag == kMusicSliderTag)
                SoundManager::shared()->setMusicVolume(value);
            else
                SoundManager::shared()->setSoundVolume(value);
        });
        body()->addChild(volume, 1, row.sliderTag);
    }
    showSwitches();
    return true;
}

engine::Button* SettingPanel::switchButton(int tag) const { return body()->getChildByTag<engine::Button>(tag); }
engine::Slider* SettingPanel::slider(int tag) const { return body()->getChildByTag<engine::Slider>(tag); }

void SettingPanel::toggle(int tag) {
    SoundManager* sound = SoundManager::shared();
    if (tag == kMusicSwitchTag)
        sound->setMusicEnabled(!sound->isMusicEnabled());
    else
        sound->setSoundEnabled(!sound->isSoundEnabled());
    showSwitches();
}

// Needs both switches on the body, as neither lookup is checked for null.
void SettingPanel::showSwitches() {
    SoundManager* sound = SoundManager::shared();
    switchButton(kMusicSwitchTag)->loadTextureNormal(switchFrame(sound->isMusicEnabled()));
    switchButton(kSoundSwitchTag)->loadTextureNormal(switchFrame(sound->isSoundEnabled()));
}

void SettingPanel::close() {
    // Saved before the base class removes the panel.
    SoundManager::shared()->saveSettings();
    ServicePanel::close();
}
