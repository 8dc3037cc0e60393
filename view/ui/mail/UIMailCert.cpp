/*
 * Shows a match mail's award as a certificate. The picture, the nickname and the two buttons are
 * built at creation. The award lines come later: entering asks the mission for the mail's content,
 * and its answer is turned into text under the nickname. Sharing is a path of its own, which
 * renders the running scene into a file and hands that file's path to the share service.
 */
#include "view/ui/mail/UIMailCert.h"

#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "app/ShareService.h"
#include "app/StringData.h"
#include "audio/SoundManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "plaza/GameRecords.h"
#include "plaza/MailContent.h"
#include "view/ui/LabelEx.h"
#include "view/ui/WidgetFactory.h"
#include "view/ui/mail/MailNotifications.h"

namespace {

// Centres the line on x = 0, the view's own origin, so lines of different lengths stay aligned
// under each other.
LabelEx* addLine(engine::Node* parent, const std::string& text, float y) {
    LabelEx* label = LabelEx::create(text, kUiFontName, 30);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(0, y);
    parent->addChild(label, 1);
    return label;
}

}  // namespace

const std::vector<int>& UIMailCert::sharePlatforms() {
    static const std::vector<int> platforms = {1, 2, 0};
    return platforms;
}

UIMailCert* UIMailCert::create(const MailHeader& header) {
    auto* view = engine::createAutoreleased<UIMailCert>();
    if (view != nullptr) view->initWith(header);
    return view;
}

bool UIMailCert::initWith(const MailHeader& header) {
    header_ = header;
    addChild(engine::Sprite::createWithSpriteFrameName("mail_award.png"));
    addLine(this, kelp::plaza::fieldText(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szNickName), 90);
    auto button = [&](const char* frame, float x, std::function<void()> action) {
        // The action is moved into the button's callback because the button lives on after this
        // helper has returned.
        engine::Button* b = createButton(frame, "", "",
                                         [action = std::move(action)](engine::Button*, engine::TouchEventType) {
                                             SoundManager::shared()->play("click", AUDIO_EFFECT);
                                             action();
                                         },
                                         true);
        b->setPosition(x, -195);
        // The frame name doubles as the child's name; getButton finds the button by it.
        addChild(b, 2, std::string(frame));
    };
    button("mail_close.png", -150, [] {
        engine::NotificationCenter::getInstance()->postNotification(kMailOperatorNotify, MTData::create(kMailListView));
    });
    button("mail_share2.png", 150, [this] { share(); });
    mission_ = std::make_unique<KelpMailMission>();
    mission_->setMissionSink(this);
    return true;
}

UIMailCert::~UIMailCert() {
    // Without a run of initWith there is no mission, hence the check.
    if (mission_) mission_->setMissionSink(nullptr);
}

engine::Button* UIMailCert::getButton(const std::string& frame) const {
    return dynamic_cast<engine::Button*>(getChildByName(frame));
}

void UIMailCert::onEnter() {
    Node::onEnter();
    mission_->getMailContent(header_.mailId);
}

void UIMailCert::onMailContentRes(const unsigned char* data, int size) {
    MailContent content;
    // Lines already present mean an earlier answer was shown. Entering the view again asks again,
    // and without this test the labels would be added a second time. A record that cannot be read
    // leaves the certificate without award lines.
    if (!awardLines_.empty() || !readMailContent(header_.mailType, data, size, content)) return;
    awardLines_.push_back(header_.title);
    // A value of 3 takes the text "rank_txt_3"; 0 or less gives no rank line.
    if (content.matchValue1 > 0)
        awardLines_.push_back(StringData::shared()->stringFromKey("rank_txt_" + std::to_string(content.matchValue1)));
    awardLines_.push_back(mailAwardText(content));
    // With a rank the three lines stand at 30, -20 and -70; without one the two stand at 30 and
    // -20.
    float y = 30;
    for (const std::string& line : awardLines_) {
        addLine(this, line, y);
        y -= 50;
    }
}

std::string UIMailCert::share() {
    engine::Director* director = engine::Director::getInstance();
    engine::RendererOptions options;
    options.frameWidth = 1280;
    options.frameHeight = 720;
    options.designSize = director->getWinSize();
    auto renderer = engine::Renderer::create(engine::RenderBackend::Headless, options);
    // Whole seconds name the file: 1700000000.9 gives "1700000000.png".
    const long stamp = static_cast<long>(engine::currentClock().wallSeconds());
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + std::to_string(stamp) + ".png";
    if (renderer == nullptr) return {};
    // The whole running scene is drawn, not just this node, so everything visible in it, buttons
    // included, is in the picture.
    renderer->drawScene(director->getRunningScene());
    if (!renderer->saveFrame(path)) {
        engine::logError("certificate: cannot write %s", path.c_str());
        return {};
    }
    kelp::shareService().openShare(path, sharePlatforms());
    return path;
}
