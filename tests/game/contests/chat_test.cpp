// Chat at the table: the phrase list and the text field of the chat panel, and the speech bubbles
// of relayed messages on the player panels.
#include "ContestFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "game/panels/ChatPanels.h"
#include "game/scene/CannonPanels.h"
#include "game/scene/GamerLayer.h"

namespace {

using namespace kelp;
using contesttest::ContestTest;

// The helpers look nodes up by tag at the moment of the call, since closing the panel or sending a
// new message changes what stands under a tag.
class Chat : public ContestTest {
protected:
    // The cast gives null both when nothing has the tag and when another kind of panel has it, so
    // a test should check the result first.
    ChatLayer* open() {
        openCannonPanel(CannonPanel::Chat);
        tick(0.05f);
        return dynamic_cast<ChatLayer*>(running()->getChildByTag(kCannonPanelTag));
    }
    CMessageNode* bubble(int panelNumber) {
        return scene()->getGamerLayer()->getChildByTag<CMessageNode>(100 + panelNumber);
    }
};

TEST_F(Chat, APhraseGoesToTheTableAndThePanelScalesAway) {
    sitAt(2);
    ChatLayer* chat = open();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getPosition(), engine::Vec2(640, 360));
    // The top row has index 0 but tag 11, and that tag is both the picture's number and the
    // message ID sent: the row's place says nothing about the message.
    engine::TableViewCell* top = chat->phraseList()->cellAtIndex(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getTag(), 11);
    EXPECT_TRUE(contesttest::shows(top->getChildByTag(ChatLayer::kCellPicture), "chat_11.png"));
    chat->cellTouched(chat->phraseList(), top);
    auto phrases = sentRecords<CMD_C_MESSAGE_BY_ID>();
    ASSERT_EQ(phrases.size(), 1u);
    EXPECT_EQ(phrases[0].wChairID, 2);
    EXPECT_EQ(phrases[0].wMessageID, 11);
    tick(0.45f);
    EXPECT_NE(running()->getChildByTag(kCannonPanelTag), nullptr);
    tick(0.1f);
    EXPECT_EQ(running()->getChildByTag(kCannonPanelTag), nullptr);
}

TEST_F(Chat, TheSendButtonCutsALongLineAndIgnoresAnEmptyOne) {
    sitAt(0);
    ChatLayer* chat = open();
    auto* send = chat->getChildByTag<engine::Button>(ChatLayer::kSend);
    // The field is still empty here. The full second that follows is longer than the roughly half
    // second a sent phrase needs to close the panel.
    tap(send);
    EXPECT_TRUE(sentRecords<CMD_C_MESSAGE_BY_ME>().empty());
    tick(1.0f);
    EXPECT_EQ(running()->getChildByTag(kCannonPanelTag), chat) << "an empty line neither sends nor closes";

    EXPECT_EQ(chat->textField()->getMaxLength(), 15);
    chat->textField()->setText("abcdefghijklmno");
    EXPECT_EQ(chat->textField()->getText(), "abcdefghijklmno");
    // The limit of 15 cannot count bytes: 15 bytes would leave five of these characters, too few
    // for the 27 bytes expected below.
    const std::string wide = "一二三四五六七八九十一二三四五";  // 15 characters, 45 bytes
    chat->textField()->setText(wide);
    tap(send);
    auto lines = sentRecords<CMD_C_MESSAGE_BY_ME>();
    ASSERT_EQ(lines.size(), 1u);
    // Each character takes 3 bytes in UTF-8, so nine fill 27 of the 29 bytes, and the two left
    // over cannot hold a tenth.
    EXPECT_EQ(ChatTextOf(lines[0].szText), wide.substr(0, 27)) << "at most 29 bytes, whole characters";
    tick(0.6f);
    EXPECT_EQ(running()->getChildByTag(kCannonPanelTag), nullptr);
}

TEST_F(Chat, ASecondMessageReplacesTheBubbleWhichFadesAway) {
    sitAt(0, {roomtest::user(2002, "rival", 0, 3, US_PLAYING)});
    ASSERT_TRUE(deliver(CMD_S_MESSAGE_BY_ID{3, 4}));
    CMessageNode* first = bubble(3);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isUpper());
    EXPECT_TRUE(contesttest::shows(first->getChildren()[0], "user_talk3_5.png"));
    const engine::Vec2 panel = scene()->getGamerLayer()->panelOf(3)->getPosition();
    EXPECT_EQ(first->getPosition(), engine::Vec2(panel.x, panel.y - 90));

    CMD_S_MESSAGE_BY_ME line;
    line.wChairID = 3;
    SetChatText(line.szText, "hello");
    ASSERT_TRUE(deliver(line));
    CMessageNode* second = bubble(3);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text(), "hello");
    EXPECT_EQ(second->fadeStep(), 12);
    // A lookup by tag returns a single node, so only counting the children with tag 100 + 3 shows
    // that no old bubble is left behind.
    int bubbles = 0;
    for (engine::Node* child : scene()->getGamerLayer()->getChildren()) bubbles += child->getTag() == 103;
    EXPECT_EQ(bubbles, 1);

    // With 12 off 255 at each step it takes 22 steps to reach zero, which over 4.4 s is one every
    // 0.2 s. The first comes at 3.2 s, between these two checks, and the bubble goes at 7.4 s,
    // between the last two at 7.3 s and 7.45 s.
    tick(3.1f);
    EXPECT_EQ(second->bubbleOpacity(), 255);
    tick(0.15f);
    EXPECT_EQ(second->bubbleOpacity(), 243);
    tick(4.05f);
    EXPECT_NE(bubble(3), nullptr);
    tick(0.15f);
    EXPECT_EQ(bubble(3), nullptr) << "3 s up, 4.4 s fading";
}

TEST_F(Chat, InAPkGameTheFirstChairsBubbleIsBelowTheOthersAbove) {
    // The type is set before sitting down, so that the room is entered as a PK room. There chairs
    // 0 and 1 use the bubble numbers 4 and 5.
    DF::shared()->gameType = 2;
    sitAt(0, {contesttest::opponent(1)});
    ASSERT_TRUE(deliver(CMD_S_MESSAGE_BY_ID{0, 1}));
    ASSERT_TRUE(deliver(CMD_S_MESSAGE_BY_ID{1, 1}));
    CMessageNode* mine = bubble(4);
    CMessageNode* theirs = bubble(5);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    GamerLayer* panels = scene()->getGamerLayer();
    EXPECT_FALSE(mine->isUpper());
    EXPECT_EQ(mine->getPositionY(), panels->panelOf(0)->getPositionY() + 90);
    EXPECT_TRUE(theirs->isUpper());
    EXPECT_EQ(theirs->getPositionY(), panels->panelOf(1)->getPositionY() - 90);
}

}  // namespace
