/*
 * Keeps the variable's earlier value as an optional, so that unset and empty are restored
 * differently.
 */
#include "tests/support/ScopedEnv.h"

#include <cstdlib>

namespace testsupport {

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    // Copied before set() runs, because setenv may invalidate the pointer getenv gave.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    set(value);
}

ScopedEnv::~ScopedEnv() { set(previous_ ? previous_->c_str() : nullptr); }

void ScopedEnv::set(const char* value) const {
    if (value)
        ::setenv(name_.c_str(), value, 1);
    else
        ::unsetenv(name_.c_str());
}

}  // namespace testsupport
