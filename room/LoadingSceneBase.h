// The seam of the loading scene the launcher shows while it loads the game and logs on to the
// room: progress, the table panel of fishing rooms and the bad-network prompt. The front end's
// loading scene derives from it; this base shows nothing and starts the launcher's loading when
// its entrance has finished.
#pragma once

#include "engine/scene/Scene.h"

class ITableSink;

class LoadingSceneBase : public engine::Scene {
public:
    static LoadingSceneBase* create();

    // The progress bar shows fraction × 100 percent.
    virtual void setProgress(float fraction) { progress_ = fraction; }
    float getProgress() const { return progress_; }
    // Shows the table panel (true) or the loading layer (false).
    virtual void onShowTable(bool show) { tableShown_ = show; }
    bool isTableShown() const { return tableShown_; }
    // The table panel, which the launcher makes the room session's table sink; null without one.
    virtual ITableSink* getTableSink() { return nullptr; }
    // The prompt of a heartbeat time-out while loading.
    virtual void onShowBackTip() { ++backTips_; }
    int backTipCount() const { return backTips_; }

    void onEnterTransitionDidFinish() override;

private:
    float progress_ = 0;
    bool tableShown_ = false;
    int backTips_ = 0;
};
