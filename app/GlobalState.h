// Process flags read across the client: whether the logon scene starts its balancer, whether the
// game is in the background (read by the socket receive threads), when it went there, and whether
// the VIP gift package counts as shown today.
#pragma once

#include <atomic>
#include <cstdint>

class GlobalState {
public:
    static GlobalState* getInstance();

    // Stores the flag, and in every case the current time under the VIP time-stamp key.
    void setIsVipPackageShowed(bool showed);
    // True while less than a day has passed since the stored time stamp (or it lies in the future).
    bool isVipPackageShowed();

    uint8_t logonCreatesBalancer = 1;
    // Written on the main thread, read by receive threads: one byte, no further ordering needed.
    std::atomic<uint8_t> inBackground{0};
    uint8_t vipPackageShowed = 0;
    int32_t backgroundTime = 0;

private:
    GlobalState() = default;
};

// Stored-settings key of the VIP package time stamp (plain text, seconds since the epoch).
inline constexpr const char* kVipPackageTimeKey = "djlfjasfjlkasdjfjasdklfj";
