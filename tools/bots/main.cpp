// kelp-bots: a crowd of players against a kelp-server on this machine, reporting shots, catches,
// echo latency, refusals and disconnects; or, with --reconcile, the money check of a server's
// database. The exit status is 0 when every bot was playing at the end (or the money adds up),
// 1 when not, 2 for a wrong command line.
#include "tools/bots/BotOptions.h"
#include "tools/bots/Crowd.h"
#include "tools/bots/Reconcile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int reconcileDatabase(const kelp::bots::BotOptions& options) {
    kelp::bots::Reconciliation result;
    std::string error;
    if (!kelp::bots::reconcile(options.reconcileFile, result, &error)) {
        std::fprintf(stderr, "kelp-bots: %s\n", error.c_str());
        return 1;
    }
    const std::string text = options.json ? kelp::bots::reconciliationJson(result) : kelp::bots::reconciliationText(result);
    std::fputs(text.c_str(), stdout);
    return result.mismatches.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelp::bots;
    BotOptions options;
    if (auto stop = parseBotOptions(std::vector<std::string>(argv + 1, argv + argc), options))
        return kelp::options::finish("kelp-bots", *stop);
    if (!options.reconcileFile.empty()) return reconcileDatabase(options);

    kelp::CPathManager paths;
    paths.SetFileSource(kelp::FolderFileSource(""));
    std::string root = options.pathFolder;
    if (!root.empty() && root.back() != '/') root += '/';
    paths.InitialisePath(root);

    CrowdPlan plan;
    plan.bot.plaza = asio::ip::tcp::endpoint(asio::ip::make_address_v4(options.serverHost), options.serverPort);
    plan.bot.roomId = options.roomId;
    plan.bot.namePrefix = options.namePrefix;
    plan.bot.password = options.password;
    plan.bot.rejoin = options.rejoin;
    plan.bot.paths = &paths;
    plan.bots = options.bots;
    plan.length = std::chrono::seconds(options.seconds);
    plan.startEvery = std::chrono::milliseconds(options.startEveryMs);
    plan.serverPid = options.serverPid;
    plan.endOnSignals = true;  // SIGINT or SIGTERM end the run early; the report still comes

    Crowd crowd(plan);
    const CrowdReport report = crowd.run();
    const std::string text = options.json ? reportJson(report) : reportText(report);
    std::fputs(text.c_str(), stdout);
    return report.playingAtEnd == report.bots ? 0 : 1;
}
