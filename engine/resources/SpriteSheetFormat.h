// Reading sprite-sheet property lists: the "frames" dictionary (one entry per picture) and the
// "metadata" dictionary, in the four layouts packers write: plain numbers (x / y / width / height /
// offsetX / offsetY / originalWidth / originalHeight), frame / offset / sourceSize, the same with
// rotated, and textureRect / spriteOffset / textureRotated / spriteSourceSize (with aliases).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

namespace engine {

struct SheetFrame {
    std::string name;
    Rect rect;  // texture pixels from the top-left, size as shown (see SpriteFrame)
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

struct SpriteSheet {
    std::vector<SheetFrame> frames;  // sorted by name
    std::string textureFileName;     // from the metadata; empty when it names none
};

// Reads the sheet. Entries that cannot be read are left out, each with a line in `problems`.
SpriteSheet parseSpriteSheet(const ValueMap& root, std::vector<std::string>* problems = nullptr);

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}" as packers write them; false when the text is not one.
bool parsePointText(std::string_view text, Vec2& out);
bool parseSizeText(std::string_view text, Size& out);
bool parseRectText(std::string_view text, Rect& out);

}  // namespace engine
