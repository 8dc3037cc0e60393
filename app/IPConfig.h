// The plaza (logon) server address every plaza mission is built from, plus the recharge and
// promotion addresses. The address is a fixed 32-byte field that may lack a terminator: read it
// through logonServerHost(), which stays inside the field.
#pragma once

#include <string>

class IPConfig {
public:
    static constexpr int kDefaultLogonPort = 8300;
    static constexpr int kAddrSize = 32;

    static IPConfig* getInstance();

    // The object itself: its first two fields are the logon server record.
    IPConfig* getLogonServerInfo() { return this; }

    // Copies at most 32 bytes; a 32-byte name is stored without a terminator.
    void setLogonServerAddr(const std::string& addr);
    void setLogonServerPort(int port) { logonServerPort = port; }
    void setRechargeAddr(const std::string& addr) { rechargeAddr = addr; }
    void setPromotionAdd(const std::string& addr) { promotionAddr = addr; }

    // The logon server host, bounded by the 32-byte field.
    std::string logonServerHost() const;
    int getLogonServerPort() const { return logonServerPort; }

    int logonServerPort = kDefaultLogonPort;
    char logonServerAddr[kAddrSize] = {};
    std::string rechargeAddr;
    std::string promotionAddr;
    std::string defaultServerHost;

private:
    IPConfig();
};

// Path of the recharge page on the recharge host.
inline constexpr const char* kRechargePagePath = "/StandAloneRecharge.aspx";
