/*
 * Loads numbered path files into a set of sampled paths. LoadFolder builds each name, reads the
 * text through the supplied source and passes it to ParsePathText, which skips the header token
 * and turns each later token into a point. ReadPath and FilterPath differ in whether leading
 * points outside an inner box are kept. File access goes through two replaceable functions, so the
 * text need not come from disk.
 */
#include "game/world/PathFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "game/world/WorldLog.h"

namespace kelp {
namespace {

// The token starting at pos and the position after its separator.
std::string_view NextToken(std::string_view text, size_t& pos) {
    // An empty result means the end of the text, but two separators in a row give one as well.
    if (pos >= text.size()) return {};
    size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != ' ') ++end;
    const std::string_view token = text.substr(pos, end - pos);
    // May land one past the end of the text, which the check at the top allows for.
    pos = end + 1;
    return token;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void SkipSpace(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
}

bool TakeChar(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// A number as the C library's scanf reads it: leading white space and an optional sign.
template <typename T>
bool TakeNumber(std::string_view& s, T& value) {
    SkipSpace(s);
    // std::from_chars accepts a minus sign but neither a plus sign nor leading white space, so
    // both are removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc()) return false;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return true;
}

// A short printable excerpt of a rejected token for the log.
std::string Excerpt(std::string_view token) {
    constexpr size_t kMax = 40;
    std::string out;
    for (size_t i = 0; i < token.size() && i < kMax; ++i) {
        // std::isprint is undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(token[i]);
        out += std::isprint(c) ? static_cast<char>(c) : '?';
    }
    if (token.size() > kMax) out += "...";
    return out;
}

enum class LeadingPoints { Keep, DropOutsideInnerBox };

bool InsideInnerBox(int x, int y) { return x >= 150 && x <= 900 && y >= 100 && y <= 600; }

MovePoints ParsePathText(std::string_view text, const std::string& fullPath, LeadingPoints leading) {
    MovePoints path;
    size_t pos = 0;
    NextToken(text, pos);  // the header is not interpreted
    // Parsing ends at the first empty token, so a blank line or a double space closes the path.
    // Records must not contain spaces, since a space separates tokens.
    for (std::string_view token = NextToken(text, pos); !token.empty(); token = NextToken(text, pos)) {
        int x = 0, y = 0;
        float angle = 0.0f;
        if (!ParsePointRecord(token, x, y, angle)) {
            WorldLog("path point skipped: \"%s\" in %s", Excerpt(token).c_str(), fullPath.c_str());
            continue;
        }
        // Applies until one point is kept: of (100, 300), (200, 300) and (1000, 300) the first is
        // dropped and the other two stay, although 1000 is outside the box.
        if (leading == LeadingPoints::DropOutsideInnerBox && path.points.empty() && !InsideInnerBox(x, y))
            continue;
        path.points.emplace_back(SPoint{static_cast<float>(x), static_cast<float>(y)}, angle);
    }
    path.points.shrink_to_fit();  // kept for the whole process
    return path;
}

void LoadFolder(const std::string& folder, int count, PathSet& set, const PathFileSource& source,
                LeadingPoints leading) {
    set.clear();
    for (int i = 0; i < count; ++i) {
        const std::string fullPath = source.fullPath(folder + std::to_string(i) + ".dat");
        const std::optional<std::string> text = source.read(fullPath);
        if (!text || text->empty()) {
            WorldLog("%s failed", fullPath.c_str());
            // Stopping instead of skipping keeps set index and file number equal: if file 2 is
            // missing, the set holds paths 0 and 1.
            return;
        }
        set.push_back(std::make_shared<MovePoints>(ParsePathText(*text, fullPath, leading)));
    }
}

}  // namespace

PathFileSource FolderFileSource(std::string root) {
    PathFileSource source;
    // The lambda owns its copy of the root, so the source can outlive the caller's string.
    source.fullPath = [root = std::move(root)](const std::string& name) {
        if (root.empty()) return name;
        return root.back() == '/' ? root + name : root + "/" + name;
    };
    source.read = [](const std::string& fullPath) -> std::optional<std::string> {
        std::ifstream in(fullPath, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return std::move(text).str();
    };
    return source;
}

bool get_string_line(std::string& out, const std::string& text, int& pos) {
    out.clear();
    if (pos < 0) return false;
    size_t at = static_cast<size_t>(pos);
    const std::string_view token = NextToken(text, at);
    // At the end of the text the position stays put. For "a b" the calls give "a" with pos 2, then
    // "b" with pos 4, then false with pos still 4.
    if (static_cast<size_t>(pos) < text.size()) pos = static_cast<int>(at);
    out.assign(token);
    return !out.empty();
}

bool ParsePointRecord(std::string_view token, int& x, int& y, float& angle) {
    int ignored = 0;
    // The && chain reads left to right, each step consuming its part: "(12,34,90.5,1)" gives 12,
    // 34 and 90.5. The fourth number must be present but is discarded, and whatever follows it is
    // not checked. On failure the outputs may already be partly written.
    return TakeChar(token, '(') && TakeNumber(token, x) && TakeChar(token, ',') && TakeNumber(token, y) &&
           TakeChar(token, ',') && TakeNumber(token, angle) && TakeChar(token, ',') &&
           TakeNumber(token, ignored);
}

void ReadPath(const std::string& folder, int count, PathSet& set, const PathFileSource& source) {
    LoadFolder(folder, count, set, source, LeadingPoints::Keep);
}

void FilterPath(const std::string& folder, int count, PathSet& set, const PathFileSource& source) {
    LoadFolder(folder, count, set, source, LeadingPoints::DropOutsideInnerBox);
}

}  // namespace kelp
