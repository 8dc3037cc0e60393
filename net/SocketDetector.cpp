#include "net/SocketDetector.h"

#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "net/CSocket.h"
#include "net/CoTimer.h"

SocketDetector* SocketDetector::getInstance() {
    static SocketDetector* detector = [] {
        auto* d = new SocketDetector();
        d->onStartDetector();
        return d;
    }();
    return detector;
}

int64_t SocketDetector::now() {
    return static_cast<int64_t>(CoTimer::getTickCount());
}

void SocketDetector::onStartDetector() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    std::thread([this] { run(); }).detach();
}

void SocketDetector::push(const detectData& entry) {
    std::lock_guard lock(mutex_);
    watched_.push_back(entry);
}

void SocketDetector::removeFirst(int descriptor) {
    for (auto it = watched_.begin(); it != watched_.end(); ++it) {
        if (it->descriptor == descriptor) {
            watched_.erase(it);
            engine::logInfo("socket detect pop id = %d", descriptor);
            return;
        }
    }
}

void SocketDetector::pop(int descriptor) {
    // Removed at once under the lock: a pass that is under way has already read the entry, a later
    // pass never sees it.
    std::lock_guard lock(mutex_);
    removeFirst(descriptor);
}

void SocketDetector::update(CSocket* socket) {
    if (socket) update(socket->getDescriptor());
}

void SocketDetector::update(int descriptor) {
    std::lock_guard lock(mutex_);
    for (detectData& entry : watched_) {
        if (entry.descriptor == descriptor) {
            entry.lastActive = now();
            return;
        }
    }
}

std::size_t SocketDetector::watchedCount() const {
    std::lock_guard lock(mutex_);
    return watched_.size();
}

bool SocketDetector::waitForPasses(int passes, int timeoutMs) {
    std::unique_lock lock(mutex_);
    const uint64_t target = passes_ + static_cast<uint64_t>(passes);
    return passed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return passes_ >= target; });
}

void SocketDetector::run() {
    struct Report {
        int socketID;
        int code;
    };
    std::vector<Report> reports;
    std::unique_lock lock(mutex_);
    while (!stopped_) {
        if (!watched_.empty()) {
            const int64_t current = now();
            for (auto it = watched_.begin(); it != watched_.end();) {
                // Both times are the clock's low 32 bits: their difference is taken modulo 2^32, so a
                // wrap between a sign of life and this pass does not hide the silence.
                const int64_t elapsed = static_cast<uint32_t>(current - it->lastActive);
                if (elapsed >= it->timeOutMs) {
                    engine::logWarn("socket TimeOut id = %d,time=%lld....", it->descriptor,
                                    static_cast<long long>(elapsed));
                    reports.push_back({it->socketID, it->code});
                    engine::logInfo("socket detect pop id = %d", it->descriptor);
                    it = watched_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (!reports.empty()) {
            // Reported without the lock: the report pushes to the socket queue, whose users may
            // call into the detector.
            lock.unlock();
            for (const Report& r : reports) CSocket::onSocketTimeOut(r.socketID, r.code);
            reports.clear();
            lock.lock();
        }
        ++passes_;
        passed_.notify_all();
        passed_.wait_for(lock, std::chrono::milliseconds(kPassIntervalMs), [this] { return stopped_; });
    }
}
