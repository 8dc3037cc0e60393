// XML property lists (the Apple "plist" text format) to and from engine::Value: dict, array,
// string, integer, real, true / false; a date reads as its text, data (base64) as a string of bytes.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine::plist {

// Parses a whole property-list document. On failure `out` is left null, false is returned and,
// when `error` is given, it receives a short reason.
bool parse(std::string_view xml, Value& out, std::string* error = nullptr);

// Writes a complete document. Dict keys come out sorted so that the text is stable. Strings that
// XML cannot carry as text (control bytes, invalid UTF-8) are written as data, so that they read
// back byte for byte; a null value is written as an empty string.
std::string write(const Value& root);

}  // namespace engine::plist
