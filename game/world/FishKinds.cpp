/*
 * Reads the fish kind table and gives the display scale of a kind. loadFishKinds reads the whole
 * file and hands its text to parseFishKinds, then puts the path in front of any parse error.
 * Parsing stops at the first bad line, and the rows accepted before it stay in the output, so
 * callers must look at the result first.
 */
#include "game/world/FishKinds.h"

#include <fstream>
#include <sstream>

namespace kelp {

bool parseFishKinds(const std::string& text, std::vector<FishKind>& out, std::string& error) {
    std::stringstream in(text);
    std::string line;
    int number = 0;
    out.clear();
    while (std::getline(in, line)) {
        ++number;
        // Cutting the comment first turns a comment-only line into a blank one, which is skipped
        // below.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::stringstream fields(line);
        FishKind k;
        if (!(fields >> k.kind)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = "line " + std::to_string(number) + ": expected a kind number";
            return false;
        }
        std::string rest;
        // The extra read succeeds when there is a sixth field, which rejects the line.
        if (!(fields >> k.name >> k.width >> k.height >> k.multiple) || (fields >> rest)) {
            error = "line " + std::to_string(number) + ": expected: kind name width height multiple";
            return false;
        }
        // Keeps each row's vector index equal to its kind: after kinds 0 and 1 the next must be 2,
        // so gaps and duplicates fail.
        if (k.kind != static_cast<int>(out.size())) {
            error = "line " + std::to_string(number) + ": kind " + std::to_string(k.kind) + " out of order";
            return false;
        }
        if (k.width <= 0 || k.height <= 0 || k.width > 2048 || k.height > 2048 || k.multiple < 0) {
            error = "line " + std::to_string(number) + ": box or multiple out of range";
            return false;
        }
        out.push_back(k);
    }
    if (out.empty()) {
        error = "no fish kinds";
        return false;
    }
    return true;
}

bool loadFishKinds(const std::string& path, std::vector<FishKind>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parseFishKinds(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

double fishNodeScale(int kind, int multiple) {
    double scale = 1.0;
    if (multiple > 49) scale = 1.5;
    // Overrides the multiple rule: kind 31 with multiple 100 gets 1.3, not 1.5.
    if (kind == 31) scale = 1.3;
    if (kind == 15 || kind == 16) scale = 1.3;
    if (kind == 32) scale = 0.8;
    return scale;
}

}  // namespace kelp
