// EditBox: a one-line text field. A tap (a release inside it) starts editing: the field takes
// the keyboard (TextInput) until the return key, escape, a touch anywhere outside it, another
// field taking the keyboard, or the field leaving the screen. Typed text is filtered by the input
// mode and cut to the maximum length (in characters); a password field shows one '*' per
// character; an empty field shows its placeholder. The delegate hears the editing start, every
// change of the text, the end and the return key.
#pragma once

#include "engine/base/Color.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class EditBox;
class Label;
class LayerColor;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string& /*text*/) {}
    // Editing ended (before editBoxReturn when the return key ended it).
    virtual void editBoxEditingDidEnd(EditBox*) {}
    // The return key was pressed while editing.
    virtual void editBoxReturn(EditBox* box) = 0;
};

enum class EditBoxInputMode {
    Any,          // any text
    SingleLine,   // any text (the field never holds a line break)
    EmailAddress,
    Url,
    Numeric,      // digits
    PhoneNumber,  // digits, + * #
    Decimal,      // digits and one decimal point
};

enum class EditBoxInputFlag { Normal, Password };

// What the return key of the keyboard reads; the desktop's return key does the same in each case.
enum class EditBoxReturnType { Default, Done, Send, Search, Go, Next };

class EditBox : public Widget, public TextInputReceiver {
public:
    static constexpr const char* kPasswordCharacter = "*";
    // Touches outside the field end its editing; this listener hears them before every other.
    static constexpr int kOutsideTouchPriority = -1000;
    // The text starts this far in from the left edge; the caret blinks at this period.
    static constexpr float kTextInset = 4.0f;
    static constexpr float kCaretBlink = 0.5f;

    static EditBox* create(const Size& size);
    // With a background stretched to the size (nine-slice).
    static EditBox* create(const Size& size, const std::string& background,
                           PictureSource source = PictureSource::SpriteFrame);
    bool init() override;
    ~EditBox() override;

    void setText(const std::string& text);  // cut to the maximum length; the delegate is not called
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    // At most this many characters; 0 or less: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(EditBoxReturnType type) { returnType_ = type; }
    EditBoxReturnType getReturnType() const { return returnType_; }

    // The placeholder uses the text's font name and size unless given its own.
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontName(const std::string& name);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color);
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    const Color3B& getFontColor() const { return fontColor_; }
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Takes the keyboard (as a tap does) and gives it back.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }

    // What the field shows now: the text (masked for passwords) or the placeholder.
    std::string getDisplayedText() const;
    bool isShowingPlaceholder() const { return text_.empty(); }

    // The keyboard (through TextInput).
    void insertText(std::string_view utf8) override;
    void deleteBackward() override;
    void pressReturn() override;
    void cancelInput() override { endEditing(); }
    void inputFocusLost() override { endEditing(); }

    void setEnabled(bool enabled) override;
    void setContentSize(const Size& size) override;
    void onExit() override;

    // A nine-slice picture behind the text, stretched to the field; an empty name removes it.
    void setBackground(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    Scale9Sprite* getBackground() const { return background_; }

    // The label showing the text or the placeholder, and the caret shown while editing.
    Label* getTextLabel() const { return label_; }
    Node* getCaret() const;

protected:
    void onTouchEnded(const Vec2& worldPoint) override;

private:
    void refreshDisplay();
    bool accepts(std::string_view character) const;
    void changeText(std::string text);
    void watchOutsideTouches(bool watch);

    std::string text_;
    std::string placeholder_;
    int maxLength_ = 0;
    EditBoxInputMode inputMode_ = EditBoxInputMode::SingleLine;
    EditBoxInputFlag inputFlag_ = EditBoxInputFlag::Normal;
    EditBoxReturnType returnType_ = EditBoxReturnType::Default;
    std::string fontName_;
    float fontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE;
    std::string placeholderFontName_;
    float placeholderFontSize_ = 0;  // 0: the text's size
    Color3B placeholderColor_ = Color3B::GRAY;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    RefPtr<EventListenerTouchOneByOne> outsideListener_;  // while editing
    Scale9Sprite* background_ = nullptr;  // children
    Label* label_ = nullptr;
    LayerColor* caret_ = nullptr;
};

}  // namespace engine
