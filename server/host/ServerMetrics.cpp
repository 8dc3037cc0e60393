/*
 * Builds every metric in one registry and keeps plain pointers into it, so counting an event needs
 * no lookup by metric name. The registry owns what those pointers refer to, so they hold as long
 * as registry_ does. Events update the metrics whether or not serve() has run; serve() merely puts
 * an HTTP exposer in front of the same registry, and text() reads that registry directly.
 */
#include "server/host/ServerMetrics.h"

#include <prometheus/counter.h>
#include <prometheus/exposer.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <exception>

namespace kelp::server {
namespace {

// Seconds, from half a millisecond (a shot echoed in the same turn) to a second (a stalled store).
const prometheus::Histogram::BucketBoundaries kLatencyBuckets = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02,
                                                                 0.05,   0.1,   0.25,  0.5,   1.0};

}  // namespace

ServerMetrics::ServerMetrics() : registry_(std::make_shared<prometheus::Registry>()) {
    // records_, players_ and tables_ stay families because their labels are known only at run
    // time. The others get their one unlabelled metric here through Add({}), so they show up in a
    // scrape before the first event.
    records_ = &prometheus::BuildCounter()
                    .Name("kelp_records_total")
                    .Help("Records the handlers took, by listener and command (main/sub)")
                    .Register(*registry_);
    players_ = &prometheus::BuildGauge().Name("kelp_room_players").Help("Players online in the room").Register(*registry_);
    tables_ = &prometheus::BuildGauge()
                   .Name("kelp_room_tables_running")
                   .Help("Tables of the room with a player seated")
                   .Register(*registry_);
    shotEcho_ = &prometheus::BuildHistogram()
                     .Name("kelp_shot_echo_seconds")
                     .Help("From a shot's arrival to its echo leaving for the shooter")
                     .Register(*registry_)
                     .Add({}, kLatencyBuckets);
    commits_ = &prometheus::BuildHistogram()
                    .Name("kelp_database_commit_seconds")
                    .Help("How long the database's commits took")
                    .Register(*registry_)
                    .Add({}, kLatencyBuckets);
    failedCommits_ = &prometheus::BuildCounter()
                          .Name("kelp_database_commit_failures_total")
                          .Help("Commits the database refused (their transactions rolled back)")
                          .Register(*registry_)
                          .Add({});
    hashQueue_ = &prometheus::BuildGauge()
                      .Name("kelp_hash_queue_length")
                      .Help("Password hashes waiting or running on the workers")
                      .Register(*registry_)
                      .Add({});
}

// Defined here, where Exposer is a complete type; the header only declares it, and unique_ptr
// cannot destroy an incomplete type.
ServerMetrics::~ServerMetrics() = default;

bool ServerMetrics::serve(const std::string& host, uint16_t port, std::string* error) {
    const std::string address = (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                                std::to_string(port);
    // The exposer reports a failed bind by throwing, which becomes the false return and the reason
    // here.
    try {
        exposer_ = std::make_unique<prometheus::Exposer>(address, 1);
        exposer_->RegisterCollectable(registry_);
        // Port 0 lets the system choose, so the real port has to be asked back from the exposer.
        const std::vector<int> ports = exposer_->GetListeningPorts();
        port_ = ports.empty() ? 0 : static_cast<uint16_t>(ports.front());
    } catch (const std::exception& e) {
        exposer_.reset();
        if (error) *error = "cannot serve the metrics on " + address + ": " + e.what();
        return false;
    }
    return true;
}

void ServerMetrics::recordTaken(const char* listener, uint16_t main, uint16_t sub) {
    const bool plaza = listener[0] == 'p';
    // Packs the command into one integer: plaza 3/400 becomes 0x100030190, with the listener in
    // bit 32, main in bits 16 to 31 and sub below. The listener counts by its first letter alone.
    const uint64_t key = (uint64_t{plaza} << 32) | (uint64_t{main} << 16) | sub;
    auto it = byKind_.find(key);
    // The labels are built once per kind; later records reuse the cached pointer. The map has no
    // lock, so calls must not overlap.
    if (it == byKind_.end()) {
        auto& counter = records_->Add({{"listener", listener}, {"kind", std::to_string(main) + "/" + std::to_string(sub)}});
        it = byKind_.emplace(key, &counter).first;
    }
    it->second->Increment();
}

void ServerMetrics::shotEchoed(double seconds) { shotEcho_->Observe(seconds); }

void ServerMetrics::committed(double seconds, bool ok) {
    // A failed commit's time is observed too, so the histogram's count includes the failures.
    commits_->Observe(seconds);
    if (!ok) failedCommits_->Increment();
}

void ServerMetrics::roomSample(const std::string& room, int32_t players, int32_t tablesRunning) {
    // Add with labels already present returns the existing gauge, so repeated samples overwrite
    // one value per room.
    players_->Add({{"room", room}}).Set(players);
    tables_->Add({{"room", room}}).Set(tablesRunning);
}

void ServerMetrics::hashQueue(size_t pending) { hashQueue_->Set(static_cast<double>(pending)); }

std::string ServerMetrics::text() const {
    return prometheus::TextSerializer().Serialize(registry_->Collect());
}

}  // namespace kelp::server
