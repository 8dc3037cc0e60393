// The path file format and its readers. A ".dat" file is plain ASCII: a header token, then one
// "(x,y,angle,n)" record per point; tokens are separated by a line feed or a blank, and the list
// ends at the end of the text or at the first empty token. Files come through a small source seam
// so that the client can read through its file utilities and the server straight from a folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/world/Formations.h"

namespace kelp {

// Where path files come from: the full path of a file name, and the text of a full path
// (nothing when the file is missing).
struct PathFileSource {
    std::function<std::string(const std::string& name)> fullPath;
    std::function<std::optional<std::string>(const std::string& fullPath)> read;
};

// Names resolve below `root` ("" keeps them as they are); files are read with the standard library.
PathFileSource FolderFileSource(std::string root);

// The next token of `text` from `pos`; `pos` moves past its separator. False when the token is empty
// (which includes `pos` at or past the end).
bool get_string_line(std::string& out, const std::string& text, int& pos);

// One point record "(%d,%d,%f,%d)"; the fourth number is read and ignored, trailing text is ignored.
bool ParsePointRecord(std::string_view token, int& x, int& y, float& angle);

// Empties `set`, then loads files 0 … count−1 of `folder`; stops at the first missing or empty file.
void ReadPath(const std::string& folder, int count, PathSet& set, const PathFileSource& source);

// As ReadPath, but each path drops its leading points outside the inner box 150…900 × 100…600.
void FilterPath(const std::string& folder, int count, PathSet& set, const PathFileSource& source);

}  // namespace kelp
