/*
 * Keeps the subscribed sessions and sends them announcements and red-packet signals. Both kinds of
 * message are built once as a shared packet and sent through forEachSubscriber, which also clears
 * out sessions that are gone. The red-packet timer is a chain: each firing announces, signals and
 * then arms the next wait, until stop() breaks it.
 */
#include "server/plaza/Broadcaster.h"

#include "server/core/ServerLog.h"
#include "server/core/Session.h"
#include "server/plaza/PlazaCommands.h"

#include <vector>

namespace kelp::server::plaza {

Broadcaster::Broadcaster(asio::io_context& loop, ServerLog& log, const BroadcastPace& pace, uint32_t seed)
    : log_(log), pace_(pace), random_(seed), redPacketTimer_(loop) {}

Broadcaster::~Broadcaster() { stop(); }

void Broadcaster::subscribe(const std::shared_ptr<Session>& session) {
    // A weak pointer, so a subscription does not keep a session alive. Subscribing again under the
    // same id replaces the entry.
    subscribers_[session->id()] = session;
    session->setKeepAlive(pace_.keepAlive);
}

void Broadcaster::unsubscribe(uint64_t sessionId) { subscribers_.erase(sessionId); }

template <typename Each>
void Broadcaster::forEachSubscriber(Each&& each) {
    // A send may close a slow subscriber, which unsubscribes it: walk a copy.
    std::vector<std::shared_ptr<Session>> live;
    // erase returns the next entry, so the loop advances by itself only past live sessions.
    for (auto it = subscribers_.begin(); it != subscribers_.end();) {
        if (auto session = it->second.lock()) {
            live.push_back(std::move(session));
            ++it;
        } else {
            it = subscribers_.erase(it);
        }
    }
    for (auto& session : live) each(*session);
}

void Broadcaster::announce(uint8_t red, uint8_t green, uint8_t blue, const std::string& text) {
    Bytes record = broadcastMessage(red, green, blue, text);
    const SharedPacket packet = Session::buildPacket(kMainService, kSubBroadcastMessage, record.data(), static_cast<int>(record.size()));
    size_t count = 0;
    forEachSubscriber([&](Session& s) {
        s.sendShared(packet);
        ++count;
    });
    log_.linef("broadcast announcement to %zu subscribers", count);
}

bool Broadcaster::announceWin(const std::string& nickName, int64_t gold, const std::string& what) {
    // The threshold itself counts: at 1000, a gain of 1000 is announced and 999 is not.
    if (gold < pace_.bigWinGold) return false;
    announce(255, 215, 0,
             "恭喜玩家" + nickName + what + "，获得" + std::to_string(gold) + "金币！");
    return true;
}

void Broadcaster::sendRedPacket() {
    Bytes record = redPacketSignal(1);
    const SharedPacket packet = Session::buildPacket(kMainService, kSubRedPacket, record.data(), static_cast<int>(record.size()));
    size_t count = 0;
    forEachSubscriber([&](Session& s) {
        s.sendShared(packet);
        ++count;
    });
    log_.linef("broadcast red packet to %zu subscribers", count);
}

void Broadcaster::start() {
    running_ = true;
    scheduleRedPacket();
}

// Cancelling ends a pending wait with an error; the flag also stops a handler that was already
// queued as expired.
void Broadcaster::stop() {
    running_ = false;
    redPacketTimer_.cancel();
}

void Broadcaster::scheduleRedPacket() {
    // A minimum of zero or less, or a maximum below the minimum, turns the red packets off. The
    // distribution needs its bounds in order.
    if (!running_ || pace_.redPacketMin.count() <= 0 || pace_.redPacketMax < pace_.redPacketMin) return;
    // Both bounds can be drawn: 60 and 120 give any whole number of seconds from 60 to 120.
    std::uniform_int_distribution<int64_t> pick(pace_.redPacketMin.count(), pace_.redPacketMax.count());
    redPacketTimer_.expires_after(std::chrono::seconds(pick(random_)));
    redPacketTimer_.async_wait([this](const asio::error_code& ec) {
        if (ec || !running_) return;
        announce(255, 80, 80, "红包来啦，快去抢红包！");
        sendRedPacket();
        scheduleRedPacket();
    });
}

}  // namespace kelp::server::plaza
