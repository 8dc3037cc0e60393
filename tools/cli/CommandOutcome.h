// How a kelp-cli command ended: ok, or why not (with the server's refusal code when it gave one).
#pragma once

#include <string>

namespace kelp::cli {

struct Outcome {
    bool ok = false;
    std::string error;
    int code = 0;  // the server's refusal code, when it gave one
};

inline Outcome succeeded() { return {true, "", 0}; }
inline Outcome failed(const std::string& why, int code = 0) { return {false, why, code}; }

}  // namespace kelp::cli
