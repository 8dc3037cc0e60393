// SocketDetector: the process-wide watchdog thread that reports a time-out to a watched socket
// when its silence reaches the socket's limit. Entries are found by descriptor; a report needs
// only the socket's registry ID, so a socket destroyed meanwhile simply never hears of it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

class CSocket;

struct detectData {
    int descriptor = -1;
    int64_t lastActive = 0;  // low 32 bits of the millisecond clock, zero-extended
    int timeOutMs = 0;
    CSocket* socket = nullptr;  // never dereferenced by the detector thread
    int code = 0;
    int socketID = -1;          // where the report goes
};

class SocketDetector {
public:
    // Created, and its thread started, on first use; never destroyed.
    static SocketDetector* getInstance();
    // The detector's clock: low 32 bits of the monotonic millisecond clock, zero-extended.
    static int64_t now();

    void push(const detectData& entry);
    // Stops watching the first entry with this descriptor.
    void pop(int descriptor);
    // Marks the first entry with the socket's descriptor alive; unknown descriptors are ignored.
    void update(CSocket* socket);
    void update(int descriptor);
    void onStartDetector();

    std::size_t watchedCount() const;
    // Waits until the thread has finished `passes` more passes (tests), bounded by the time-out.
    bool waitForPasses(int passes, int timeoutMs);

    // Milliseconds between passes: a time-out is noticed well within the shortest in use (4000 ms).
    static constexpr int kPassIntervalMs = 10;

private:
    SocketDetector() = default;
    void run();
    void removeFirst(int descriptor);

    mutable std::mutex mutex_;
    std::condition_variable passed_;
    std::list<detectData> watched_;
    uint64_t passes_ = 0;
    bool stopped_ = false;
    bool started_ = false;
};
