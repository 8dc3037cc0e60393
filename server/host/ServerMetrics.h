// kelp-server's metrics in Prometheus' text format on http://HOST:PORT/metrics (prometheus-cpp,
// which answers the scrapes on threads of its own): players online and tables running per room,
// records taken per second by kind (a counter: rate() of it), the shot-to-echo latency and the
// database's commit latency as histograms, and the hash queue's length. The loop samples the
// rooms and the hash queue every second; everything else is counted as it happens.
#pragma once

#include "server/core/ServerStats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace prometheus {
class Counter;
class Exposer;
class Gauge;
class Histogram;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

namespace kelp::server {

class ServerMetrics : public ServerStats {
public:
    ServerMetrics();
    ~ServerMetrics() override;

    // Starts answering scrapes on host:port (0: any free port); false with a reason when it cannot.
    bool serve(const std::string& host, uint16_t port, std::string* error);
    uint16_t port() const { return port_; }

    void recordTaken(const char* listener, uint16_t main, uint16_t sub) override;
    void shotEchoed(double seconds) override;
    void committed(double seconds, bool ok);
    void roomSample(const std::string& room, int32_t players, int32_t tablesRunning);
    void hashQueue(size_t pending);

    // What a scrape answers now.
    std::string text() const;

private:
    std::shared_ptr<prometheus::Registry> registry_;
    prometheus::Family<prometheus::Counter>* records_;
    prometheus::Family<prometheus::Gauge>* players_;
    prometheus::Family<prometheus::Gauge>* tables_;
    prometheus::Histogram* shotEcho_;
    prometheus::Histogram* commits_;
    prometheus::Counter* failedCommits_;
    prometheus::Gauge* hashQueue_;
    // The counters made so far, by listener kind and command (a handful: only taken records count).
    std::unordered_map<uint64_t, prometheus::Counter*> byKind_;
    std::unique_ptr<prometheus::Exposer> exposer_;
    uint16_t port_ = 0;
};

}  // namespace kelp::server
