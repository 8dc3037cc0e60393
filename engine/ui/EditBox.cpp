/*
 * Runs a one-line text field made of a label, a caret and an optional background. Changes of text,
 * font, colour or size end in refreshDisplay, which sets label and caret from the stored fields.
 * Typed input goes from insertText or deleteBackward to changeText, which tells the delegate,
 * while setText and setMaxLength change the text silently. beginEditing and endEditing switch the
 * editing flag, keyboard focus, outside-touch listener and caret together; return, cancel, lost
 * focus, disabling and onExit all lead to endEditing.
 */
#include "engine/ui/EditBox.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/Utf8Text.h"

namespace engine {

namespace {

bool isDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

}  // namespace

EditBox* EditBox::create(const Size& size) {
    EditBox* box = createAutoreleased<EditBox>();
    if (box) box->setContentSize(size);
    return box;
}

EditBox* EditBox::create(const Size& size, const std::string& background, PictureSource source) {
    EditBox* box = create(size);
    if (box) box->setBackground(background, source);
    return box;
}

void EditBox::setBackground(const std::string& name, PictureSource source) {
    if (background_) removeChild(background_);
    background_ = nullptr;
    if (name.empty()) return;
    background_ = source == PictureSource::SpriteFrame ? Scale9Sprite::createWithSpriteFrameName(name)
                                                       : Scale9Sprite::create(name);
    background_->setAnchorPoint({0, 0});
    // The field's size has to be set before this, as create() does; later changes reach the
    // background through setContentSize.
    background_->setPreferredSize(getContentSize());
    addChild(background_, -1);
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    label_ = Label::create("", fontName_, fontSize_);
    label_->setAnchorPoint({0, 0.5f});
    addChild(label_);
    caret_ = LayerColor::create(Color4B::WHITE, 2, fontSize_);
    caret_->setVisible(false);
    addChild(caret_, 1);
    refreshDisplay();
    return true;
}

Node* EditBox::getCaret() const { return caret_; }

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (background_) background_->setPreferredSize(size);
    refreshDisplay();
}

void EditBox::refreshDisplay() {
    // init makes the caret before its own first refresh, so testing label_ covers both children.
    if (!label_) return;  // still being made
    const bool placeholder = isShowingPlaceholder();
    // The placeholder follows the text's font unless it was given its own.
    const std::string& font = placeholder && !placeholderFontName_.empty() ? placeholderFontName_ : fontName_;
    const float size = placeholder && placeholderFontSize_ > 0 ? placeholderFontSize_ : fontSize_;
    if (label_->getFontName() != font) label_->setFontName(font);  // each change draws the text again
    if (label_->getFontSize() != size) label_->setFontSize(size);
    label_->setColor(placeholder ? placeholderColor_ : fontColor_);
    label_->setString(getDisplayedText());
    const float middle = getContentSize().height / 2;
    label_->setPosition(kTextInset, middle);
    // The caret follows the typed text (at the start while the placeholder shows).
    const float textWidth = placeholder ? 0.0f : label_->getContentSize().width;
    caret_->changeWidthAndHeight(2, fontSize_);
    caret_->setColor(fontColor_);
    // With inset 4 and text 50 wide the caret stands at x = 55; in a field 40 high with font size
    // 20 its y is 20 - 10 = 10.
    caret_->setPosition(kTextInset + textWidth + 1, middle - fontSize_ / 2);
    // The blinking caret is hidden half the time, so its visibility does not tell whether the
    // timer runs. Without the isScheduled test, a refresh in that half, such as one for a typed
    // character, would schedule it again.
    if (editing_ && !caret_->isVisible() && !isScheduled("caret")) {
        caret_->setVisible(true);
        schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kCaretBlink, "caret");
    } else if (!editing_) {
        unschedule("caret");
        caret_->setVisible(false);
    }
}

// Neither TextInput nor the dispatcher may keep hold of a destroyed field, and the listener's
// callback captures `this`. The delegate hears nothing from here, because endEditing is not used.
EditBox::~EditBox() {
    TextInput::releaseFocus(this);
    if (outsideListener_) Director::getInstance()->getEventDispatcher()->removeEventListener(outsideListener_.get());
}

// ---------------------------------------------------------------- settings

void EditBox::setText(const std::string& text) {
    // size() counts bytes, and UTF-8 text has at least as many bytes as characters, so the second
    // form sets no limit.
    std::string cut = maxLength_ > 0 ? utf8::prefix(text, static_cast<std::size_t>(maxLength_)) : utf8::prefix(text, text.size());
    if (cut == text_) return;
    text_ = std::move(cut);
    refreshDisplay();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshDisplay();
}

void EditBox::setMaxLength(int length) {
    maxLength_ = length;
    if (maxLength_ > 0 && utf8::length(text_) > static_cast<std::size_t>(maxLength_)) {
        text_ = utf8::prefix(text_, static_cast<std::size_t>(maxLength_));
        refreshDisplay();
    }
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    inputFlag_ = flag;
    refreshDisplay();
}

void EditBox::setFontName(const std::string& name) { fontName_ = name; refreshDisplay(); }
void EditBox::setFontSize(float size) { fontSize_ = size; refreshDisplay(); }
void EditBox::setFontColor(const Color3B& color) { fontColor_ = color; refreshDisplay(); }
void EditBox::setPlaceholderFontName(const std::string& name) { placeholderFontName_ = name; refreshDisplay(); }
void EditBox::setPlaceholderFontSize(float size) { placeholderFontSize_ = size; refreshDisplay(); }
void EditBox::setPlaceholderFontColor(const Color3B& color) { placeholderColor_ = color; refreshDisplay(); }

// The placeholder is returned unmasked even in a password field. The mask counts characters, not
// bytes: "añb" takes 4 bytes and shows "***".
std::string EditBox::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    if (inputFlag_ != EditBoxInputFlag::Password) return text_;
    std::string masked;
    for (std::size_t n = utf8::length(text_); n > 0; --n) masked += kPasswordCharacter;
    return masked;
}

// ---------------------------------------------------------------- editing

void EditBox::onTouchEnded(const Vec2& worldPoint) {
    RefPtr<EditBox> keep(this);
    Widget::onTouchEnded(worldPoint);
    // Tested after the base call, since a handler run there may have disabled or removed the
    // field; `keep` holds it until then.
    if (isEnabled() && isRunning() && hitTest(worldPoint)) beginEditing();
}

void EditBox::beginEditing() {
    if (editing_ || !isEnabled()) return;
    RefPtr<EditBox> keep(this);
    editing_ = true;
    TextInput::setFocus(this);  // the field that had the keyboard stops editing first
    watchOutsideTouches(true);
    refreshDisplay();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    // Cleared first: if releasing the focus comes back through inputFocusLost, the nested call
    // returns at the test above and the delegate hears only one end.
    editing_ = false;
    TextInput::releaseFocus(this);
    watchOutsideTouches(false);
    refreshDisplay();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    if (!enabled) endEditing();
}

void EditBox::onExit() {
    endEditing();
    Widget::onExit();
}

void EditBox::watchOutsideTouches(bool watch) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!watch) {
        if (outsideListener_) dispatcher->removeEventListener(outsideListener_.get());
        outsideListener_.reset();
        return;
    }
    if (outsideListener_) return;
    outsideListener_ = EventListenerTouchOneByOne::create();
    outsideListener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!hitTest(touch->getLocation())) endEditing();
        return false;  // only watches: the touch goes on to whatever is there
    };
    dispatcher->addEventListenerWithFixedPriority(outsideListener_.get(), kOutsideTouchPriority);
}

bool EditBox::accepts(std::string_view c) const {
    // The cast matters where char is signed: a lone byte from 0x80 up would be negative and pass
    // for a control character.
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) return false;  // controls, breaks
    switch (inputMode_) {
        case EditBoxInputMode::Numeric: return isDigit(c);
        case EditBoxInputMode::PhoneNumber: return isDigit(c) || c == "+" || c == "*" || c == "#";
        case EditBoxInputMode::Decimal: return isDigit(c) || c == ".";  // one point: see insertText
        default: return true;
    }
}

// Only accepted characters count towards the limit. In Decimal mode with a limit of 4, an empty
// field given "1.5.2" takes "1.5", skips the second point and takes the 2, giving "1.52". The
// delegate is told once for the whole insertion.
void EditBox::insertText(std::string_view utf8Text) {
    if (!editing_) return;
    std::string next = text_;
    std::size_t count = utf8::length(text_);
    for (std::string_view c : utf8::characters(utf8Text)) {
        if (maxLength_ > 0 && count >= static_cast<std::size_t>(maxLength_)) break;
        if (!accepts(c)) continue;
        // A decimal point counts against the text being built.
        if (c == "." && inputMode_ == EditBoxInputMode::Decimal && next.find('.') != std::string::npos) continue;
        next += c;
        ++count;
    }
    changeText(std::move(next));
}

void EditBox::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    changeText(utf8::dropLast(text_));
}

void EditBox::pressReturn() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    // The delegate hears the end of editing first and the return key second; `keep` holds the
    // field between the two calls.
    endEditing();
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::changeText(std::string text) {
    // Input that was filtered out completely leaves the text equal, so the delegate is not called.
    if (text == text_) return;
    RefPtr<EditBox> keep(this);
    text_ = std::move(text);
    refreshDisplay();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

}  // namespace engine
