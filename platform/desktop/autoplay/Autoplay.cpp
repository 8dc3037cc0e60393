/*
 * Plays the game by itself with taps, swipes and the back key. The scheduler calls frame(), which
 * names the running scene through look(), lets arrive() record a change of screen, and once
 * waitUntil_ has passed offers the turn first to the overlays and then to that screen's handler. A
 * handler makes at most one gesture through fingers_ per turn and keeps its plans in members,
 * since the outcome shows only in later frames. Two clocks are in use: now_ adds up frame time,
 * while realSeconds() follows the monotonic clock for waits that must not shrink when frames are
 * ticked fast.
 */
#include "platform/desktop/autoplay/Autoplay.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "game/logic/ClientKernelSink.h"
#include "game/scene/GameScene.h"
#include "game/scene/GuideNode.h"
#include "game/scene/MenuLayers.h"
#include "game/scene/SeaLayers.h"
#include "room/IServerItem.h"
#include "view/fishing/FishCardNode.h"
#include "view/fishing/FishingLayer.h"
#include "view/hall/HallScene.h"
#include "view/hall/RoomListLayer.h"
#include "view/hall/panels/ServicePanel.h"
#include "view/logon/LogonScene.h"
#include "view/table/LoadingScene.h"
#include "view/table/TableNode.h"
#include "view/ui/KelpDialog.h"
#include "view/ui/TipBox.h"
#include "view/ui/sign/UIDaySign.h"

#include <cstdio>
#include <random>

namespace kelp::autoplay {
namespace {

constexpr double kThink = 0.6;            // seconds between two decisions
constexpr double kShotEvery = 0.3;        // between two shots at the table
constexpr double kShotAfter = 0.4;        // a screen is pictured once it has been up this long
constexpr double kLogonShotAfter = 0.05;  // the logon screen goes quickly when the host login answers
constexpr double kLoginAfter = 4.0;       // the login button when the host login did not come by itself
constexpr double kLoginRetryReal = 15.0;  // real seconds a login may take before it is tried again
constexpr double kRefusalWait = 2.5;      // a tapped room that leaves us on the carousel refused
constexpr double kHallPause = 4.0;        // a look round the hall before going back in
constexpr int kRoomsToTry = 4;            // the ordinary fishing rooms (the fifth is the treasure map)
constexpr double kWayBackWait = 3.0;      // the back key at the table should have shown its question by then
constexpr double kLeaveWait = 10.0;       // after the yes, the hall should have come by then
// Fish worth a shot are on the water, away from the edges and the players' panels below.
constexpr float kWaterLeft = 80, kWaterRight = 1200, kWaterBottom = 170, kWaterTop = 660;

tagGlobalUserData& user() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }

// Network answers take real time, however fast the frames are ticked.
double realSeconds() { return static_cast<double>(engine::currentClock().monotonicMillis()) / 1000.0; }

template <typename T>
T* childOf(engine::Node* parent) {
    // Only direct children are searched, and the first match wins. A null parent gives null, so
    // lookups can be chained without a test.
    if (parent == nullptr) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

// A button with running actions does not count as usable, so one that is still sliding or fading
// is left until it has settled. Null is accepted, which lets callers pass a lookup's result
// straight in.
bool usable(const engine::Button* button) {
    return button != nullptr && button->isEnabled() && button->isVisibleInTree() && button->getNumberOfRunningActions() == 0;
}

}  // namespace

const char* screenName(Screen screen) {
    switch (screen) {
        case Screen::Logon: return "logon";
        case Screen::Hall: return "hall";
        case Screen::Carousel: return "carousel";
        case Screen::Loading: return "loading";
        case Screen::TableList: return "table-list";
        case Screen::Table: return "table";
        case Screen::None: break;
    }
    return "none";
}

Autoplay::Autoplay(AutoplayOptions options) : options_(std::move(options)) {}

// The scheduled callback captures this, so it has to be withdrawn before the object goes.
Autoplay::~Autoplay() { stop(); }

void Autoplay::start() {
    if (running_) return;
    running_ = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 100, false, [this](float dt) { frame(dt); });
}

void Autoplay::stop() {
    if (!running_) return;
    running_ = false;
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Autoplay::say(const std::string& line) const {
    if (options_.say) options_.say("autoplay: " + line);
}

// ---- Looking ----

Screen Autoplay::look(engine::Scene* scene) const {
    // None makes frame() skip the turn and leave screen_ as it was, so a transition does not count
    // as an arrival.
    if (scene == nullptr || dynamic_cast<engine::TransitionScene*>(scene) != nullptr) return Screen::None;
    if (dynamic_cast<LogonScene*>(scene)) return Screen::Logon;
    if (auto* hall = dynamic_cast<HallScene*>(scene))
        return dynamic_cast<FishingLayer*>(hall->openPanel()) ? Screen::Carousel : Screen::Hall;
    if (auto* loading = dynamic_cast<LoadingScene*>(scene))
        return loading->tableNode() && loading->tableNode()->isVisible() ? Screen::TableList : Screen::Loading;
    // Any scene not matched above counts as the table, so a new kind of scene needs its own test
    // before this line. The table code therefore casts to GameScene and checks the result.
    return Screen::Table;
}

void Autoplay::frame(float dt) {
    now_ += dt;
    // While a gesture is in progress nothing else is looked at or decided; only the clock moves
    // on.
    if (fingers_.step()) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const Screen seen = look(scene);
    if (seen == Screen::None) return;
    if (seen != screen_) arrive(seen, scene);
    noteSeat();
    // shot_ holds the screens already dealt with, so each gets one attempt at a picture. The test
    // stands before the waitUntil_ check, so a pause between decisions does not hold the picture
    // back.
    if (!shot_.count(screen_) && now_ - screenSince_ >= (screen_ == Screen::Logon ? kLogonShotAfter : kShotAfter))
        shoot(screen_);
    if (now_ < waitUntil_) return;
    if (handleOverlays(scene)) return;
    switch (screen_) {
        // The static casts here rest on look(), which matched the scene's type in this same frame;
        // by now screen_ equals seen.
        case Screen::Logon: onLogon(static_cast<LogonScene*>(scene)); break;
        case Screen::Hall: onHall(static_cast<HallScene*>(scene)); break;
        case Screen::Carousel: {
            auto* hall = static_cast<HallScene*>(scene);
            onCarousel(hall, static_cast<FishingLayer*>(hall->openPanel()));
            break;
        }
        case Screen::TableList: onTableList(static_cast<LoadingScene*>(scene)->tableNode()); break;
        case Screen::Table: onTable(scene); break;
        case Screen::Loading:
        case Screen::None: break;
    }
}

void Autoplay::arrive(Screen screen, engine::Scene*) {
    // The host login starts by itself on the first logon screen: give it its time.
    if (screen == Screen::Logon && screen_ == Screen::None) loginAtReal_ = realSeconds();
    // The old screen is kept before it is overwritten, because the cases below depend on where the
    // player came from.
    const Screen from = screen_;
    screen_ = screen;
    screenSince_ = now_;
    think(kThink);
    switch (screen) {
        case Screen::Hall:
            // The first hall fixes the name and starting coins that summary() reports; later
            // visits leave them alone.
            if (!stats_.signedIn) {
                stats_.signedIn = true;
                stats_.nickname = user().szNickName;
                stats_.coinsAtStart = user().lUserScore;
                say("signed in as " + stats_.nickname + " with " + std::to_string(stats_.coinsAtStart) + " coins");
            } else if (from == Screen::Table || from == Screen::Loading || from == Screen::TableList) {
                say("back in the hall with " + std::to_string(user().lUserScore) + " coins");
                think(kHallPause);
            }
            // An arrival in the hall closes the table visit: the next seat is counted anew and any
            // leave in progress is forgotten.
            seatNoted_ = false;
            leavingTable_ = false;
            leaveConfirmed_ = false;
            break;
        case Screen::Loading:
            // Coming back to loading from the table list belongs to the same entry and is not
            // counted again. Clearing tappedRoom_ also tells onCarousel() that the tap was
            // accepted, so the room is not taken for a refusal later.
            if (from == Screen::Carousel || from == Screen::Hall) {
                enteringRoom_ = tappedRoom_;
                tappedRoom_ = -1;
                ++stats_.roomsEntered;
                say("entering fishing room " + std::to_string(enteringRoom_));
            }
            break;
        case Screen::TableList: lastTableCount_ = -1; think(1.0); break;
        case Screen::Table:
            tableSince_ = now_;
            // The stay has a deadline on each clock and ends when both have passed. With 60
            // seconds at the table and frames ticked ten times too fast, the game deadline passes
            // after 6 real seconds, but the real one still holds the player there for 60.
            nextHallVisit_ = now_ + options_.secondsAtTable;
            nextHallVisitReal_ = realSeconds() + options_.secondsAtTable;
            nextSkill_ = now_ + options_.secondsBetweenSkills;
            nextSkillReal_ = realSeconds() + options_.secondsBetweenSkills;
            say("at the table");
            break;
        case Screen::Logon:
            if (from != Screen::None) say("back at the logon screen");
            break;
        default: break;
    }
    noteCoins();
}

void Autoplay::shoot(Screen screen) {
    // The screen is marked before the picture is tried, so a failure is not repeated in every
    // frame. The set's size also numbers the file: if logon comes first, its picture is
    // autoplay-1-logon.png.
    shot_.insert(screen);
    if (!options_.screenshot || options_.shotsDir.empty()) return;
    const std::string path = options_.shotsDir + "autoplay-" + std::to_string(shot_.size()) + "-" + screenName(screen) + ".png";
    if (options_.screenshot(path)) {
        stats_.screenshots.push_back(path);
        say("screenshot " + path);
    }
}

void Autoplay::noteSeat() {
    if (seatNoted_) return;
    IServerItem* session = IServerItem::get();
    IClientUserItem* me = session ? session->GetMeUserItem() : nullptr;
    // Table number 0xFFFF and any status below US_SIT count as not seated yet. The test is
    // repeated in later frames until it succeeds, and seatNoted_ then keeps one visit from
    // counting twice.
    if (me == nullptr || me->GetTableID() == 0xFFFF || me->GetUserStatus() < US_SIT) return;
    seatNoted_ = true;
    ++stats_.seats;
    say("seated at table " + std::to_string(me->GetTableID()) + " chair " + std::to_string(me->GetChairID()));
}

void Autoplay::noteCoins() {
    stats_.coins = user().lUserScore;
    stats_.catches = kelp::ClientKernelSink::GetInstance()->localCatches();
}

// ---- What is on top of the screen ----

bool Autoplay::handleOverlays(engine::Scene* scene) {
    // A toast says something: read it, wait for it to go.
    if (childOf<TipBox>(scene) != nullptr) return true;
    // This has to come before the general dialog test. The leave question may itself be a
    // KelpDialog, and only answerLeaveQuestion() records that a yes was given.
    if (answerLeaveQuestion(scene)) return true;
    if (auto* dialog = childOf<KelpDialog>(scene); dialog && dialog->isVisible()) {
        // Outside a leave the cancel button is preferred, with commit as the fallback for a dialog
        // that has no cancel. A dialog with neither gives the turn back to the screen's handler.
        engine::Button* choice = leavingTable_ ? dialog->getCommitButton() : dialog->getCancelButton();
        if (choice == nullptr) choice = dialog->getCommitButton();
        if (choice == nullptr) return false;
        say("closed a dialog: " + dialog->getText());
        fingers_.tap(choice);
        think(kThink);
        return true;
    }
    // The daily sign-in, as a player takes it: today's box, then the close button.
    for (engine::Node* child : scene->getChildren()) {
        auto* sign = dynamic_cast<UIDaySign*>(child);
        // A sheet scaled down to 0 is treated as closed even if its visible flag is still set.
        if (sign == nullptr || !sign->isVisible() || sign->getScale() <= 0.0f) continue;
        const int today = sign->getHighlightedDay();
        engine::Button* box = today >= 0 ? sign->getDayButton(today) : nullptr;
        // The box is tapped for as long as it is enabled; a later turn finds it disabled and
        // closes the sheet. A negative day means that no box is highlighted, which leads straight
        // to closing.
        if (box != nullptr && box->isEnabled()) {
            say("signed in for the day");
            fingers_.tap(box);
        } else {
            say("closed the daily sign-in");
            fingers_.tap(sign->getCloseButton());
        }
        think(kThink);
        return true;
    }
    for (engine::Node* child : scene->getChildren()) {
        auto* panel = dynamic_cast<ServicePanel*>(child);
        if (panel == nullptr || !panel->isVisible() || panel->getScale() <= 0.0f) continue;
        engine::Node* close = panel->body()->getChildByTag(ServicePanel::kCloseTag);
        // A panel without a close button is passed over, so that it cannot use up every turn.
        if (close == nullptr) continue;
        say("closed the panel " + panel->getTitle());
        fingers_.tap(close);
        think(kThink);
        return true;
    }
    return false;
}

// ---- The screens ----

void Autoplay::onLogon(LogonScene* logon) {
    if (logon->isLoadingShown()) return;
    // Both waits must be over: 4 seconds of game time on this screen and 15 real seconds since the
    // last login attempt. On the first logon screen arrive() starts the real wait, so the button
    // is not pressed before those 15 seconds are up.
    if (now_ - screenSince_ < kLoginAfter) return;
    if (realSeconds() - loginAtReal_ < kLoginRetryReal) return;
    loginAtReal_ = realSeconds();
    say("pressed the login button");
    fingers_.tap(logon->getChildByTag(LogonScene::kLoginTag));
    // Restarting screenSince_ makes the 4-second wait run again before another press.
    screenSince_ = now_;
    think(kThink);
}

void Autoplay::onHall(HallScene* hall) {
    // look() reports the hall for any panel but the fishing carousel, so an open room list is met
    // here and left with the back key.
    if (auto* list = dynamic_cast<RoomListLayer*>(hall->openPanel())) {
        (void)list;
        fingers_.backKey();
        think(kThink);
        return;
    }
    engine::Button* fishing = hall->modeButton(HallScene::kModeFishing);
    // A hall below its top level or a button still short of full opacity is left alone. No pause
    // is set, so the test is simply repeated in the next frame.
    if (!hall->isTopLevel() || !usable(fishing) || fishing->getOpacity() < 255) return;
    say("opened the fishing rooms");
    fingers_.tap(fishing);
    think(kThink);
}

void Autoplay::onCarousel(HallScene*, FishingLayer* carousel) {
    if (!carousel->canSwipe() || !carousel->canZoom()) return;
    // A refusal gives no direct sign here. An accepted tap leads to the loading screen, where
    // arrive() clears tappedRoom_; if it is still set after 2.5 seconds on the carousel, the room
    // is counted as refused.
    if (tappedRoom_ >= 0) {
        if (now_ - tappedAt_ < kRefusalWait) return;
        say("fishing room " + std::to_string(tappedRoom_) + " refused us");
        refusedRooms_.insert(tappedRoom_);
        tappedRoom_ = -1;
    }
    // With rooms 0 and 1 refused, a target of 0 moves on to 2. The size test is what ends the loop
    // when all four are refused, since it would otherwise go round forever.
    while (refusedRooms_.count(targetRoom_) && static_cast<int>(refusedRooms_.size()) < kRoomsToTry)
        targetRoom_ = (targetRoom_ + 1) % kRoomsToTry;
    if (static_cast<int>(refusedRooms_.size()) >= kRoomsToTry) {
        // Every room said no: look again later, from the first.
        refusedRooms_.clear();
        targetRoom_ = 0;
        think(10);
        return;
    }
    // One leftward swipe is made per turn, and the index is compared again on the next.
    if (carousel->currentIndex() != targetRoom_) {
        fingers_.swipe({900, 360}, {600, 360});
        think(kThink);
        return;
    }
    FishCardNode* card = carousel->centreCard();
    if (!card->isEnable()) {
        say("fishing room " + std::to_string(targetRoom_) + " is not open");
        refusedRooms_.insert(targetRoom_);
        // Returning without a pause lets the next frame choose another room at once.
        return;
    }
    say("tapped fishing room " + std::to_string(targetRoom_));
    tappedRoom_ = targetRoom_;
    tappedAt_ = now_;
    fingers_.tap(carousel->convertToWorldSpace(card->getPosition()));
    think(kThink);
}

void Autoplay::onTableList(TableNode* list) {
    engine::TableView* view = list->tableView();
    // Free chairs on screen, those at a table where someone sits first.
    engine::Button* lonely = nullptr;
    engine::Button* company = nullptr;
    for (engine::TableViewCell* cell : view->getShownCells()) {
        for (engine::Node* table : cell->getChildren()) {
            bool taken = false;
            engine::Button* free = nullptr;
            // All four chairs are looked at even after a free one is found, because a face at a
            // later chair still marks the table as taken. With chair 0 free and a face at chair 3,
            // chair 0 is offered as company.
            for (int chair = 0; chair < 4; ++chair) {
                if (table->getChildByTag(TableNode::kFaceTag + chair)) taken = true;
                auto* button = table->getChildByTag<engine::Button>(TableNode::kEmptyChairTag + chair);
                // A cell can be shown while partly scrolled out, so the button's middle must lie
                // inside the view for a tap to reach it.
                if (free == nullptr && usable(button) && view->isPointInView(Fingers::middleOf(button))) free = button;
            }
            if (free == nullptr) continue;
            if (taken && company == nullptr) company = free;
            if (lonely == nullptr) lonely = free;
        }
    }
    engine::Button* chair = company ? company : lonely;
    if (chair == nullptr) {
        // Nothing free in view: scroll on.
        fingers_.swipe({640, 150}, {640, 450}, 6);
        think(1.0);
        return;
    }
    // The table number is wanted only for the log line, so missing user data gives 0 there and
    // does not stop the tap.
    const auto* chairs = static_cast<const TableNode::Chairs*>(chair->getUserData());
    say("sitting down at table " + std::to_string(chairs ? (*chairs)[0].wTableID : 0) + " chair " +
        std::to_string(chair->getTag() - TableNode::kEmptyChairTag));
    fingers_.tap(chair);
    // The longer pause gives the seat time to be granted before another chair is tried.
    think(3.0);
}

// A fish on the water to shoot at, or none: the fish layer's swimmers, one after another.
bool Autoplay::aimAtFish(engine::Scene* table, engine::Vec2& at) {
    auto* game = dynamic_cast<kelp::GameScene*>(table);
    kelp::FishLayer* fish = game ? game->getFishLayer() : nullptr;
    if (fish == nullptr) return false;
    const auto& swimmers = fish->getChildren();
    // The search starts after the last fish chosen, so that shots are spread over the swimmers.
    // With 5 swimmers and nextFish_ at 3 the order is 3, 4, 0, 1, 2; if 4 is the one taken,
    // nextFish_ becomes 0. An empty layer never enters the loop, so the remainder is not taken by
    // zero.
    for (std::size_t tried = 0; tried < swimmers.size(); ++tried) {
        engine::Node* one = swimmers[(nextFish_ + tried) % swimmers.size()];
        if (!one->isVisible()) continue;
        const engine::Vec2 p = one->convertToWorldSpaceAR({0, 0});
        if (p.x < kWaterLeft || p.x > kWaterRight || p.y < kWaterBottom || p.y > kWaterTop) continue;
        nextFish_ = (nextFish_ + tried + 1) % swimmers.size();
        // The output is written only on success; on false the caller picks a point itself.
        at = p;
        return true;
    }
    return false;
}

void Autoplay::onTable(engine::Scene* table) {
    if (leavingTable_) {
        // The back key showed nothing (a table without its menu has no way back yet): play on.
        if (now_ - leftAt_ < kWayBackWait) return;
        // Said yes: the room lets the chair go and the hall comes (a person's while, in both clocks).
        if (leaveConfirmed_ && (now_ - leftAt_ < kLeaveWait || realSeconds() - leftAtReal_ < kLeaveWait)) return;
        if (leaveConfirmed_)
            say("the table kept us after the yes; playing on");
        else if (!noWayBackSaid_)
            say("the table offers no way back to the hall yet; playing on");
        leaveConfirmed_ = false;
        noWayBackSaid_ = true;
        leavingTable_ = false;
        // Giving up on a leave starts a whole new stay, so the next attempt comes only after
        // secondsAtTable have passed again on both clocks.
        nextHallVisit_ = now_ + options_.secondsAtTable;
        nextHallVisitReal_ = realSeconds() + options_.secondsAtTable;
    }
    // The guide comes first: while it is up, its pointer is followed and no leave, skill or shot
    // is tried.
    if (followGuide(table)) return;
    // "A while" is a person's while: game time and real time both (frames may be ticked fast).
    if (now_ >= nextHallVisit_ && realSeconds() >= nextHallVisitReal_) {
        say("going back to the hall after " + std::to_string(stats_.shots) + " shots and " +
            std::to_string(stats_.skills) + " skills");
        leaveTable(table);
        return;
    }
    if (useSkill(table)) return;
    // A shot is a touch on the water: at a fish when one swims in view, else anywhere on it.
    engine::Vec2 at;
    if (!aimAtFish(table, at)) {
        // The fixed seed gives the same sequence of points in every run. The margins narrow the
        // water to x from 240 to 1040 and y from 220 to 560, well inside the area where fish are
        // aimed at.
        static std::mt19937 random(17);
        std::uniform_real_distribution<float> x(kWaterLeft + 160, kWaterRight - 160), y(kWaterBottom + 50, kWaterTop - 100);
        at = {x(random), y(random)};
    }
    fingers_.tap(at);
    if (++stats_.shots == 1) say("first shot at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                                  std::to_string(static_cast<int>(at.y)) + ")");
    // Coins and catches are refreshed every 25 shots, just before they are reported.
    if (stats_.shots % 25 == 0) {
        noteCoins();
        say(std::to_string(stats_.shots) + " shots, " + std::to_string(stats_.catches) + " catches, " +
            std::to_string(stats_.coins) + " coins");
    }
    think(kShotEvery);
}

bool Autoplay::followGuide(engine::Scene* table) {
    auto* guide = childOf<kelp::GuideNode>(table);
    if (guide == nullptr) return false;
    // The pointer is tapped every turn until the guide moves on, but each new step is announced
    // only once.
    if (guide->step() != guideStepSaid_) say("followed the beginner guide's pointer (step " + std::to_string(guide->step()) + ")");
    guideStepSaid_ = guide->step();
    fingers_.tap(guide->point());
    think(kThink);
    return true;
}

// True means that the turn was spent on a gesture; false lets onTable() go on to a shot.
bool Autoplay::useSkill(engine::Scene* table) {
    if (now_ < nextSkill_ || realSeconds() < nextSkillReal_) return false;
    auto* game = dynamic_cast<kelp::GameScene*>(table);
    kelp::RightMenuLayer* menu = game ? game->getRightMenu() : nullptr;
    if (menu == nullptr) return false;
    if (!menu->isShown()) {
        // A touch slid the menu away: slide it back first.
        if (!usable(menu->toggle())) return false;
        say("slid the skill menu back in");
        fingers_.tap(menu->toggle());
        think(kThink);
        // The skill deadlines are left as they are, so a skill is still due on the next turn, once
        // the menu is back.
        return true;
    }
    static constexpr struct {
        int skill;
        const char* name;
    } kSkills[] = {{kelp::kSkillLock, "lock"}, {kelp::kSkillFreeze, "freeze"}, {kelp::kSkillLamp, "lamp"},
                   {kelp::kSkillFrenzy, "frenzy"}, {kelp::kSkillLaser, "laser"}};
    // The deadlines move before the search, so when no skill is usable the next look comes a full
    // interval later and not with every shot.
    nextSkill_ = now_ + options_.secondsBetweenSkills;
    nextSkillReal_ = realSeconds() + options_.secondsBetweenSkills;
    for (std::size_t tried = 0; tried < std::size(kSkills); ++tried) {
        // The skills take turns. With nextSkillIndex_ at 3 and frenzy not usable, laser is used
        // and the index wraps to 0, so lock is tried first next time.
        const auto& next = kSkills[(nextSkillIndex_ + tried) % std::size(kSkills)];
        engine::Button* button = menu->buttonOf(next.skill);
        if (!usable(button)) continue;
        nextSkillIndex_ = (nextSkillIndex_ + tried + 1) % std::size(kSkills);
        ++stats_.skills;
        say(std::string("used the skill ") + next.name + " (" + std::to_string(menu->countOf(next.skill)) + " owned)");
        fingers_.tap(button);
        think(kThink);
        return true;
    }
    return false;
}

void Autoplay::leaveTable(engine::Scene* table) {
    // From here on dialogs are answered with yes. leftAt_ starts the 3-second wait in which
    // onTable() expects the question to appear.
    leavingTable_ = true;
    leaveConfirmed_ = false;
    leftAt_ = now_;
    auto* game = dynamic_cast<kelp::GameScene*>(table);
    kelp::RightMenuLayer* menu = game ? game->getRightMenu() : nullptr;
    engine::Button* back = menu ? menu->buttonOf(kelp::RightMenuLayer::kReturnButtonTag) : nullptr;
    // A scene without the menu leaves back null, which usable() refuses, so the back key covers
    // that case too.
    if (usable(back)) {
        say("tapped the skill menu's return");
        fingers_.tap(back);
    } else {
        say("pressed the back key");
        fingers_.backKey();
    }
    think(kThink);
}

bool Autoplay::answerLeaveQuestion(engine::Scene* scene) {
    // The question is found by its name because it may be either of two kinds of node, which are
    // told apart below.
    engine::Node* question = scene ? scene->getChildByName(kelp::kBackToHallDialogName) : nullptr;
    if (question == nullptr || !question->isVisible()) return false;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
    if (auto* dialog = dynamic_cast<KelpDialog*>(question)) {
        // The front end's dialog, as the game makes it once the screens are installed.
        yes = dialog->getCommitButton();
        no = dialog->getCancelButton();
    } else {
        // The table's stand-in dialog: its first button says yes, its second no.
        std::vector<engine::Button*> buttons;
        for (engine::Node* child : question->getChildren())
            if (auto* button = dynamic_cast<engine::Button*>(child)) buttons.push_back(button);
        if (!buttons.empty()) yes = buttons.front();
        if (buttons.size() >= 2) no = buttons[1];
    }
    // Without a button to say yes, the question is left to the other overlay tests.
    if (yes == nullptr) return false;
    // A yes is meant only when the player set out to leave; a question that came up otherwise gets
    // a no, if it has one. A lone button is pressed in either case.
    engine::Button* choice = leavingTable_ || no == nullptr ? yes : no;
    say(leavingTable_ ? "said yes to leaving the table" : "said no to leaving the table");
    if (leavingTable_) {
        leaveConfirmed_ = true;
        // The wait is restarted from the yes, on both clocks: onTable() now allows 10 seconds for
        // the hall to come, in place of the 3 allowed for the question.
        leftAt_ = now_;
        leftAtReal_ = realSeconds();
    }
    fingers_.tap(choice);
    think(kThink);
    return true;
}

// Catches and coins are read afresh here, because stats_ is brought up to date only on arrivals
// and every 25 shots. If no hall was ever reached, the starting coins keep their initial value.
std::string Autoplay::summary() const {
    std::string out;
    out += "autoplay: summary: " + std::string(stats_.signedIn ? "signed in as " + stats_.nickname : "never signed in");
    out += ", rooms entered " + std::to_string(stats_.roomsEntered) + ", seats taken " + std::to_string(stats_.seats);
    out += ", shots " + std::to_string(stats_.shots) + ", skills " + std::to_string(stats_.skills) + ", catches " +
           std::to_string(kelp::ClientKernelSink::GetInstance()->localCatches());
    out += ", coins " + std::to_string(stats_.coinsAtStart) + " -> " + std::to_string(user().lUserScore) + "\n";
    for (const std::string& path : stats_.screenshots) out += "autoplay: screenshot " + path + "\n";
    return out;
}

}  // namespace kelp::autoplay
