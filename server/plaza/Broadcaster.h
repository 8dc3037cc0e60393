// The broadcast channel: connections that subscribed (300/301) receive every announcement
// (300/300) and the red-packet signal (300/330), which comes at random times. Others (the room
// server, the reward desk) announce big wins through it. Runs on the event loop thread.
#pragma once

#include "server/plaza/PlazaSettings.h"

#include <asio.hpp>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>

namespace kelp::server {
class Session;
class ServerLog;
}  // namespace kelp::server

namespace kelp::server::plaza {

class Broadcaster {
public:
    Broadcaster(asio::io_context& loop, ServerLog& log, const BroadcastPace& pace, uint32_t seed);
    ~Broadcaster();

    void subscribe(const std::shared_ptr<Session>& session);
    void unsubscribe(uint64_t sessionId);
    size_t subscriberCount() const { return subscribers_.size(); }

    void announce(uint8_t red, uint8_t green, uint8_t blue, const std::string& text);
    // Announces a gain when it reaches the big-win threshold; true when it did.
    bool announceWin(const std::string& nickName, int64_t gold, const std::string& what);
    void sendRedPacket();

    // Starts the red-packet timer (when the pace allows one); stop() cancels it.
    void start();
    void stop();

private:
    template <typename Each>
    void forEachSubscriber(Each&& each);
    void scheduleRedPacket();

    ServerLog& log_;
    BroadcastPace pace_;
    std::mt19937 random_;
    asio::steady_timer redPacketTimer_;
    std::unordered_map<uint64_t, std::weak_ptr<Session>> subscribers_;
    bool running_ = false;
};

}  // namespace kelp::server::plaza
