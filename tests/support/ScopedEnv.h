// Sets (or unsets) one environment variable for a scope and puts back what was there before,
// unset included, so a test that moves HOME or XDG_DATA_HOME leaves the process as it found it.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
public:
    // A null value unsets the variable.
    ScopedEnv(std::string name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Changes it again within the scope; the destructor still restores the first value.
    void set(const char* value) const;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace testsupport
