/*
 * Holds the logon server's address, starting from the build's plaza host and port, and converts
 * the host between a fixed-size field and ordinary strings.
 */
#include "app/IPConfig.h"

#include "kelp/BuildSettings.h"

#include <algorithm>
#include <cstring>

IPConfig* IPConfig::getInstance() {
    static IPConfig* instance = new IPConfig();
    return instance;
}

IPConfig::IPConfig() : defaultServerHost(kelp::build::kPlazaHost) {
    setLogonServerAddr(defaultServerHost);
    // Replaces the default port given in the class declaration.
    logonServerPort = kelp::build::kPlazaPort;
}

void IPConfig::setLogonServerAddr(const std::string& addr) {
    // Clearing first removes the tail of a longer earlier name, which would otherwise follow the
    // new one.
    std::memset(logonServerAddr, 0, sizeof logonServerAddr);
    std::memcpy(logonServerAddr, addr.data(), std::min(addr.size(), sizeof logonServerAddr));
}

std::string IPConfig::logonServerHost() const {
    return std::string(logonServerAddr, strnlen(logonServerAddr, sizeof logonServerAddr));
}
