// LogonScene: the first screen, and the one the hall returns to. It signs the player in through
// the host's platform account (Kelp::Device), which answers with a user id and whether that user
// has a game account; the scene then registers or logs in the plaza account made from the id,
// through the load balancer and the login mission, saves the account record and asks for the
// hall. Any panel may start an account, visitor or registration login with "ON_LOGON_NOTIFY" and
// "ON_REGISTER_NOTIFY".
#pragma once

#include "engine/scene/Scene.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/KelpReqVisitorPwMission.h"
#include "plaza/LoginRecords.h"
#include "view/common/ScreenSheets.h"
#include "view/ui/BackKeyHandler.h"

#include <memory>
#include <string>

class LogonScene : public engine::Scene,
                   public IKelpBalancerMissionSink,
                   public IKelpLoginMissionSink,
                   public IKelpReqVisitorPwMissionSink,
                   public BackKeyHandler {
public:
    enum LoginMode { kModeNone = 0, kModeAccount = 1, kModeVisitor = 2, kModeRegister = 3 };
    static constexpr int kReturnTag = 1;
    static constexpr int kLoginTag = 10;
    static constexpr int kLoadingTag = 1001;
    static constexpr float kLoadingTimeout = 10.0f;

    static LogonScene* create();
    bool init() override;
    ~LogonScene() override;

    // The plaza the scene points IPConfig at when it is entered: the build's login host and port
    // unless the host chose another server (the desktop's --server or its embedded server).
    static void setLoginServer(const std::string& host, int port);

    void onEnter() override;
    void onExit() override;

    // ---- Notifications ----
    void onBaiduLogon(engine::Ref* data);
    void onLogonNotify(engine::Ref* data);
    void onRegisterNotify(engine::Ref* data);

    // ---- IKelpBalancerMissionSink ----
    void onBalancerResult(const char* address, int port) override;
    void onReconnect() override {}
    // ---- IKelpLoginMissionSink ----
    void onGPLoginSuccess() override;
    void onGPLoginComplete() override;
    void onGPLoginFailure(int code, const char* message) override;
    void onGPError(int code) override;
    // ---- IKelpReqVisitorPwMissionSink ----
    void onReqResult() override;
    // ---- BackKeyHandler ----
    bool handleBackKey() override;

    // The loading overlay (tag 1001): dims the screen, takes every touch, turns its wheel; with
    // autoRemove it goes by itself after 10 s.
    void addLoading(bool autoRemove);
    void onRemoveLoading();
    bool isLoadingShown() const;

    int loginMode() const { return mode_; }
    const tagGPRegisterAccount& registerRecord() const { return registerRecord_; }
    const tagGPLoginAccount& accountRecord() const { return accountRecord_; }

private:
    LogonScene();
    void onBtnClick(int tag);
    void onLogonInit();
    void startBalancer();
    void autoRemoveLoading(float dt);
    void onRemoveLoadingNotify(engine::Ref*);

    int mode_ = kModeNone;
    std::unique_ptr<KelpLoadBalancerMission> balancer_;
    std::unique_ptr<KelpLoginMission> login_;
    tagGPLoginAccount accountRecord_{};
    tagGPVisitorLogon visitorRecord_{};
    tagGPRegisterAccount registerRecord_{};
    ScreenSheets sheets_;
};

inline constexpr const char* kOnLogonNotify = "ON_LOGON_NOTIFY";
inline constexpr const char* kOnRegisterNotify = "ON_REGISTER_NOTIFY";
