/*
 * Handles the mailbox's requests over a mission connection. A public getter stores a request kind
 * and a mail id and starts the mission; the link event turns those two fields into a record and
 * sends it, and the read event decodes the answers for the sink. The fields are all that joins the
 * call to the later send, so a second getter called before the link is up replaces the first
 * request's kind and id. Answers are told apart by sub command, not by the stored kind.
 */
#include "plaza/KelpMailMission.h"

#include "app/CGlobalUserInfo.h"
#include "net/codec/PacketAide.h"

using namespace kelp::plaza;

namespace {

constexpr int kMainServerList = 3;
constexpr int kMainService = 300;
constexpr int kSubCount = 710;
constexpr int kSubCountAnswer = 711;
constexpr int kSubList = 704;
constexpr int kSubRow = 705;
constexpr int kSubContent = 706;
constexpr int kSubContentAnswer = 707;
constexpr int kSubReward = 304;
constexpr int kSubRewardAnswer = 305;

uint32_t currentUserId() { return CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID; }

}  // namespace

KelpMailMission::KelpMailMission() { useLogonServer(); }

KelpMailMission::KelpMailMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpMailMission::~KelpMailMission() {
    // Stopping here, not in the base destructor, happens while this class's overrides and fields
    // still exist.
    if (isAlive()) stop();
    mailSink = nullptr;
}

void KelpMailMission::request(int kind, uint32_t mail) {
    // Both fields must be set before start(), because onEventTCPSocketLink builds the record from
    // them.
    requestKind = kind;
    mailId = mail;
    start();
}

void KelpMailMission::getMailCount() { request(kMailCount, 0); }
void KelpMailMission::getMailListItem() { request(kMailList, 0); }
void KelpMailMission::getMailContent(uint32_t mail) { request(kMailContent, mail); }
void KelpMailMission::getMailReward(uint32_t mail) { request(kMailReward, mail); }

// The user id goes out with count, list and reward requests; a content request names the mail
// alone. Collecting mail 7 gives 300/304 with 8 bytes, user id then 7, while reading it gives
// 3/706 with 4 bytes. An unknown kind or a writer that is not ok gives -1, and main and sub are
// then not to be used.
int KelpMailMission::buildRequest(unsigned char* buffer, int capacity, int* main, int* sub) const {
    PacketAide out(buffer, 0, capacity);
    *main = kMainServerList;
    switch (requestKind) {
        case kMailCount:
            *sub = kSubCount;
            out.write4Byte(currentUserId());
            break;
        case kMailList:
            *sub = kSubList;
            out.write4Byte(currentUserId());
            break;
        case kMailContent:
            *sub = kSubContent;
            out.write4Byte(mailId);
            break;
        case kMailReward:
            *main = kMainService;
            *sub = kSubReward;
            out.write4Byte(currentUserId());
            out.write4Byte(mailId);
            break;
        default: return -1;
    }
    return out.ok() ? out.getPosition() : -1;
}

void KelpMailMission::onEventTCPSocketLink() {
    unsigned char buffer[16] = {};
    int main = 0;
    int sub = 0;
    const int size = buildRequest(buffer, sizeof buffer, &main, &sub);
    if (size >= 0) send(main, sub, buffer, size);
}

void KelpMailMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpMailMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

bool KelpMailMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    // Packets of other main commands are accepted and ignored; false is kept for records too short
    // or unreadable.
    if (main != kMainServerList && main != kMainService) return true;
    IKelpMailMissionSink* sink = mailSink;
    PacketAide in = PacketAide::reader(data, size);
    switch (sub) {
        case kSubCountAnswer: {
            if (!in.require(4)) return false;
            const int count = static_cast<int>(in.read4Byte());
            if (sink != nullptr) sink->onMailCountResult(count);
            return true;
        }
        case kSubRow: {
            // An empty row packet stops the mission without a call to the sink. The count, content
            // and reward answers leave the connection as it is.
            if (size == 0) {
                stop();
                return true;
            }
            MailItem item;
            if (!readMailItem(data, size, item)) return false;
            if (sink != nullptr) sink->onMailListItemResult(item);
            return true;
        }
        case kSubContentAnswer:
            // The bytes are passed on undecoded because their layout depends on the mail's type,
            // which this mission does not hold; readMailContent takes that type as a parameter.
            if (sink != nullptr) sink->onMailContentRes(static_cast<const unsigned char*>(data), size);
            return true;
        case kSubRewardAnswer: {
            // 13 bytes: result (1), coins (8), phone credit (4).
            if (!in.require(13)) return false;
            const int result = static_cast<int>(in.readByte());
            const long long coins = in.read8Byte();
            const int phoneCredit = static_cast<int>(in.read4Byte());
            if (sink != nullptr) sink->onMailRewardRes(result, coins, phoneCredit);
            return true;
        }
        default: return true;
    }
}
