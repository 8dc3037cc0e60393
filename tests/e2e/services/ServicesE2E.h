// The account services end to end: the client's own missions against a kelp-server on a database
// file of the test's own, which the test can stop and start again, and the stores read on the
// server's loop to compare the client's view with what was written.
#pragma once

#include "../plaza/PlazaE2E.h"

#include "server/plaza/PlazaService.h"
#include "tests/support/TempDir.h"

namespace e2e {

class ServicesE2ETest : public PlazaE2ETest {
protected:
    void SetUp() override {
        PlazaE2ETest::SetUp();
        startServer(serverOptions(database()));
    }
    std::string database() const { return dir_.file("plaza.db"); }

    // Stops the server and starts it again on the same database; the client forgets everything.
    void restartServer() {
        server_->stop();
        startServer(serverOptions(database()));
        CGlobalUserInfo::GetInstance()->ResetUserInfoData();
    }
    void logOn(const std::string& account, const std::string& password) {
        ASSERT_EQ(runLogin([&](KelpLoginMission& m) { m.loginAccount(accountRecord(account, password)); }),
                  (std::vector<std::string>{"success", "complete"}))
            << "logon of " << account;
    }
    // The account as the server's database holds it.
    kelp::server::Account stored(uint32_t userId) {
        kelp::server::Account account;
        server_->runOnLoop([&](kelp::server::plaza::PlazaService& plaza) {
            if (auto found = plaza.accounts().findByUserId(userId)) account = *found;
        });
        return account;
    }
    // Runs `task` on the server's loop (its stores may only be used there).
    void onServer(const std::function<void(kelp::server::plaza::PlazaService&)>& task) { server_->runOnLoop(task); }

    testsupport::TempDir dir_{"kelp-services"};
};

}  // namespace e2e
