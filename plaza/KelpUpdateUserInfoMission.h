// KelpUpdateUserInfoMission: refreshes the money, level and rank fields of the user data and
// announces them to the screens (score, diamonds, vouchers, nick name, VIP rank), whether or not
// they changed.
#pragma once

#include <string>

#include "net/CSocketMission.h"
#include "plaza/PlazaRecords.h"

class KelpUpdateUserInfoMission : public CSocketMission {
public:
    static constexpr int kMain = 300;
    static constexpr int kSubRequest = kelp::plaza::kSubUserRefresh;
    static constexpr int kSubAnswer = kelp::plaza::kSubUserRefreshAnswer;

    // For the logon server of IPConfig.
    KelpUpdateUserInfoMission();
    KelpUpdateUserInfoMission(const std::string& url, int port);
    ~KelpUpdateUserInfoMission() override;

    void onUpdate() { start(); }

    void onEventTCPSocketLink() override;
    void onEventTCPSocketShut() override;
    void onEventTCPSocketError(int code) override;
    bool onEventTCPSocketRead(int main, int sub, void* data, int size) override;
};

// Posted after a refresh, in this order, each with an MTData.
inline constexpr const char* kUpdateScoreNotify = "UPDATE_SCORE_NOTIFY";        // str1: gold
inline constexpr const char* kUpdateDiamondNotify = "UPDATE_diamond_NOTIFY";    // str1: diamonds
inline constexpr const char* kUpdatePhoneFeeNotify = "UPDATE_PHONE_FEE_NOTIFY"; // str1: vouchers
inline constexpr const char* kUpdateNickNameNotify = "UPDATE_NICKNAME_NOTIFY";  // str1: nick name
inline constexpr const char* kUpdateVipNotify = "UPDATE_VIP_NOTIFY";            // num1: VIP rank
