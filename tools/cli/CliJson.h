// The JSON of kelp-cli's answers (nlohmann's, its keys in the order they are set), and the one
// line each command prints: valid UTF-8 always, a server's bytes that are not UTF-8 replaced by
// U+FFFD, numbers as numbers.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace kelp::cli {

using Json = nlohmann::ordered_json;

inline std::string jsonLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelp::cli
