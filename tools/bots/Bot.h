// One bot: a player that goes the client's way in (the balancer, a registration or an account
// logon, the room's server address, the room logon, a quick seat, the game option) and then plays
// as the autoplayer does: a shot every fire interval at the next fish in view (anywhere on the
// water when none is), its bullets stepped with the game's frames, the fish under each net
// reported. It speaks through the client's own record writers and readers and counts what
// happens. With rejoin it comes back after anything ends its game; without, it stays out.
#pragma once

#include "app/CGlobalUserInfo.h"
#include "tools/bots/BotFigures.h"
#include "tools/bots/BotLink.h"
#include "tools/bots/BotSea.h"

#include <asio.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

namespace kelp::bots {

// What every bot of a crowd shares.
struct BotPlan {
    asio::ip::tcp::endpoint plaza;  // the balancer and plaza, on 127.0.0.0/8
    int32_t roomId = 0;             // the fishing room to play in
    std::string namePrefix = "bot";
    std::string password = "kelp-bots";
    bool rejoin = false;
    const CPathManager* paths = nullptr;
};

// The loopback address bot `index` connects from, so that a crowd looks like many machines:
// 127.1.0.1, 127.1.0.2, …, 250 a block.
asio::ip::address_v4 botSource(int index);
bool isLoopback(const asio::ip::address_v4& address);

class Bot {
public:
    enum class Stage {
        Idle,
        Balancer,     // asking the balancer for the plaza
        Logon,        // registering, or logging on to the account
        RoomAddress,  // asking the plaza for the room's server
        RoomLogon,    // logging on to the room server
        Seating,      // waiting for the quick seat
        Starting,     // seated: waiting for the game scene
        Playing,
        Resting,      // waiting to come back
        Out,
    };

    Bot(asio::io_context& loop, const BotPlan& plan, int index);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    void start(Clock::time_point now);
    // Time-outs, the game's frames and the shots that are due.
    void tick(Clock::time_point now);
    // The run is over: every connection closes from this side.
    void stop();

    Stage stage() const { return stage_; }
    // At a table and shooting: its last echo came within the last few seconds.
    bool playing(Clock::time_point now) const;
    const BotFigures& figures() const { return figures_; }
    // When the bot first played (Clock::time_point{} until then).
    Clock::time_point firstPlayed() const { return firstPlayed_; }
    const std::string& account() const { return account_; }

private:
    enum class Trouble { Refused, ConnectFailed, Lost, Silent, Stalled, BadRecord };

    void enter(Stage stage, Clock::time_point now);
    void open(const asio::ip::tcp::endpoint& target, std::function<void()> onUp);
    void rest(Trouble why);
    void onPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size);
    void onLinkEnd(LinkEnd why);

    void sendLogon();
    void onPlazaPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size);
    void onRoomPacket(uint16_t main, uint16_t sub, const unsigned char* data, int size);
    void onFramePacket(uint16_t sub, const unsigned char* data, int size);
    void onGameRecord(uint16_t sub, const unsigned char* data, int size);
    void onEcho(const CMD_S_CREATE_BULLET& echo);

    void playFrames(Clock::time_point now);
    void fire(Clock::time_point now);
    template <typename Record>
    void sendGame(const Record& record);

    asio::io_context& loop_;
    const BotPlan& plan_;
    const int index_;
    const std::string account_;
    const std::string machineId_;
    const asio::ip::address_v4 source_;

    Stage stage_ = Stage::Idle;
    Clock::time_point stageSince_{};
    Clock::time_point now_{};
    std::shared_ptr<BotLink> link_;
    tagGlobalUserData user_{};
    bool registered_ = false;   // the account exists: log on to it
    bool registering_ = false;  // this logon is a registration
    bool loggedOn_ = false;     // the logon success record came
    asio::ip::tcp::endpoint logonServer_;
    asio::ip::tcp::endpoint roomServer_;
    Clock::time_point restUntil_{};
    std::chrono::milliseconds restFor_{0};

    // At the table.
    uint16_t chair_ = 0xFFFF;
    uint8_t status_ = 0;
    bool sceneReady_ = false;
    std::unique_ptr<BotSea> sea_;
    int64_t coins_ = 0;
    int32_t minFireCoins_ = 0;
    std::chrono::milliseconds fireEvery_{300};
    Clock::time_point nextFrame_{};
    Clock::time_point nextShot_{};
    uint32_t bulletCounter_ = 0;
    struct Pending {
        uint32_t id;
        Clock::time_point sent;
    };
    std::deque<Pending> pending_;
    Clock::time_point lastEcho_{};
    Clock::time_point firstPlayed_{};
    std::vector<CMD_C_CATCH_FISH> nets_;

    BotFigures figures_;
};

}  // namespace kelp::bots
