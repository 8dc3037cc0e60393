/*
 * Reads C++ text line by line with regular expressions, not a parser, and lists the asset names
 * written in it with the place of each. A line first goes through comment stripping, then gives up
 * its picture and sheet literals, then the literals of frame, sound and animation calls, so uses
 * come out in that order within a line. The tree walk feeds source files through the same scan and
 * joins the results.
 */
#include "tests/assets/source_names.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace assets_test {

namespace {

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

std::vector<NameUse> scanSource(const std::string& text, const std::string& file) {
    // A backslash and the character after it are taken as a pair, so an escaped quote does not end
    // the literal. Group 1 leaves the outer quotes out.
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    // The \w* lets one pattern take getSpriteFrameByName and addSpriteFramesWithFile alike. The
    // literal must come first in the call and on the same line, as lines are matched one at a
    // time.
    static const std::regex frameCall(R"re(SpriteFrame\w*\s*\(\s*"([^"\\\n]+)")re");
    static const std::regex soundCall(R"re(\bplay\s*\(\s*"([^"\\\n]+)")re");
    static const std::regex animationCall(R"re(\bgetAnimation\s*\(\s*"([^"\\\n]+)")re");
    std::vector<NameUse> uses;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool inBlockComment = false;
    while (std::getline(lines, line)) {
        // Counted before any skip, so lines inside a block comment keep later line numbers right.
        ++number;
        // Comments may quote names that are not used; strip them (strings with "//" are rare here).
        if (inBlockComment) {
            size_t end = line.find("*/");
            if (end == std::string::npos) continue;
            line.erase(0, end + 2);
            inBlockComment = false;
        }
        if (size_t start = line.find("/*"); start != std::string::npos) {
            size_t end = line.find("*/", start + 2);
            if (end == std::string::npos) {
                line.erase(start);
                inBlockComment = true;
            } else {
                line.erase(start, end + 2 - start);
            }
        }
        // A quote before the slashes may mean that they are inside a string, such as a web
        // address, so the line is then left whole.
        if (size_t comment = line.find("//"); comment != std::string::npos && line.rfind('"', comment) == std::string::npos) {
            line.erase(comment);
        }
        std::string where = file + ":" + std::to_string(number);
        for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
            std::string name = (*it)[1];
            // A bare extension (a name + ".png" built at run time) names no picture of its own.
            if (name.empty() || name[0] == '%' || name[0] == '.') continue;
            if (endsWith(name, ".png") || endsWith(name, ".jpg")) uses.push_back({name, NameKind::Picture, where});
            else if (endsWith(name, ".plist") && (name.rfind("ui/", 0) == 0 || name.rfind("animations/", 0) == 0))
                uses.push_back({name, NameKind::Sheet, where});
        }
        auto collect = [&](const std::regex& re, NameKind kind) {
            for (std::sregex_iterator it(line.begin(), line.end(), re), end; it != end; ++it) {
                std::string name = (*it)[1];
                // addSpriteFramesWithFile("ui/a.plist") matches the frame pattern too; without
                // this skip it would be listed as a sheet and again as a frame.
                if (kind == NameKind::Frame && (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".plist"))) {
                    continue;  // a picture or a sheet, already collected
                }
                uses.push_back({name, kind, where});
            }
        };
        collect(frameCall, NameKind::Frame);
        collect(soundCall, NameKind::Sound);
        collect(animationCall, NameKind::Animation);
    }
    return uses;
}

std::vector<NameUse> scanTree(const std::string& root, const std::vector<std::string>& folders) {
    std::vector<NameUse> uses;
    for (const auto& folder : folders) {
        std::filesystem::path dir = std::filesystem::path(root) / folder;
        std::error_code ec;
        // Given an error code, a missing folder yields false instead of an exception.
        if (!std::filesystem::is_directory(dir, ec)) continue;
        // The order of a directory walk is unspecified, so callers cannot count on the order of
        // files. An error while advancing ends this folder's walk and keeps what was found.
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
             it.increment(ec)) {
            auto ext = it->path().extension();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            auto found = scanSource(text.str(), std::filesystem::relative(it->path(), root).string());
            uses.insert(uses.end(), found.begin(), found.end());
        }
    }
    return uses;
}

}  // namespace assets_test
