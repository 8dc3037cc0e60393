#include "platform/desktop/shell/CommandLine.h"

#include <charconv>
#include <cmath>

namespace kelp::shell {

namespace {

bool parsePositiveSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out > 0;
}

bool parsePositiveCount(const std::string& text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out > 0;
}

CommandLineResult failure(std::string error) {
    CommandLineResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

bool parseServerAddress(const std::string& text, ServerAddress& out) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false;  // an IPv6 address needs its brackets
    }
    const std::string portText = text.substr(colon + 1);
    unsigned port = 0;
    const char* end = portText.data() + portText.size();
    auto [ptr, ec] = std::from_chars(portText.data(), end, port);
    if (portText.empty() || ec != std::errc() || ptr != end || port == 0 || port > 65535) return false;
    out.host = std::move(host);
    out.port = static_cast<uint16_t>(port);
    return true;
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    ShellOptions& o = result.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // The option's value: after '=' or the next argument.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                return false;
            }
            return !out.empty();
        };
        auto flag = [&](bool& out) {
            if (inlineValue) return false;
            out = true;
            return true;
        };
        std::string text;
        bool good = true;
        if (name == "--server") {
            ServerAddress address;
            good = value(text) && parseServerAddress(text, address);
            if (good) o.server = address;
        } else if (name == "--data-dir") {
            good = value(o.dataDir);
        } else if (name == "--screenshot") {
            good = value(o.screenshot);
        } else if (name == "--user") {
            good = value(o.user);
        } else if (name == "--seconds") {
            double seconds = 0;
            good = value(text) && parsePositiveSeconds(text, seconds);
            if (good) o.seconds = seconds;
        } else if (name == "--frames") {
            uint64_t frames = 0;
            good = value(text) && parsePositiveCount(text, frames);
            if (good) o.frames = frames;
        } else if (name == "--headless") {
            good = flag(o.headless);
        } else if (name == "--autoplay") {
            good = flag(o.autoplay);
        } else if (name == "--fast") {
            good = flag(o.fast);
        } else if (name == "--demo") {
            good = flag(o.demo);
        } else if (name == "--help" || name == "-h") {
            good = flag(o.help);
        } else {
            return failure("unknown option " + args[i]);
        }
        if (!good) return failure("bad or missing value for " + name);
    }
    result.ok = true;
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string usageText() {
    return "usage: kelp [options]\n"
           "  --server HOST:PORT   the plaza / load-balancer address (default: a development server\n"
           "                       inside the process on 127.0.0.1)\n"
           "  --data-dir DIR       settings, logs and the embedded server's database\n"
           "                       (default $XDG_DATA_HOME/kelp)\n"
           "  --headless           no window\n"
           "  --screenshot FILE    write the last frame as PNG at exit\n"
           "  --user ID            the platform account id the desktop login reports\n"
           "  --autoplay           play by itself through the real screens\n"
           "  --seconds S          exit with status 0 after S seconds (of game time with --fast)\n"
           "  --frames N           exit with status 0 after N frames\n"
           "  --fast               tick frames without waiting for real time\n"
           "  --demo               the engine demo instead of the game\n"
           "  --help               this text\n";
}

}  // namespace kelp::shell
