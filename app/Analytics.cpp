/*
 * Routes analytics calls to one installed implementation through an unowned pointer, with a static
 * do-nothing object behind it, so callers can use the returned reference without a null check.
 */
#include "app/Analytics.h"

namespace kelp {
namespace {

class IgnoringAnalytics : public Analytics {
public:
    void start(const std::string&, const std::string&) override {}
    void update(float) override {}
    void onBackground() override {}
    void onForeground() override {}
    void signIn(const std::string&) override {}
    void event(const std::string&) override {}
    void end() override {}
};

IgnoringAnalytics g_ignoring;
Analytics* g_installed = nullptr;

}  // namespace

Analytics& analytics() {
    // The pointer is read on each call, so a newly installed SDK takes over at the next
    // analytics() call, while a reference kept from before still names the old one.
    return g_installed != nullptr ? *g_installed : g_ignoring;
}

Analytics* setAnalytics(Analytics* sdk) {
    Analytics* previous = g_installed;
    g_installed = sdk;
    return previous;
}

}  // namespace kelp
