/*
 * Types into edit boxes through the global TextInput and checks the text kept, the text displayed
 * and the order of delegate calls. Editing starts with a tap or beginEditing(), which gives the
 * box the keyboard; from then on TextInput sends characters, backspace and return to it. The
 * keyboard is shared, so several checks concern how one box loses it: to another box, to a touch
 * elsewhere, on cancel or on removal from the scene.
 */
#include "engine/ui/EditBox.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

#include "tests/engine/ui/UiTestSupport.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down the delegate calls in order. A text change notes the text passed in, whereas return
// asks the box for it, so that entry also shows that the text outlives the end of editing.
class Journal : public EditBoxDelegate {
public:
    std::vector<std::string> events;
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("text " + text); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxReturn(EditBox* box) override { events.push_back("return " + box->getText()); }
};

// A 200 × 40 field centred at (300, 300).
class EditBoxTest : public uitest::UiFixture {
protected:
    // Boxes made here share one journal, so its entries do not tell which box they came from.
    EditBox* makeBox(const Vec2& at = {300, 300}) {
        EditBox* box = EditBox::create({200, 40});
        box->setPosition(at);
        box->setDelegate(&journal);
        scene->addChild(box);
        return box;
    }
    // The boxes are given its address; as a fixture member it is still alive while TearDown()
    // runs.
    Journal journal;
};

TEST_F(EditBoxTest, TypingUpToTheMaximumLengthThenReturn) {
    EditBox* box = makeBox();
    box->setMaxLength(4);
    EXPECT_FALSE(TextInput::insertText("x"));  // nothing has the keyboard yet
    tap({300, 300});
    EXPECT_TRUE(box->isEditing());
    TextInput::insertText("ab");
    // The limit counts characters, not bytes: "ab" leaves room for two of the four typed here,
    // although each of those two takes three bytes in UTF-8. The rest is cut off instead of the
    // whole insert being refused.
    TextInput::insertText("桌号12");  // two characters fit
    EXPECT_EQ(box->getText(), "ab桌号");
    TextInput::insertText("c");  // full: no change, no event
    // Removes one whole character, that is three bytes, and not just the last byte.
    TextInput::deleteBackward();
    EXPECT_EQ(box->getText(), "ab桌");
    TextInput::pressReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(TextInput::hasFocus());
    EXPECT_EQ(journal.events, (std::vector<std::string>{"begin", "text ab", "text ab桌号", "text ab桌", "end",
                                                        "return ab桌"}));
    // The limit holds for text set from code too.
    box->setText("123456");
    EXPECT_EQ(box->getText(), "1234");
}

TEST_F(EditBoxTest, InputModesFilterTypedCharacters) {
    struct Case {
        EditBoxInputMode mode;
        std::string typed, kept;
    };
    // In the decimal case the first point stays and the second is dropped along with the x, so
    // "1.2.5x" becomes "1.25". In the last case 0xff can never occur in UTF-8, and 0xc3 needs a
    // continuation byte that "(" is not; the bracket itself is kept.
    const std::vector<Case> cases = {
        {EditBoxInputMode::SingleLine, "a\nb\tc", "abc"},
        {EditBoxInputMode::Numeric, "a1b2-3", "123"},
        {EditBoxInputMode::PhoneNumber, "+86-10#*", "+8610#*"},
        {EditBoxInputMode::Decimal, "1.2.5x", "1.25"},
        {EditBoxInputMode::Any, "ok\xff\xc3(", "ok("},  // malformed bytes never get in
    };
    EditBox* box = makeBox();
    for (const Case& c : cases) {
        // Clears what the previous case left, so that only this case's typing is compared.
        box->setText("");
        box->setInputMode(c.mode);
        box->beginEditing();
        TextInput::insertText(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << c.typed;
        box->endEditing();
    }
}

TEST_F(EditBoxTest, ShowsPlaceholderOrMaskedPassword) {
    EditBox* box = makeBox();
    box->setPlaceHolder("输入桌号");
    EXPECT_EQ(box->getDisplayedText(), "输入桌号");
    EXPECT_TRUE(box->isShowingPlaceholder());
    box->setPlaceholderFontColor(Color3B(80, 80, 80));
    EXPECT_EQ(box->getTextLabel()->getString(), "输入桌号");
    EXPECT_EQ(box->getTextLabel()->getColor(), Color3B(80, 80, 80));
    box->setInputFlag(EditBoxInputFlag::Password);
    box->setText("pw密码");
    // One asterisk for each character, not each byte: two letters and two Chinese characters give
    // four.
    EXPECT_EQ(box->getDisplayedText(), "****");
    EXPECT_EQ(box->getTextLabel()->getString(), "****");
    // The placeholder's colour must not stay on the label once there is real text.
    EXPECT_EQ(box->getTextLabel()->getColor(), Color3B::WHITE);
    EXPECT_EQ(box->getText(), "pw密码");

    addFrame("table_input.png", 60, 30);
    EditBox* framed = EditBox::create({264, 35}, "table_input.png");
    ASSERT_NE(framed->getBackground(), nullptr);
    // The 60 × 30 frame is stretched to the size of the field.
    EXPECT_EQ(framed->getBackground()->getPreferredSize(), Size(264, 35));
}

TEST_F(EditBoxTest, EditingEndsWhenSomethingElseTakesOver) {
    EditBox* box = makeBox();
    EditBox* other = makeBox({300, 500});
    // Another field taking the keyboard.
    box->beginEditing();
    tap({300, 500});
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    // A touch elsewhere, which still reaches what is there.
    int clicks = 0;
    // A bare widget has no picture to take a size from, so its touch area is set by hand.
    Widget* button = Widget::create();
    button->setTouchEnabled(true);
    button->setContentSize({50, 50});
    button->setPosition(600, 100);
    button->addClickEventListener([&](Ref*) {
        ++clicks;
        // Checked inside the callback: the box has to give up the keyboard before the click is
        // delivered, not after it.
        EXPECT_FALSE(other->isEditing());
    });
    scene->addChild(button);
    tap({600, 100});
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(clicks, 1);
    // Escape, and leaving the screen.
    journal.events.clear();
    box->beginEditing();
    EXPECT_TRUE(TextInput::cancel());
    box->beginEditing();
    box->removeFromParent();
    EXPECT_FALSE(TextInput::hasFocus());
    // Neither cancelling nor removing the box produces a "return" entry.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"begin", "end", "begin", "end"}));
    // A disabled field does not start editing.
    other->setEnabled(false);
    // The same tap started editing earlier in this test, while the field was enabled.
    tap({300, 500});
    EXPECT_FALSE(other->isEditing());
}

}  // namespace
