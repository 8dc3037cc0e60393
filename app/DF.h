// The device and version profile the client quotes in every logon record (game kind, seats,
// versions, device type, machine id and phone from the host), and the per-visit values the room
// launcher and the hall share (game type, intermit code, close message, daily panels flag).
#pragma once

#include <cstdint>
#include <string>

class DF {
public:
    static constexpr int kDeviceType = 0x10;
    static constexpr int kPlazaVersion = 0x06060003;
    static constexpr int kMachineIdSize = 36;
    static constexpr int kPhoneSize = 32;

    static DF* shared();

    // Kind id, seat count, game version and display name, in that order.
    void init(int kindId, int players, int version, const char* name);

    int GetDeviceType() const { return kDeviceType; }
    int GetPlazaVersion() const { return kPlazaVersion; }
    int GetFrameVersion() const { return kPlazaVersion; }
    int GetGameVersion() const { return static_cast<int>(gameVersion); }
    int GetGameKindID() const { return static_cast<int>(static_cast<uint16_t>(gameKindID)); }
    int GetPlazzKindID() const { return GetGameKindID(); }
    int GetGamePlayer() const { return gamePlayer; }
    const char* GetGameName() const { return gameName.c_str(); }

    // The host's device id and device name, fetched from KelpCore on the first call and kept.
    const char* GetMachineID();
    const char* GetMobilePhone();
    // Forgets them, so that the next calls fetch them again (a fresh start of the process state).
    void resetHostIdentity();

    // MD5 of the text's bytes as 32 lower-case hex digits, in one static buffer that the next call
    // overwrites (main thread, one caller at a time).
    static const char* MD5Encrypt(const char* text);

    std::string gameName;
    uint32_t gameVersion = 0;
    int32_t gameKindID = 0;
    int32_t gamePlayer = 0;
    uint32_t gameType = 0;
    uint32_t intermitCode = 0;
    std::string closeMessage;
    uint8_t showDailyPanels = 1;

private:
    DF() = default;

    char szMachineID[kMachineIdSize] = {};
    char szPhone[kPhoneSize] = {};
    bool machineIdFetched_ = false;
    bool phoneFetched_ = false;
};

// The game's own identity on the server platform.
inline constexpr int kGameKindId = 890;
inline constexpr int kGamePlayers = 4;
inline constexpr int kGameVersion = 0x06060003;
