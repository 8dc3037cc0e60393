// One mail on screen: a family of views, one per mail type, each keeping the mail's id and a
// mission of its own. Entering asks for the content; the view shows its title, its time and, once
// it arrives, the content of its type. The back button returns to the list; the views with an
// attachment collect it with the receive button, post the new balances and, on success, go back
// to the list when the toast ends.
//   RewardMailNode (type 3), DayRankMailNode (4), MatchMailNode (1, with the award certificate),
//   PromotionMailNode (2), NewPlayerMailNode (5-7).
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "plaza/KelpMailMission.h"
#include "plaza/MailContent.h"

#include <cstdint>
#include <memory>
#include <string>

class LabelEx;

// What the list gives a view: the row's id, type, title and time.
struct MailHeader {
    uint32_t mailId = 0;
    uint32_t mailType = 0;
    std::string title;
    std::string time;
};

// "5000金币": the amount and the attachment kind's name.
std::string mailAwardText(const MailContent& content);

class MailDetailNode : public engine::Node, public IKelpMailMissionSink {
public:
    // The view of the header's type, null for a type without one.
    static MailDetailNode* createForType(const MailHeader& header);
    ~MailDetailNode() override;

    void onEnter() override;

    const MailHeader& getHeader() const { return header_; }
    bool hasContent() const { return contentShown_; }
    // The content's labels (and views) once it arrived.
    engine::Node* getContentNode() const { return content_; }
    engine::Button* getButton(const std::string& frame) const;

    void onMailContentRes(const unsigned char* data, int size) override;
    void onMailRewardRes(int result, long long coins, int phoneCredit) override;

protected:
    struct Look {
        const char* background;
        bool receive;           // the receive button
        const char* successKey;  // texts of collecting
        const char* failureKey;
    };
    bool initWith(const MailHeader& header, const Look& look);
    // Fills the content node from the record (not called for a type without one).
    virtual void showContent(const MailContent& content) = 0;
    LabelEx* addContentText(const std::string& text, float y, float size = 26);
    engine::Button* addButton(const std::string& frame, const engine::Vec2& position, std::function<void()> action);
    void back();

    MailHeader header_;
    Look look_{};
    std::unique_ptr<KelpMailMission> mission_;
    engine::Node* content_ = nullptr;  // a child
    bool contentShown_ = false;
    bool collecting_ = false;  // a receive request waits for its answer
};

class RewardMailNode : public MailDetailNode {
public:
    static RewardMailNode* create(const MailHeader& header);

protected:
    void showContent(const MailContent& content) override;
};

class DayRankMailNode : public RewardMailNode {
public:
    static DayRankMailNode* create(const MailHeader& header);
};

class MatchMailNode : public MailDetailNode, public engine::TableViewDataSource {
public:
    static MatchMailNode* create(const MailHeader& header);
    ~MatchMailNode() override;
    const MailContent& getContent() const { return match_; }

    std::size_t numberOfCells(engine::TableView* table) override;
    engine::Size cellSize(engine::TableView* table) override;
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;

protected:
    void showContent(const MailContent& content) override;

private:
    MailContent match_;
    engine::TableView* ranking_ = nullptr;  // a child of the content node
};

class PromotionMailNode : public MailDetailNode {
public:
    static PromotionMailNode* create(const MailHeader& header);

protected:
    void showContent(const MailContent& content) override;
};

// The welcome mails: their text comes from the string table; they have no record.
class NewPlayerMailNode : public MailDetailNode {
public:
    static NewPlayerMailNode* create(const MailHeader& header);
    void onEnter() override;

protected:
    void showContent(const MailContent&) override {}
};
