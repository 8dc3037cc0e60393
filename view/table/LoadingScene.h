// LoadingScene: the screen of entering a room. It shows the progress of the launcher's loading
// and room logon and a random tip over the sea; in rooms where the player picks a table it holds
// the table list, shown once the room logon has finished. Without progress it warns after 58 s
// and gives up (disconnects) after 60 s.
#pragma once

#include "room/LoadingSceneBase.h"
#include "view/common/ScreenSheets.h"

class LoadingLayer;
class TableNode;

class LoadingScene : public LoadingSceneBase {
public:
    // The loading layer carries this tag on the scene (the launcher looks it up).
    static constexpr int kLoadingLayerTag = 512;
    static constexpr float kWarnSeconds = 58;
    static constexpr float kGiveUpSeconds = 60;

    static LoadingScene* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void setProgress(float fraction) override;
    void onShowTable(bool show) override;
    ITableSink* getTableSink() override;
    void onShowBackTip() override;

    LoadingLayer* loadingLayer() const { return loading_; }
    TableNode* tableNode() const { return table_; }

private:
    void cancelTimeouts();
    void onTipBack();

    LoadingLayer* loading_ = nullptr;  // children
    TableNode* table_ = nullptr;
    ScreenSheets sheets_;
};
