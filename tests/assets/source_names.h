// Finds the names of pictures, sprite frames, sheets, sounds and animations that game code
// writes as string literals, so that a test can hold them against what generation produced.
#pragma once

#include <string>
#include <vector>

namespace assets_test {

enum class NameKind { Picture, Frame, Sheet, Sound, Animation };

struct NameUse {
    std::string name;
    NameKind kind;
    std::string where;  // "file:line"
};

// Scans one source text. Pictures are literals ending in .png or .jpg (a name that starts with
// a format field, such as a screenshot's "%ld.png", is not an asset); frames are literals given
// to a *SpriteFrame* call; sheets are .plist literals under ui/ or animations/; sounds are the
// first literal of a play( call; animations the literal of a getAnimation( call.
std::vector<NameUse> scanSource(const std::string& text, const std::string& file);

// Scans every C++ source below the given folders of a tree (missing folders are skipped).
std::vector<NameUse> scanTree(const std::string& root, const std::vector<std::string>& folders);

}  // namespace assets_test
