// The live mode of kelp-dump: a relay on one or more listening addresses that passes every byte
// between each accepted client and its target unchanged, in both directions, while a decoder per
// connection prints the records as they pass. One event loop on the calling thread; times are
// seconds since the proxy opened.
#pragma once

#include "tools/dump/LineSink.h"
#include "tools/dump/PortHints.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelp::dump {

struct ProxyRoute {
    std::string listenHost;
    uint16_t listenPort = 0;  // 0: any free port
    std::string targetHost;
    uint16_t targetPort = 0;
};

class Proxy {
public:
    // The port options name target ports.
    Proxy(std::vector<ProxyRoute> routes, PortHints hints, LineSink& sink);
    ~Proxy();
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    // Resolves every target and binds every listener; false with a reason (nothing listens then).
    bool open(std::string* error);
    // Where route `index` listens, once open.
    uint16_t listenPort(std::size_t index) const;

    // Relays until stop(), until `seconds` have passed (0: no limit) or, with `stopOnSignals`,
    // until SIGINT or SIGTERM. Connections still open are closed and reported.
    void run(double seconds = 0, bool stopOnSignals = false);
    // From any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelp::dump
