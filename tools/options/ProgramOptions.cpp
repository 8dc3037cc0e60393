#include "tools/options/ProgramOptions.h"

#include "kelp/BuildSettings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelp::options {

void setUpProgram(CLI::App& app, const std::string& version) {
    const std::string shown = app.get_name() + " " + (version.empty() ? std::string(build::kVersionName) : version);
    app.set_version_flag("--version", shown, "Print the program's version and exit");
    app.set_help_flag("-h,--help", "Print this help and exit");
    // parseArguments reports errors itself, in one line.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return usageLine(e.what()); });
}

std::string usageLine(std::string_view message) {
    std::string line;
    for (char c : message) {
        if (c == '\n' || c == '\r') {
            if (!line.empty() && line.back() != ' ') line += ' ';
            continue;
        }
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::optional<Stop> parseArguments(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Stop{0, app.help()};
    } catch (const CLI::CallForAllHelp&) {
        return Stop{0, app.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForVersion& e) {
        return Stop{0, std::string(e.what()) + "\n"};
    } catch (const CLI::ParseError& e) {
        return Stop{kUsageStatus, usageLine(e.what())};
    }
    return std::nullopt;
}

std::optional<Stop> parseArguments(CLI::App& app, int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseArguments(app, args);
}

int finish(const std::string& program, const Stop& stop) {
    if (stop.status == 0) {
        std::fputs(stop.text.c_str(), stdout);
        return 0;
    }
    size_t start = 0;
    while (start <= stop.text.size()) {
        size_t end = stop.text.find('\n', start);
        if (end == std::string::npos) end = stop.text.size();
        std::fprintf(stderr, "%s: %s\n", program.c_str(), stop.text.substr(start, end - start).c_str());
        start = end + 1;
    }
    return stop.status;
}

CLI::Validator notEmpty() {
    return CLI::Validator([](std::string& value) { return value.empty() ? std::string("wants a value") : std::string(); },
                          "");
}

CLI::Validator positiveNumber() {
    return CLI::Validator(
        [](std::string& value) {
            double number = 0;
            const char* end = value.data() + value.size();
            auto [stopped, ec] = std::from_chars(value.data(), end, number);
            if (value.empty() || ec != std::errc() || stopped != end || !std::isfinite(number) || number <= 0)
                return "wants a number above 0, not " + value;
            return std::string();
        },
        "");
}

CLI::Validator wholeNumber(uint64_t lowest) {
    return CLI::Validator(
        [lowest](std::string& value) {
            uint64_t count = 0;
            const char* end = value.data() + value.size();
            auto [stopped, ec] = std::from_chars(value.data(), end, count);
            if (value.empty() || ec != std::errc() || stopped != end || count < lowest)
                return "wants a whole number from " + std::to_string(lowest) + " up, not " + value;
            return std::string();
        },
        "");
}

CLI::Validator hostPort(bool allowPortZero) {
    return CLI::Validator(
        [allowPortZero](std::string& value) {
            if (parseHostPort(value, allowPortZero)) return std::string();
            return "wants HOST:PORT (an IPv6 host in brackets), not " + value;
        },
        "");
}

std::optional<HostPort> parseHostPort(std::string_view text, bool allowPortZero) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view portText = text.substr(colon + 1);
    if (!host.empty() && host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find_first_of(":[]") != std::string_view::npos) {
        return std::nullopt;  // an IPv6 address needs its brackets
    }
    unsigned port = 0;
    const char* end = portText.data() + portText.size();
    auto [stopped, ec] = std::from_chars(portText.data(), end, port);
    if (host.empty() || portText.empty() || ec != std::errc() || stopped != end || port > 65535) return std::nullopt;
    if (port == 0 && !allowPortZero) return std::nullopt;
    return HostPort{std::string(host), static_cast<uint16_t>(port)};
}

}  // namespace kelp::options
