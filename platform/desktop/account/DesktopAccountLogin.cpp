/*
 * Settles which player id this machine reports and starts the game's login with it. userId() takes
 * the constructor's id, the one stored in the data folder or a newly made one, and caches it in
 * user_, so the file is consulted at most once. The login passes that id on with 1 or 0, depending
 * on whether hasAccount() finds a matching record.
 */
#include "platform/desktop/account/DesktopAccountLogin.h"

#include "engine/base/Log.h"
#include "view/logon/AccountRecords.h"
#include "view/logon/HostCredentials.h"

#include <cctype>
#include <fstream>
#include <random>

namespace kelp {
namespace {

// An empty, overlong or non-alphanumeric line is refused, so a missing or damaged file leads to a
// new id.
bool plausibleId(const std::string& id) {
    if (id.empty() || id.size() > 20) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string makeDesktopUserId() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string id(1, static_cast<char>('1' + random() % 9));
    while (id.size() < 10) id += static_cast<char>('0' + random() % 10);
    return id;
}

DesktopAccountLogin::DesktopAccountLogin(std::string user, std::string dataDir, std::function<void()> exit)
    : user_(std::move(user)), dataDir_(std::move(dataDir)), exit_(std::move(exit)) {}

const std::string& DesktopAccountLogin::userId() {
    if (!user_.empty()) return user_;
    const std::string path = dataDir_ + kDesktopUserIdFile;
    std::string stored;
    if (std::ifstream in(path); in) std::getline(in, stored);
    if (!plausibleId(stored)) {
        stored = makeDesktopUserId();
        std::ofstream out(path, std::ios::trunc);
        out << stored << '\n';
        // A failed write is only logged: the new id still serves for the life of this object.
        if (!out) engine::logWarn("host account: cannot keep the user id in %s", path.c_str());
    }
    user_ = stored;
    return user_;
}

bool DesktopAccountLogin::hasAccount() {
    const std::string account = HostCredentials::forUser(userId()).account;
    for (const auto& record : AccountRecords::load())
        if (record.account == account) return true;
    return false;
}

void DesktopAccountLogin::onBaiduLogin() {
    const std::string& id = userId();
    const bool known = hasAccount();
    engine::logInfo("host account: user %s, %s", id.c_str(), known ? "has an account" : "new");
    Kelp::onLoginToGameHall(id, known ? 1 : 0);
}

void DesktopAccountLogin::onBaiduExit() {
    engine::logInfo("host account: the player leaves the game");
    if (exit_) exit_();
}

}  // namespace kelp
