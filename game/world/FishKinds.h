// The table of fish kinds (assets/fish_kinds.txt): kind, name, hit-box width and height, multiple.
// It is the one source of fish sizes: the generator draws every fish to its box and the
// development server sends the same boxes and multiples in its table configuration.
#pragma once

#include <string>
#include <vector>

namespace kelp {

struct FishKind {
    int kind = 0;
    std::string name;
    int width = 0;   // hit box along the heading
    int height = 0;  // hit box across the heading
    int multiple = 0;
};

// Parses the table: one kind a line, "kind name width height multiple", '#' comments.
// Kinds must run 0, 1, 2 … without gaps. Returns false with "line N: message" on an error.
bool parseFishKinds(const std::string& text, std::vector<FishKind>& out, std::string& error);
bool loadFishKinds(const std::string& path, std::vector<FishKind>& out, std::string& error);

// The scale the game gives a fish node of this kind and multiple when it spawns: 1.5 above
// multiple 49, then 1.3 for kinds 31, 15 and 16, 0.8 for kind 32 (a later rule wins). The
// picture is drawn at box / scale so that what is shown on screen covers the hit box.
double fishNodeScale(int kind, int multiple);

}  // namespace kelp
