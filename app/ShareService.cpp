/*
 * Keeps one process-wide pointer to the share service and falls back to the logging one while it
 * is null, so callers need no null check. Installing returns the old pointer, which lets a caller
 * put it back.
 */
#include "app/ShareService.h"

#include "engine/base/Log.h"

namespace kelp {
namespace {

class LoggingShare : public ShareService {
public:
    void openShare(const std::string& imagePath, const std::vector<int>&) override {
        engine::logInfo("share: no share service for %s", imagePath.c_str());
    }
};

LoggingShare g_logging;
ShareService* g_installed = nullptr;

}  // namespace

ShareService& shareService() { return g_installed != nullptr ? *g_installed : g_logging; }

ShareService* setShareService(ShareService* service) {
    ShareService* previous = g_installed;
    g_installed = service;
    return previous;
}

}  // namespace kelp
