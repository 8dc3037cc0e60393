/*
 * Turns a login request into a move to the hall. The host's answer becomes a register or logon
 * notification, whose handler fills the record for its mode and starts the balancer. The
 * balancer's result gives the address for a new login mission, which sends the record chosen by
 * mode_. Completion saves the account and posts the hall notification, while failure shows a
 * message and removes the loading overlay. Mode and records are members because they must last
 * from the notification until these later callbacks.
 */
#include "view/logon/LogonScene.h"

#include "app/CGlobalUserInfo.h"
#include "app/ConfigReader.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/GlobalState.h"
#include "app/IPConfig.h"
#include "app/MTData.h"
#include "app/MTNotificationImp.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/resources/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "kelp/BuildSettings.h"
#include "view/common/BubbleLayer.h"
#include "view/logon/AccountRecords.h"
#include "view/logon/HostCredentials.h"
#include "view/ui/ShieldLayer.h"
#include "view/ui/TextFormat.h"
#include "view/ui/TipBox.h"
#include "view/ui/WidgetFactory.h"

#include <cstdlib>

namespace {

// The build's own login host and port stand until setLoginServer() replaces them.
struct LoginServer {
    std::string host = kelp::build::kPlazaHost;
    int port = kelp::build::kPlazaPort;
};

// Built on first use and kept for the whole process, so a choice made before a scene exists also
// holds for later scenes.
LoginServer& loginServer() {
    static LoginServer server;
    return server;
}

// Names the overlay's timer so that onRemoveLoading() can cancel it before it fires.
constexpr const char* kAutoRemoveKey = "LogonScene::autoRemoveLoading";

// Takes the field as an array reference, so its size N stays part of the type; a plain char
// pointer would not compile here.
template <std::size_t N>
void copyField(char (&field)[N], const std::string& text) {
    copyUserText(field, text.c_str());
}

}  // namespace

// Takes effect when a scene is next entered, as onLogonInit() is what copies these values to
// IPConfig.
void LogonScene::setLoginServer(const std::string& host, int port) {
    loginServer().host = host;
    loginServer().port = port;
}

LogonScene* LogonScene::create() {
    auto* scene = new LogonScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LogonScene::LogonScene() {
    // This runs before onLogonInit() has written the addresses, so the balancer may start with
    // older ones; startBalancer() sets the current ones before each request.
    if (GlobalState::getInstance()->logonCreatesBalancer) {
        IPConfig* config = IPConfig::getInstance();
        balancer_ = std::make_unique<KelpLoadBalancerMission>(config->logonServerHost(), config->logonServerPort);
        balancer_->setIBalancerSink(this);
    }
}

bool LogonScene::init() {
    if (!Scene::init()) return false;
    // Shared for the process: kept. The registered and loading sheets go with the scene.
    sheets_.keepShared();
    // Added before the sprites and buttons below, which look up their pictures by frame name.
    sheets_.add("ui/hall_scene/registered/registered.plist");
    sheets_.add("animations/login_loading/login_loading.plist");

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("background_0.png");
    background->setPosition(640, 360);
    addChild(background, -10);
    addChild(BubbleLayer::create());
    engine::Sprite* logo = engine::Sprite::createWithSpriteFrameName("registered_logo.png");
    logo->setPosition(680, 540);
    addChild(logo);

    engine::Button* back = createButton("notice_return.png", "", "", [this](engine::Button* b, engine::TouchEventType) {
        onBtnClick(b->getTag());
    }, true);
    back->setPosition(1230, 670);
    addChild(back, 1, kReturnTag);

    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &LogonScene::onBaiduLogon, Kelp::kOnBaiduLogonNotify);
    // The host's login is opened unasked only while this flag is 0. Later scenes find it set and
    // wait for the login button.
    if (GlobelDef::isFirst_Baidu_Login == 0) {
        Kelp::Device::onBaiduLogin();
        GlobelDef::isFirst_Baidu_Login = 1;
    }

    engine::Button* login = createButton("registered_login_big.png", "", "",
                                         [this](engine::Button* b, engine::TouchEventType) { onBtnClick(b->getTag()); },
                                         true);
    login->setPosition(640, 360);
    addChild(login, 1, kLoginTag);

    // The scene listens to the same two notifications that onBaiduLogon() posts, so a login from
    // the host and one from a panel run through the same handlers.
    center->addObserver(this, &LogonScene::onLogonNotify, kOnLogonNotify);
    center->addObserver(this, &LogonScene::onRegisterNotify, kOnRegisterNotify);
    // The balancer's failure takes the overlay away at once (it would go by its time-out anyway).
    center->addObserver(this, &LogonScene::onRemoveLoadingNotify, kRemoveLoginLoadingNotify);
    return true;
}

LogonScene::~LogonScene() {
    // Observers go first, so that no notification reaches the scene while it is being taken apart.
    // The missions, which hold the scene as their sink, are then destroyed explicitly ahead of the
    // sheets.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    login_.reset();
    balancer_.reset();
    sheets_.release();
}

// Serves both buttons, told apart by tag; the click sound plays for either.
void LogonScene::onBtnClick(int tag) {
    if (tag == kReturnTag) Kelp::Device::onBaiduExit();
    if (tag == kLoginTag) Kelp::Device::onBaiduLogin();
    SoundManager::shared()->play("click", AUDIO_EFFECT);
}

void LogonScene::onEnter() {
    Scene::onEnter();
    DF::shared()->showDailyPanels = 1;
    ConfigReader::getInstance()->LoadAllConfig();
    // Comes after the configuration is loaded, so the addresses set here are the ones that stand.
    onLogonInit();
}

void LogonScene::onExit() {
    // Pairs with the reg() at the end of onLogonInit(), so the back key reaches the scene only
    // between entering and leaving.
    BackKeyHandlerMgr::getInstance()->unreg(this);
    Scene::onExit();
}

void LogonScene::onLogonInit() {
    IPConfig* config = IPConfig::getInstance();
    config->setLogonServerAddr(loginServer().host);
    config->setLogonServerPort(loginServer().port);
    config->setRechargeAddr(std::string("http://") + kelp::build::kRechargeHost + kRechargePagePath);
    // Reached when the constructor made no balancer and none has been made since. Only then is the
    // mode cleared; re-entering with a balancer keeps the last mode.
    if (!balancer_) {
        mode_ = kModeNone;
        balancer_ = std::make_unique<KelpLoadBalancerMission>(config->logonServerHost(), config->logonServerPort);
        balancer_->setIBalancerSink(this);
    }
    BackKeyHandlerMgr::getInstance()->reg(this);
}

// Same exit request as the return button, without the click sound.
bool LogonScene::handleBackKey() {
    Kelp::Device::onBaiduExit();
    return true;
}

// ---- The host's answer and the login requests ----

void LogonScene::onBaiduLogon(engine::Ref* object) {
    // The cast also yields null for a null object. In num2, 0 leads to registration and 1 to
    // login; other values are ignored. User id "12345" becomes account "bd12345" on both paths.
    auto* data = dynamic_cast<MTData*>(object);
    if (data == nullptr || (data->num2 != 0 && data->num2 != 1)) return;
    const HostCredentials credentials = HostCredentials::forUser(data->str1);
    auto* center = engine::NotificationCenter::getInstance();
    if (data->num2 == 0)
        center->postNotification(kOnRegisterNotify, MTData::create(0, 0, 0, credentials.account, credentials.password));
    else
        center->postNotification(kOnLogonNotify, MTData::create(1, 0, 0, credentials.account, credentials.password));
}

void LogonScene::onLogonNotify(engine::Ref* object) {
    auto* data = dynamic_cast<MTData*>(object);
    if (data == nullptr) return;
    // A num1 of 1 is an account login with the name in str1 and the password in str2; 2 is a
    // visitor login, which needs neither. The record is cleared first so nothing of an earlier
    // attempt remains.
    if (data->num1 == 1) {
        mode_ = kModeAccount;
        accountRecord_ = {};
        copyField(accountRecord_.szAccounts, data->str1);
        copyField(accountRecord_.szPassword, data->str2);
        accountRecord_.cbLogonFlags = 3;
    } else if (data->num1 == 2) {
        mode_ = kModeVisitor;
        visitorRecord_ = {};
        // A random face from 0 to 11.
        visitorRecord_.wFaceID = static_cast<uint16_t>(lrand48() % 12);
        visitorRecord_.cbLogonFlags = 3;
    }
    // The overlay goes up before the request, so it is already there to be removed if the balancer
    // fails.
    addLoading(true);
    startBalancer();
}

void LogonScene::onRegisterNotify(engine::Ref* object) {
    auto* data = dynamic_cast<MTData*>(object);
    if (data == nullptr) return;
    registerRecord_ = {};
    registerRecord_.wFaceID = static_cast<uint16_t>(lrand48() % 12);
    registerRecord_.cbLogonFlags = 3;
    copyField(registerRecord_.szAccounts, data->str1);
    // The account name doubles as the nickname, since the request carries no separate one.
    copyField(registerRecord_.szNickName, data->str1);
    copyField(registerRecord_.szLogonPass, data->str2);
    copyField(registerRecord_.szInsurePass, kelp::build::kDefaultBankPassword);
    // Set before the balancer starts, because onBalancerResult() picks the record to send by mode.
    mode_ = kModeRegister;
    startBalancer();
}

void LogonScene::startBalancer() {
    IPConfig* config = IPConfig::getInstance();
    if (!balancer_) {
        balancer_ = std::make_unique<KelpLoadBalancerMission>(config->logonServerHost(), config->logonServerPort);
        balancer_->setIBalancerSink(this);
    }
    // Set on every request, since IPConfig may have changed after the balancer was built.
    balancer_->setUrl(config->logonServerHost(), config->logonServerPort);
    balancer_->onRequest();
}

void LogonScene::onBalancerResult(const char* address, int port) {
    // Every result gets a new mission for its address, and assigning it destroys the one before.
    // The sink is set before the request so that the answers have a receiver.
    login_ = std::make_unique<KelpLoginMission>(address, port);
    login_->setMissionSink(this);
    switch (mode_) {
        case kModeAccount: login_->loginAccount(accountRecord_); break;
        case kModeVisitor: login_->visitorAccount(visitorRecord_); break;
        case kModeRegister: login_->registerAccount(registerRecord_); break;
        // With kModeNone no request is sent.
        default: break;
    }
}

// ---- Login answers ----

void LogonScene::onGPLoginSuccess() { engine::logInfo("logon: login success"); }

void LogonScene::onGPError(int code) { engine::logInfo("logon: login error %d", code); }

void LogonScene::onGPLoginComplete() {
    std::string account, password;
    // The saved name comes from the record that was sent, not from the answer. A visitor has no
    // typed name, so the string table's visitor name is stored.
    if (mode_ == kModeVisitor) {
        account = StringData::shared()->stringFromKey("visitor_name");
    } else if (mode_ == kModeAccount) {
        account = accountRecord_.szAccounts;
        password = accountRecord_.szPassword;
    } else {
        account = registerRecord_.szAccounts;
        password = registerRecord_.szLogonPass;
    }
    AccountRecords::save(account, password);
    engine::NotificationCenter::getInstance()->postNotification(kToHallNotify, MTData::create());
}

void LogonScene::onGPLoginFailure(int, const char* message) {
    // A null message becomes an empty text, as a std::string must not be built from null.
    TipBox::Toast(message != nullptr ? message : "");
    onRemoveLoading();
}

// Asks for the hall without touching the account records.
void LogonScene::onReqResult() {
    engine::NotificationCenter::getInstance()->postNotification(kToHallNotify, MTData::create());
}

// ---- The loading overlay ----

void LogonScene::addLoading(bool autoRemove) {
    // At most one overlay exists. A second call changes nothing: a timer already running is not
    // restarted, so an overlay from second 0 still goes at second 10 even if asked for again at
    // second 6.
    if (getChildByTag(kLoadingTag) != nullptr) return;
    engine::LayerColor* overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100));
    overlay->setAnchorPoint({0, 0});
    swallowAllTouches(overlay);
    addChild(overlay, 99, kLoadingTag);

    engine::Sprite* wheel = engine::Sprite::createWithSpriteFrameName("loading_0.png");
    wheel->setPosition(640, 360);
    std::vector<engine::SpriteFrame*> frames;
    // Eight frames of 0.05 s make a turn of 0.4 s. Missing frames are skipped, and with none at
    // all the wheel stands still.
    for (int i = 0; i < 8; ++i) {
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(numbered("loading_%d.png", i)))
            frames.push_back(frame);
    }
    if (!frames.empty())
        wheel->runAction(engine::RepeatForever::create(
            engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.05f))));
    overlay->addChild(wheel);
    if (autoRemove) scheduleOnce([this](float dt) { autoRemoveLoading(dt); }, kLoadingTimeout, kAutoRemoveKey);
}

bool LogonScene::isLoadingShown() const { return getChildByTag(kLoadingTag) != nullptr; }

void LogonScene::onRemoveLoading() {
    // The timer is cancelled with the overlay; left running, it could take down a newer overlay
    // too early. Without an overlay the call does nothing.
    unschedule(kAutoRemoveKey);
    if (engine::Node* overlay = getChildByTag(kLoadingTag)) overlay->removeFromParent();
}

// Only the overlay goes at the time-out; the balancer and the login mission are left running.
void LogonScene::autoRemoveLoading(float) { onRemoveLoading(); }

void LogonScene::onRemoveLoadingNotify(engine::Ref*) { onRemoveLoading(); }
