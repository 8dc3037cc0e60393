/*
 * Turns a parsed property list into a sorted list of frame descriptions and a texture name,
 * without touching files or textures. parseSpriteSheet walks the "frames" dictionary and gives
 * each entry to readFrame, which picks the layout by the keys present and reads brace texts
 * through the point, size and rect parsers. Those three share parseNumbers and differ only in how
 * many numbers they ask for. A bad entry costs only itself: it is reported and the walk goes on.
 */
#include "engine/resources/SpriteSheetFormat.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// The numbers of a brace text, in order; false when anything but numbers, braces, commas and
// blanks is found or the count differs.
bool parseNumbers(std::string_view text, float* out, size_t count) {
    // Braces, commas and blanks all act as separators and only the numbers count:
    // "{{2,4},{30,16}}" yields 2, 4, 30, 16, which passes for a count of 4 and fails for 2.
    size_t found = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // Checked before the write below, as `out` has room for just `count` numbers.
        if (found == count) return false;
        const char* begin = text.data() + i;
        // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
        if (*begin == '+') ++begin;
        // Read as double and narrowed later. std::from_chars also accepts "inf" and "nan"; the
        // range test is written as a negated comparison so that a NaN, which compares false with
        // everything, is refused too.
        double number = 0;
        auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), number);
        if (ec != std::errc() || ptr == begin) return false;
        // Beyond the float range the number is no picture coordinate (and the cast is undefined).
        if (!(std::fabs(number) <= FLT_MAX)) return false;
        out[found++] = static_cast<float>(number);
        i = static_cast<size_t>(ptr - text.data());
    }
    return found == count;
}

bool has(const ValueMap& map, const char* key) { return map.find(key) != map.end(); }

// The keys are tried in a fixed order, textureRect, then frame, then x with width, and the first
// match settles the layout: a bad text there fails the entry instead of trying the next layout. On
// failure `frame` may be partly filled, so the caller must drop it.
bool readFrame(const std::string& name, const ValueMap& entry, SheetFrame& frame, std::string& problem) {
    frame.name = name;
    if (has(entry, "textureRect")) {
        Vec2 offset;
        Size source;
        if (!parseRectText(valueAt(entry, "textureRect").asString(), frame.rect) ||
            !parsePointText(valueAt(entry, "spriteOffset").asString(), offset) ||
            !parseSizeText(valueAt(entry, "spriteSourceSize").asString(), source)) {
            problem = "bad textureRect / spriteOffset / spriteSourceSize";
            return false;
        }
        frame.rotated = valueAt(entry, "textureRotated").asBool();
        frame.offset = offset;
        frame.originalSize = source;
        for (const Value& alias : valueAt(entry, "aliases").asValueVector()) {
            frame.aliases.push_back(alias.asString());
        }
        return true;
    }
    if (has(entry, "frame")) {
        Vec2 offset;
        Size source;
        if (!parseRectText(valueAt(entry, "frame").asString(), frame.rect) ||
            !parsePointText(valueAt(entry, "offset").asString(), offset) ||
            !parseSizeText(valueAt(entry, "sourceSize").asString(), source)) {
            problem = "bad frame / offset / sourceSize";
            return false;
        }
        frame.rotated = valueAt(entry, "rotated").asBool();
        frame.offset = offset;
        frame.originalSize = source;
        return true;
    }
    // This layout holds plain numbers, so no text parsing can fail. The original size loses its
    // sign: -64 is read as 64. The cast to float comes before abs because the lowest int has no
    // positive counterpart.
    if (has(entry, "x") && has(entry, "width")) {
        frame.rect = Rect(valueAt(entry, "x").asFloat(), valueAt(entry, "y").asFloat(),
                          valueAt(entry, "width").asFloat(), valueAt(entry, "height").asFloat());
        frame.offset = Vec2(valueAt(entry, "offsetX").asFloat(), valueAt(entry, "offsetY").asFloat());
        // Older packers give the original size as whole pixels only.
        frame.originalSize = Size(std::abs(static_cast<float>(valueAt(entry, "originalWidth").asInt())),
                                  std::abs(static_cast<float>(valueAt(entry, "originalHeight").asInt())));
        return true;
    }
    problem = "no frame rectangle";
    return false;
}

}  // namespace

// The numbers land in a local array first, so `out` keeps its old value when the text is refused;
// the size and rect parsers work the same way.
bool parsePointText(std::string_view text, Vec2& out) {
    float numbers[2];
    if (!parseNumbers(text, numbers, 2)) return false;
    out = Vec2(numbers[0], numbers[1]);
    return true;
}

bool parseSizeText(std::string_view text, Size& out) {
    float numbers[2];
    if (!parseNumbers(text, numbers, 2)) return false;
    out = Size(numbers[0], numbers[1]);
    return true;
}

bool parseRectText(std::string_view text, Rect& out) {
    float numbers[4];
    if (!parseNumbers(text, numbers, 4)) return false;
    out = Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

SpriteSheet parseSpriteSheet(const ValueMap& root, std::vector<std::string>* problems) {
    SpriteSheet sheet;
    const ValueMap& metadata = valueAt(root, "metadata").asValueMap();
    sheet.textureFileName = valueAt(metadata, "textureFileName").asString();
    if (sheet.textureFileName.empty()) sheet.textureFileName = valueAt(metadata, "realTextureFileName").asString();

    const Value& frames = valueAt(root, "frames");
    // Without a frames dictionary the result has no frames but still carries the texture name from
    // the metadata.
    if (frames.type() != Value::Type::Map) {
        if (problems != nullptr) problems->push_back("no \"frames\" dictionary");
        return sheet;
    }
    for (const auto& [name, entry] : frames.asValueMap()) {
        SheetFrame frame;
        std::string problem;
        if (entry.type() != Value::Type::Map) {
            problem = "not a dictionary";
        } else if (readFrame(name, entry.asValueMap(), frame, problem)) {
            // An original size that is zero or negative on either side gives way to the frame's
            // own size: 0 by 0 with a 30 by 16 rect becomes 30 by 16, as for an untrimmed picture.
            if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) frame.originalSize = frame.rect.size;
            sheet.frames.push_back(std::move(frame));
            continue;
        }
        if (problems != nullptr) problems->push_back(name + ": " + problem);
    }
    // The result must not depend on the dictionary's own order, since the frame cache lets later
    // entries overwrite earlier ones of the same name.
    std::sort(sheet.frames.begin(), sheet.frames.end(),
              [](const SheetFrame& a, const SheetFrame& b) { return a.name < b.name; });
    return sheet;
}

}  // namespace engine
