/*
 * Ties a sprite sheet's stay in the global caches to an object's lifetime, and builds the parts
 * that several panels share. The helpers create sprites by frame name, so the sheet holding those
 * frames must be loaded before they run. What they build is added to the given parent, and the
 * returned pointers serve for further setup.
 */
#include "view/ui/PanelParts.h"

#include "audio/SoundManager.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "view/ui/LabelEx.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/WidgetFactory.h"

namespace {

// Swaps the extension: "hall.plist" gives "hall.png", and a name without ".plist" just gets ".png"
// appended. The result must equal the texture's key in the cache, or the destructor releases
// nothing.
std::string textureOf(const std::string& plist) {
    const size_t dot = plist.rfind(".plist");
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

}  // namespace

PanelSheet::PanelSheet(std::string plist) : plist_(std::move(plist)) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist_);
}

PanelSheet::~PanelSheet() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The order matters: this panel's add is taken back first, and only then does the check tell
    // whether another panel still holds the sheet. With two panels open, the first to close leaves
    // the texture alone.
    frames->removeSpriteFramesFromFile(plist_);
    if (!frames->isSpriteFramesWithFileLoaded(plist_)) engine::TextureCache::getInstance()->removeTextureForKey(textureOf(plist_));
}

void addScreenShield(engine::Node* panel) {
    ShieldLayer* shield = ShieldLayer::create();
    // Cancels the panel's own (640, 360), so the shield starts at the screen's corner. A panel
    // placed elsewhere would shift the shield with it.
    shield->setPosition(-640, -360);
    panel->addChild(shield, -1);
}

engine::Sprite* addNoticeBackground(engine::Node* panel, std::function<void()> onClose, engine::Button** closeButton) {
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("notice_background.png");
    panel->addChild(background);
    const engine::Size size = background->getContentSize();
    engine::Button* close = createButton("notice_close.png", "", "",
                                         [onClose = std::move(onClose)](engine::Button*, engine::TouchEventType) {
                                             SoundManager::shared()->play("click", AUDIO_EFFECT);
                                             if (onClose) onClose();
                                         },
                                         true);
    // Measured from the background's centre: an 800 x 500 picture puts the button at (370, 220).
    close->setPosition(size.width / 2 - 30, size.height / 2 - 30);
    panel->addChild(close, 100);
    if (closeButton != nullptr) *closeButton = close;
    return background;
}

engine::EditBox* addFieldBox(engine::Node* parent, const std::string& fieldFrame, const engine::Vec2& position,
                             int maxLength, engine::EditBoxInputMode mode, engine::EditBoxInputFlag flag) {
    engine::Sprite* field = engine::Sprite::createWithSpriteFrameName(fieldFrame);
    field->setPosition(position);
    parent->addChild(field);
    const engine::Size size = field->getContentSize();
    // For a 300 x 50 picture the box is 142 x 42 with its centre at (221, 25), so it runs from x
    // 150, the middle, to 292, leaving 8 free at the right edge.
    engine::EditBox* box = engine::EditBox::create(engine::Size(size.width / 2 - 8, size.height - 8));
    box->setPosition(size.width * 0.75f - 4, size.height / 2);
    box->setMaxLength(maxLength);
    box->setInputMode(mode);
    box->setInputFlag(flag);
    box->setFontName(kUiFontName);
    box->setFontSize(size.height * 0.5f);
    box->setFontColor(engine::Color3B(40, 50, 70));
    box->setPlaceholderFontColor(engine::Color3B(150, 160, 175));
    field->addChild(box);
    return box;
}
