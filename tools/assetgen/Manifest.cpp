/*
 * Turns the line-based text of art manifests into a filled Manifest. loadManifestDir reads the
 * .art files of a folder in name order and passes each text to parseManifest, which runs a fresh
 * Parser over it line by line. The first token of a line selects the handler, and the handler
 * appends to the shared Manifest. Names with index ranges go through splitFamily and expandFamily,
 * then substitute adapts the values to each member. Order matters: a frame line joins the sheet
 * added last, and an anim line needs an animfile or lightani line before it in the same text.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

std::string Params::str(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

double Params::num(const std::string& key, double fallback) const {
    auto it = values.find(key);
    // An empty value ("width=") counts as missing. Text that is no number does not: strtod turns
    // "abc" into 0, not into the fallback.
    if (it == values.end() || it->second.empty()) return fallback;
    return std::strtod(it->second.c_str(), nullptr);
}

int Params::integer(const std::string& key, int fallback) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.empty()) return fallback;
    // Base 10 is fixed, so "010" is ten, and reading stops at the first non-digit: "3.7" gives 3.
    return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
}

namespace {

// Splits a line into tokens at spaces; double quotes group spaces into one token (the quotes
// are dropped). A '#' at the start of a token starts a comment ("color=#ff0000" is a value).
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    // `any` records that a token has begun even if it holds no characters yet, so that "" in
    // quotes yields an empty token while a run of spaces yields none.
    bool quoted = false, any = false;
    for (char c : line) {
        // Quotes may open in the middle of a token: title="Blue Sea" becomes the single token
        // title=Blue Sea.
        if (c == '"') { quoted = !quoted; any = true; continue; }
        if (!quoted && !any && c == '#') break;
        // '\r' counts as a separator because files are read in binary mode and std::getline leaves
        // it at the end of CRLF lines.
        if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
            continue;
        }
        current += c;
        any = true;
    }
    // The last token has no separator after it, so the loop has not stored it yet.
    if (any) tokens.push_back(current);
    return tokens;
}

// "0-11" or "1,3,5" or "7-0" (descending) or a mix "0-3,2,1".
bool parseIndexList(const std::string& text, std::vector<int>& out) {
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        // A gap between commas, as in "1,,3", is an error rather than a zero.
        if (item.empty()) return false;
        char* end = nullptr;
        long a = std::strtol(item.c_str(), &end, 10);
        // strtol leaves `end` at the start when it finds no digits, which tells "x" apart from a
        // real 0.
        if (end == item.c_str()) return false;
        long b = a;
        // strtol has already taken a leading minus as a sign, so the '-' seen here separates two
        // numbers: "0-11" stops after 0 and then reads 11.
        if (*end == '-') {
            const char* rest = end + 1;
            b = std::strtol(rest, &end, 10);
            if (end == rest) return false;
        }
        if (*end != '\0') return false;
        // Limits one item to 4097 values, so that a mistyped range cannot fill memory.
        if (std::labs(b - a) > 4096) return false;
        // The end test comes after the push, so both ends are included and a single number, where
        // a equals b, is stored once. "7-0" counts 7, 6, ... 0.
        for (long v = a;; v += (b >= a ? 1 : -1)) {
            out.push_back(static_cast<int>(v));
            if (v == b) break;
        }
    }
    // Empty text never enters the loop and is reported as a failure here, provided the caller
    // passed an empty `out`.
    return !out.empty();
}

// "face_%d.png[0-11]" → pattern "face_%d.png" and ranges {{0..11}}.
bool splitFamily(const std::string& token, std::string& pattern, std::vector<std::vector<int>>& ranges) {
    // Several bracket groups may follow each other, one for each %d from left to right:
    // "a_%d_%d.png[0-1][5]" gives the ranges {0,1} and {5}.
    size_t open = token.find('[');
    pattern = token.substr(0, open);
    ranges.clear();
    while (open != std::string::npos) {
        size_t close = token.find(']', open);
        if (close == std::string::npos) return false;
        std::vector<int> range;
        if (!parseIndexList(token.substr(open + 1, close - open - 1), range)) return false;
        ranges.push_back(std::move(range));
        open = close + 1 < token.size() ? close + 1 : std::string::npos;
        // After a ']' only another '[' or the end of the token may follow, so the ranges must
        // stand behind the whole name.
        if (open != std::string::npos && token[open] != '[') return false;
    }
    size_t fields = 0;
    for (size_t p = pattern.find("%d"); p != std::string::npos; p = pattern.find("%d", p + 2)) ++fields;
    // Requiring as many ranges as %d fields means expandFamily fills every field and uses every
    // index. A plain name passes with zero of both.
    return fields == ranges.size();
}

bool parseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // Exactly three conversions must succeed. "64x32" gives three, "64" only one, and "64x32q"
    // four, because `extra` catches trailing text. w and h stay untouched on failure.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || x != 'x') return false;
    if (a <= 0 || b <= 0 || a > 8192 || b > 8192) return false;
    w = a;
    h = b;
    return true;
}

// Picks item `ordinal` of a '|' list (the last item when the list is shorter).
std::string pick(const std::string& value, size_t ordinal) {
    if (value.find('|') == std::string::npos) return value;
    std::vector<std::string> items;
    std::stringstream in(value);
    std::string item;
    while (std::getline(in, item, '|')) items.push_back(item);
    if (items.empty()) return "";
    // Clamping lets a short list cover a long family: in "red|blue", ordinal 0 gets red and every
    // later one blue.
    return items[std::min(ordinal, items.size() - 1)];
}

// Replaces {0}, {1} by the member's indices and picks its item of '|' lists.
std::string substitute(const std::string& value, const std::vector<int>& indices, size_t ordinal) {
    // The item is picked before the indices go in, so each item may hold its own placeholders:
    // "a{0}|b{0}" with ordinal 1 and index 7 gives "b7".
    std::string out = pick(value, ordinal);
    for (size_t i = 0; i < indices.size(); ++i) {
        std::string key = "{" + std::to_string(i) + "}";
        for (size_t p = out.find(key); p != std::string::npos; p = out.find(key, p)) {
            std::string number = std::to_string(indices[i]);
            out.replace(p, key.size(), number);
            // Continues behind the inserted number, so the search does not look at replaced text
            // again.
            p += number.size();
        }
    }
    return out;
}

// Reads key=value tokens beginning at `from`, which skips the directive's positional arguments. On
// failure `bad` holds the offending token for the message, and pairs read before it remain in
// `out`.
bool parseParams(const std::vector<std::string>& tokens, size_t from, std::map<std::string, std::string>& out,
                 std::string& bad) {
    for (size_t i = from; i < tokens.size(); ++i) {
        size_t eq = tokens[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            bad = tokens[i];
            return false;
        }
        // Only the first '=' splits, so "a=b=c" stores "b=c" under a. An empty value is allowed,
        // an empty key is not, and a repeated key keeps its last value.
        out[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
    }
    return true;
}

// Handles one manifest text. Between lines it keeps only the open animation section and the line
// number; the open sheet is simply the last one in out_. Handlers return false with a message, to
// which line() adds the position.
class Parser {
public:
    Parser(const std::string& origin, Manifest& out) : origin_(origin), out_(out) {}

    // Blank and comment-only lines give no tokens and succeed without touching the manifest.
    bool line(const std::string& text, int number, std::string& error) {
        lineNo_ = number;
        auto tokens = tokenize(text);
        if (tokens.empty()) return true;
        const std::string& d = tokens[0];
        std::string message;
        bool ok = false;
        if (d == "sheet") ok = sheet(tokens, message);
        else if (d == "frame") ok = frame(tokens, message, false);
        else if (d == "file") ok = frame(tokens, message, true);
        else if (d == "charmap") ok = charmap(tokens, message);
        else if (d == "animfile") ok = animfile(tokens, message);
        else if (d == "lightani") { section_ = Section::Light; ok = tokens.size() == 1; message = "lightani takes no argument"; }
        else if (d == "anim") ok = anim(tokens, message);
        else if (d == "fishframes") ok = fishframes(tokens, message);
        else if (d == "fish") ok = fish(tokens, message);
        else if (d == "fishsheet") ok = fishsheet(tokens, message);
        else if (d == "sound") ok = sound(tokens, message);
        else message = "unknown directive '" + d + "'";
        // `message` can be set on success too, as lightani does, so it is copied to `error` only
        // when ok is false.
        if (!ok) error = origin_ + ":" + std::to_string(number) + ": " + message;
        return ok;
    }

private:
    // Says where anim lines store their result: in the last animation file or in the light
    // animations.
    enum class Section { None, Animations, Light };

    std::string where() const { return origin_ + ":" + std::to_string(lineNo_); }

    bool sheet(const std::vector<std::string>& t, std::string& message) {
        if (t.size() < 2) { message = "sheet needs a path"; return false; }
        SheetSpec s;
        s.path = t[1];
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i] == "jpg") s.jpeg = true;
            else if (t[i] == "resource") s.resource = true;
            else { message = "unknown sheet flag '" + t[i] + "'"; return false; }
        }
        // From here on this sheet receives the frame lines, until another sheet or fishsheet line
        // appends a new last entry.
        out_.sheets.push_back(std::move(s));
        return true;
    }

    // Serves both "frame" and "file"; `standalone` only lifts the need for an open sheet and sends
    // the results to out_.files.
    bool frame(const std::vector<std::string>& t, std::string& message, bool standalone) {
        if (!standalone && out_.sheets.empty()) { message = "frame outside a sheet"; return false; }
        if (t.size() < 4) { message = "expected: NAME RECIPE WxH [key=value...]"; return false; }
        std::string pattern;
        std::vector<std::vector<int>> ranges;
        if (!splitFamily(t[1], pattern, ranges)) { message = "bad name or ranges '" + t[1] + "'"; return false; }
        std::map<std::string, std::string> raw;
        std::string bad;
        if (!parseParams(t, 4, raw, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        auto members = expandFamily(pattern, ranges);
        // One line can yield many pictures. For "face_%d.png[0-2] button 64x64 color=red|blue",
        // face_0 gets red, while face_1 and face_2 get blue. If a later member has a bad size,
        // those before it are already stored.
        for (size_t m = 0; m < members.size(); ++m) {
            FrameSpec f;
            f.name = members[m].first;
            f.indices = members[m].second;
            size_t ordinal = ordinalOf(ranges, f.indices);
            f.recipe = t[2];
            // The size is substituted like any parameter, so "64x64|80x80" gives the first member
            // its own size.
            if (!parseSize(substitute(t[3], f.indices, ordinal), f.width, f.height)) {
                message = "bad size '" + t[3] + "'";
                return false;
            }
            for (auto& [k, v] : raw) f.params.values[k] = substitute(v, f.indices, ordinal);
            f.sourceLine = where();
            (standalone ? out_.files : out_.sheets.back().frames).push_back(std::move(f));
        }
        return true;
    }

    // Position of the member's first index within the first range, used to pick from '|' lists:
    // with [3-5], index 4 has ordinal 1. Members that differ only in a later range share an
    // ordinal. indices[0] must come from ranges[0], as expandFamily ensures; without ranges there
    // is no index to read, hence the early return.
    static size_t ordinalOf(const std::vector<std::vector<int>>& ranges, const std::vector<int>& indices) {
        if (ranges.empty()) return 0;
        auto it = std::find(ranges[0].begin(), ranges[0].end(), indices[0]);
        return static_cast<size_t>(it - ranges[0].begin());
    }

    bool charmap(const std::vector<std::string>& t, std::string& message) {
        if (t.size() < 2) { message = "charmap needs a file"; return false; }
        CharMapSpec c;
        c.file = t[1];
        std::string bad;
        // Parameters go straight into the spec, with no family or '|' handling, and stay there so
        // that drawCharMap can read its colours.
        if (!parseParams(t, 2, c.params.values, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        std::string first = c.params.str("first");
        if (first.size() != 1) { message = "charmap needs first=C"; return false; }
        c.first = first[0];
        c.count = c.params.integer("count", 11);
        // A missing cell reads as empty text, which parseSize rejects, so cell is mandatory while
        // count defaults to 11.
        if (!parseSize(c.params.str("cell"), c.cellWidth, c.cellHeight) || c.count <= 0 || c.count > 96) {
            message = "charmap needs cell=WxH and a count of 1..96";
            return false;
        }
        out_.charMaps.push_back(std::move(c));
        return true;
    }

    bool animfile(const std::vector<std::string>& t, std::string& message) {
        if (t.size() != 2) { message = "animfile needs one name"; return false; }
        // Section and file entry are set together: anim relies on animationFiles having a last
        // element whenever this section is open.
        section_ = Section::Animations;
        out_.animationFiles.push_back(AnimationFile{t[1], {}});
        return true;
    }

    bool anim(const std::vector<std::string>& t, std::string& message) {
        if (section_ == Section::None) { message = "anim outside animfile or lightani"; return false; }
        if (t.size() < 3) { message = "expected: anim NAME format=... frames=... [delay=...]"; return false; }
        std::string pattern;
        std::vector<std::vector<int>> ranges;
        if (!splitFamily(t[1], pattern, ranges)) { message = "bad name or ranges '" + t[1] + "'"; return false; }
        std::map<std::string, std::string> raw;
        std::string bad;
        if (!parseParams(t, 2, raw, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        // Each member gets its own values. "afish_%d[0-2]" with format=f{0}_%d.png gives afish_1
        // the format f1_%d.png; the %d is left for the frame index.
        for (auto& [name, indices] : expandFamily(pattern, ranges)) {
            size_t ordinal = ordinalOf(ranges, indices);
            AnimationSpec a;
            a.name = name;
            // operator[] creates an empty entry for a missing key, so an absent format or frames
            // fails the checks below.
            a.format = substitute(raw["format"], indices, ordinal);
            if (a.format.find("%d") == std::string::npos) { message = "format needs one %d"; return false; }
            if (!parseIndexList(substitute(raw["frames"], indices, ordinal), a.frames)) {
                message = "bad frames list";
                return false;
            }
            // Without a delay parameter the default from AnimationSpec stays.
            if (raw.count("delay")) a.delay = std::strtod(substitute(raw["delay"], indices, ordinal).c_str(), nullptr);
            if (section_ == Section::Light) out_.lightAnimations.push_back(std::move(a));
            else out_.animationFiles.back().animations.push_back(std::move(a));
        }
        return true;
    }

    bool fishframes(const std::vector<std::string>& t, std::string& message) {
        std::map<std::string, std::string> raw;
        std::string bad;
        if (!parseParams(t, 1, raw, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        Params p{raw};
        // The current count is the fallback, so a line naming only swim leaves the death count as
        // it was.
        out_.fishSwimFrames = p.integer("swim", out_.fishSwimFrames);
        out_.fishDeathFrames = p.integer("die", out_.fishDeathFrames);
        if (out_.fishSwimFrames < 1 || out_.fishDeathFrames < 1) { message = "frame counts must be positive"; return false; }
        return true;
    }

    bool fish(const std::vector<std::string>& t, std::string& message) {
        if (t.size() < 2) { message = "fish needs a kind"; return false; }
        std::vector<int> kinds;
        if (!parseIndexList(t[1], kinds)) { message = "bad fish kind '" + t[1] + "'"; return false; }
        std::map<std::string, std::string> raw;
        std::string bad;
        if (!parseParams(t, 2, raw, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        // All listed kinds share the same parameters. A later line for a kind replaces its whole
        // look and does not merge with the earlier one.
        for (int k : kinds) out_.fishLooks[k] = FishLook{k, Params{raw}};
        return true;
    }

    bool fishsheet(const std::vector<std::string>& t, std::string& message) {
        if (t.size() < 3) { message = "expected: fishsheet PATH kinds=LIST [resource]"; return false; }
        SheetSpec s;
        s.path = t[1];
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i] == "resource") s.resource = true;
            else if (t[i].rfind("kinds=", 0) == 0) {
                // 6 is the length of "kinds=".
                if (!parseIndexList(t[i].substr(6), s.fishKinds)) { message = "bad kinds list"; return false; }
            } else { message = "unknown fishsheet argument '" + t[i] + "'"; return false; }
        }
        // Catches a line with only the resource flag, which passes the argument count.
        if (s.fishKinds.empty()) { message = "fishsheet needs kinds="; return false; }
        out_.sheets.push_back(std::move(s));
        return true;
    }

    bool sound(const std::vector<std::string>& t, std::string& message) {
        // The length test comes first so that t[2] and t[3] exist when they are read.
        if (t.size() < 4 || (t[2] != "effect" && t[2] != "music")) {
            message = "expected: sound NAME effect|music RECIPE [key=value...]";
            return false;
        }
        SoundSpec s;
        s.name = t[1];
        s.music = t[2] == "music";
        s.recipe = t[3];
        std::string bad;
        if (!parseParams(t, 4, s.params.values, bad)) { message = "bad parameter '" + bad + "'"; return false; }
        out_.sounds.push_back(std::move(s));
        return true;
    }

    std::string origin_;
    // Not owned: the manifest must outlive the parser.
    Manifest& out_;
    // Starts at None for each text, so a file cannot continue an animation section opened in an
    // earlier one.
    Section section_ = Section::None;
    int lineNo_ = 0;
};

}  // namespace

// Walks the ranges depth first, so the last one varies fastest: {{0,1},{5,6}} gives 0_5, 0_6, 1_5,
// 1_6. Without ranges the result is one member, the pattern itself with no indices; an empty range
// gives no members at all.
std::vector<std::pair<std::string, std::vector<int>>> expandFamily(
    const std::string& pattern, const std::vector<std::vector<int>>& ranges) {
    std::vector<std::pair<std::string, std::vector<int>>> out;
    std::vector<int> current;
    // The lambda receives itself as `self` because a lambda with an auto type cannot name itself
    // in its own body.
    auto recurse = [&](auto& self, size_t depth) -> void {
        if (depth == ranges.size()) {
            std::string name;
            size_t field = 0;
            for (size_t i = 0; i < pattern.size(); ++i) {
                // Once the indices are used up, a further %d is copied as plain text.
                if (pattern.compare(i, 2, "%d") == 0 && field < current.size()) {
                    name += std::to_string(current[field++]);
                    ++i;
                } else {
                    name += pattern[i];
                }
            }
            out.emplace_back(name, current);
            return;
        }
        for (int v : ranges[depth]) {
            current.push_back(v);
            self(self, depth + 1);
            // Undoes the push so that `current` again holds only the indices of the outer ranges.
            current.pop_back();
        }
    };
    recurse(recurse, 0);
    return out;
}

std::string formatIndex(const std::string& pattern, int value) {
    // One range with one value gives exactly one member, so front() is valid.
    return expandFamily(pattern, {{value}}).front().first;
}

bool parseManifest(const std::string& text, const std::string& origin, Manifest& out, std::string& error) {
    Parser parser(origin, out);
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Lines count from 1. Parsing stops at the first error, and entries from earlier lines
        // remain in `out`.
        if (!parser.line(line, ++number, error)) return false;
    }
    return true;
}

bool loadManifestDir(const std::string& dir, Manifest& out, std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == ".art") files.push_back(entry.path());
    }
    // With an error_code the iterator does not throw when the folder cannot be opened; the loop
    // just finds nothing, and the reason is reported here.
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified. Sorting fixes the order of the entries and which of two fish
    // lines for the same kind wins.
    std::sort(files.begin(), files.end());
    for (auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Only the file name serves as origin, so the sourceLine of a frame does not depend on
        // where the folder lies.
        if (!parseManifest(text.str(), path.filename().string(), out, error)) return false;
    }
    return true;
}

}  // namespace assetgen
