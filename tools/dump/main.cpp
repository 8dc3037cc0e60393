// kelp-dump: reads a packet capture or proxies live connections and prints every record of the
// game's protocol by name with its fields; diagnostics go to standard error.
#include "tools/dump/CaptureFile.h"
#include "tools/dump/DumpOptions.h"
#include "tools/dump/Proxy.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace kelp::dump;
    DumpOptions options;
    if (auto stop = parseDumpOptions(std::vector<std::string>(argv + 1, argv + argc), options))
        return kelp::options::finish("kelp-dump", *stop);
    std::string error;
    // A reader of the output that goes away ends the program at its next write, quietly.
    std::signal(SIGPIPE, SIG_DFL);
    LinePrinter printer(stdout, options.format, !options.routes.empty());

    if (!options.capture.empty()) {
        if (!dumpCaptureFile(options.capture, options.hints, printer, &error)) {
            std::fprintf(stderr, "kelp-dump: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    Proxy proxy(options.routes, options.hints, printer);
    if (!proxy.open(&error)) {
        std::fprintf(stderr, "kelp-dump: %s\n", error.c_str());
        return 1;
    }
    for (std::size_t i = 0; i < options.routes.size(); ++i) {
        const ProxyRoute& route = options.routes[i];
        std::fprintf(stderr, "proxy listening on %s:%u -> %s:%u\n", route.listenHost.c_str(),
                     static_cast<unsigned>(proxy.listenPort(i)), route.targetHost.c_str(),
                     static_cast<unsigned>(route.targetPort));
    }
    std::fflush(stderr);
    proxy.run(options.seconds, true);
    return 0;
}
