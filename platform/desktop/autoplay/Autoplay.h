// The autoplayer of `kelp --autoplay`: a player that looks at the running screen and acts only
// through touches and the back key, as a person would. It signs in, opens the fishing rooms,
// turns the carousel to the first room it may enter (trying the next one when a room refuses
// it), takes a free chair — at a table where someone plays already, when there is one — shoots at
// the fish, uses a skill of the skill menu now and then (following the beginner guide's pointer
// when it shows), and now and then goes back to the hall through the menu's return and in again. It closes dialogs and panels,
// waits out toasts, and keeps going through reconnects and refusals. Each step is one line
// ("autoplay: seated at table 3 chair 1"); the first sight of each screen is saved as a picture.
#pragma once

#include "engine/base/Geometry.h"
#include "platform/desktop/autoplay/Fingers.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}
class FishingLayer;
class HallScene;
class LoadingScene;
class LogonScene;
class TableNode;

namespace kelp::autoplay {

struct AutoplayOptions {
    // Where each step's line goes (stdout in the program).
    std::function<void(const std::string&)> say;
    // Writes the current frame as a PNG; empty: no pictures.
    std::function<bool(const std::string& path)> screenshot;
    // The folder the pictures go to (with a trailing slash).
    std::string shotsDir;
    // Seconds at the table (game and real) before going back to the hall for a while.
    double secondsAtTable = 45;
    // Seconds between two skills at the table (game and real).
    double secondsBetweenSkills = 8;
};

// What a screen is, as the player sees it.
enum class Screen { None, Logon, Hall, Carousel, Loading, TableList, Table };
const char* screenName(Screen screen);

class Autoplay {
public:
    explicit Autoplay(AutoplayOptions options);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Starts looking every frame (on the Director's scheduler).
    void start();
    void stop();
    // One frame of looking and, when the player is ready, acting.
    void frame(float dt);

    struct Stats {
        bool signedIn = false;
        std::string nickname;
        int roomsEntered = 0;
        int seats = 0;
        int shots = 0;
        int skills = 0;
        int catches = 0;
        int64_t coinsAtStart = 0;
        int64_t coins = 0;
        std::vector<std::string> screenshots;
    };
    const Stats& stats() const { return stats_; }
    // A few lines on what happened.
    std::string summary() const;
    Screen screen() const { return screen_; }

private:
    Screen look(engine::Scene* scene) const;
    void arrive(Screen screen, engine::Scene* scene);
    void shoot(Screen screen);
    bool handleOverlays(engine::Scene* scene);
    void onLogon(LogonScene* logon);
    void onHall(HallScene* hall);
    void onCarousel(HallScene* hall, FishingLayer* carousel);
    void onTableList(TableNode* list);
    void onTable(engine::Scene* table);
    // The beginner guide's pointer: a tap on the button it shows.
    bool followGuide(engine::Scene* table);
    // A tap on the next usable skill button, when its time has come.
    bool useSkill(engine::Scene* table);
    // Leaves the table through the skill menu's return (the back key without one).
    void leaveTable(engine::Scene* table);
    // The question whether to leave the table: yes while leaving, else no.
    bool answerLeaveQuestion(engine::Scene* scene);
    bool aimAtFish(engine::Scene* table, engine::Vec2& at);
    void noteSeat();
    void noteCoins();
    void say(const std::string& line) const;
    void think(double seconds) { waitUntil_ = now_ + seconds; }

    AutoplayOptions options_;
    Fingers fingers_;
    Stats stats_;
    bool running_ = false;
    double now_ = 0;         // game seconds since start
    double waitUntil_ = 0;   // no action before this
    double screenSince_ = 0; // when the current screen appeared
    double loginAtReal_ = -1e9;  // real seconds of the last login press (the server's time is real)
    Screen screen_ = Screen::None;
    std::set<Screen> shot_;
    // The carousel: the room tried now, the rooms that refused, a tap waiting for its answer.
    int targetRoom_ = 0;
    std::set<int> refusedRooms_;
    int tappedRoom_ = -1;
    double tappedAt_ = 0;
    int enteringRoom_ = -1;
    bool seatNoted_ = false;
    int lastTableCount_ = -1;
    double tableSince_ = 0;
    double nextHallVisit_ = 0;
    double nextHallVisitReal_ = 0;
    double nextSkill_ = 0;
    double nextSkillReal_ = 0;
    std::size_t nextSkillIndex_ = 0;
    int guideStepSaid_ = -1;
    bool leavingTable_ = false;
    double leftAt_ = 0;
    bool leaveConfirmed_ = false;  // the leave question was answered yes
    double leftAtReal_ = 0;
    bool noWayBackSaid_ = false;
    std::size_t nextFish_ = 0;
};

}  // namespace kelp::autoplay
