/*
 * Stands between the room session and the game at one table. Frame records and user events come in
 * through the OnGF methods: game messages go straight to the sink, while user changes go to the
 * user manager, whose callbacks the kernel passes on to the game. Outgoing data leaves through
 * SendSocketData and the session. Much hangs on m_pMeUserItem: until it is set the kernel counts
 * as looking on, ignores scenes and sends no ready. OnGFConfigServer has to run before the users
 * enter, because its user id is what picks out that item.
 */
#include "room/CClientKernel.h"

#include "app/DF.h"
#include "engine/base/Log.h"
#include "room/IServerItem.h"

#include <cstring>

namespace {

// One kernel shared by all holders, with a count of the create calls not yet matched by destory;
// the pointer is null whenever the count is 0.
CClientKernel* g_kernel = nullptr;
int g_kernelRefs = 0;

}  // namespace

// A second call returns the same object and raises the count to 2, so it then takes two destory
// calls to delete it.
IClientKernel* IClientKernel::create() {
    if (g_kernel == nullptr) g_kernel = new CClientKernel();
    ++g_kernelRefs;
    engine::logInfo("flow->IClientKernel::create ref:%d", g_kernelRefs);
    return g_kernel;
}

IClientKernel* IClientKernel::get() { return g_kernel; }

void IClientKernel::destory() {
    if (g_kernelRefs <= 0) return;
    --g_kernelRefs;
    engine::logInfo("flow->IClientKernel::destory ref:%d", g_kernelRefs);
    if (g_kernelRefs > 0) return;
    CClientKernel* kernel = g_kernel;
    // Cleared before the delete, so get() already returns null while the destructor runs.
    g_kernel = nullptr;
    delete kernel;
}

CClientKernel::CClientKernel() {
    engine::logInfo("flow->CClientKernel::CClientKernel");
    // Chairs count from 0, so a zeroed attribute would look like a real seat; the invalid values
    // mark that there is none yet.
    m_UserAttribute.wTableID = INVALID_TABLE;
    m_UserAttribute.wChairID = INVALID_CHAIR;
    m_pGameUserManager = new CGameUserManager();
    m_pGameUserManager->SetUserManagerSink(this);
}

CClientKernel::~CClientKernel() {
    // Detached first, so nothing the manager does while it is being deleted can call back into a
    // kernel that is half gone.
    m_pGameUserManager->SetUserManagerSink(nullptr);
    delete m_pGameUserManager;
    m_pGameUserManager = nullptr;
    m_pIClientKernelSink = nullptr;
    engine::logInfo("flow->CClientKernel::~CClientKernel");
}

bool CClientKernel::SetClientKernelSink(IClientKernelSink* sink) {
    m_pIClientKernelSink = sink;
    return true;
}

bool CClientKernel::Init() {
    DF* profile = DF::shared();
    // Must run before OnGFConfigFinish and any view calculation: SendGameOption sends the client
    // version set here, and SwitchViewChairID gives no view while the chair count is 0. The
    // session is told the game is ready only once these values are in place.
    std::memset(&m_GameAttribute, 0, sizeof m_GameAttribute);
    m_GameAttribute.wKindID = static_cast<uint16_t>(profile->GetGameKindID());
    m_GameAttribute.wChairCount = static_cast<uint16_t>(profile->GetGamePlayer());
    m_GameAttribute.dwClientVersion = static_cast<uint32_t>(profile->GetGameVersion());
    if (IServerItem* session = IServerItem::get()) session->OnGFGameReady();
    return true;
}

void CClientKernel::Intermit(int code) {
    engine::logInfo("flow->CClientKernel::Intermit 关闭游戏");
    // The sink and the session are told while the kernel still exists. Dropping the reference
    // afterwards may delete this object, which is why no member is used from then on.
    if (m_pIClientKernelSink) m_pIClientKernelSink->CloseGameClient();
    if (IServerItem* session = IServerItem::get()) session->OnGFGameClose("");
    // The kernel is gone from here on: only shared objects are touched below.
    IClientKernel::destory();
    DF::shared()->intermitCode = static_cast<uint32_t>(code);
    // Code 0, which OnGFActionMessage passes, closes the game without asking the session to break
    // the connection.
    if (code != 0)
        if (IServerItem* session = IServerItem::get()) session->IntermitConnect(true);
}

// A local user who is not known yet counts as looking on, which also keeps SendUserLookon from
// sending.
bool CClientKernel::IsLookonMode() { return m_pMeUserItem == nullptr || isLookon(m_pMeUserItem); }

uint16_t CClientKernel::GetMeChairID() { return m_pMeUserItem ? m_pMeUserItem->GetChairID() : INVALID_CHAIR; }

IClientUserItem* CClientKernel::GetTableUserItem(uint16_t chair) { return m_pGameUserManager->GetTableUserItem(chair); }

IClientUserItem* CClientKernel::GetViewUserItem(uint16_t view) { return GetTableUserItem(SwitchViewChairID(view)); }

IClientUserItem* CClientKernel::SearchUserByUserID(uint32_t userId) {
    return m_pGameUserManager->SearchUserByUserID(userId);
}

IClientUserItem* CClientKernel::SearchUserByGameID(uint32_t gameId) {
    return m_pGameUserManager->SearchUserByGameID(gameId);
}

IClientUserItem* CClientKernel::SearchUserByNickName(const char* nickName) {
    return m_pGameUserManager->SearchUserByNickName(nickName);
}

IClientUserItem* CClientKernel::EnumLookonUserItem(uint16_t index) {
    return m_pGameUserManager->EnumLookonUserItem(index);
}

// ---- Sending ----

bool CClientKernel::SendSocketData(uint16_t sub) { return SendSocketData(room::MDM_GF_GAME, sub, nullptr, 0); }

bool CClientKernel::SendSocketData(uint16_t sub, void* data, uint16_t size) {
    return SendSocketData(room::MDM_GF_GAME, sub, data, size);
}

bool CClientKernel::SendSocketData(uint16_t main, uint16_t sub) { return SendSocketData(main, sub, nullptr, 0); }

// The other overloads end here; those without a main command use MDM_GF_GAME. Without a session
// nothing is sent and the result is false.
bool CClientKernel::SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) {
    IServerItem* session = IServerItem::get();
    if (session == nullptr) return false;
    return session->GFSendData(main, sub, data, size);
}

bool CClientKernel::SendGameOption() {
    auto record = room::writeGameOption({0, static_cast<uint32_t>(DF::shared()->GetFrameVersion()),
                                         m_GameAttribute.dwClientVersion});
    return SendSocketData(room::MDM_GF_FRAME, room::SUB_GF_GAME_OPTION, record.data(),
                          static_cast<uint16_t>(record.size()));
}

bool CClientKernel::SendUserReady(void* data, uint16_t size) {
    if (m_pMeUserItem == nullptr) return false;
    return SendSocketData(room::MDM_GF_FRAME, room::SUB_GF_USER_READY, data, size);
}

bool CClientKernel::SendUserLookon(uint32_t userId, bool allow) {
    // Someone looking on has no say in who may watch; the call reports success though nothing is
    // sent.
    if (IsLookonMode()) return true;
    auto record = room::writeLookonConfig({userId, static_cast<uint8_t>(allow ? 1 : 0)});
    return SendSocketData(room::MDM_GF_FRAME, room::SUB_GF_LOOKON_CONFIG, record.data(),
                          static_cast<uint16_t>(record.size()));
}

uint16_t CClientKernel::SwitchViewChairID(uint16_t chair) {
    if (chair == INVALID_CHAIR) return INVALID_CHAIR;
    // User id 0 means no configuration has arrived or the local user has left, so there is no own
    // seat to turn the table around.
    if (m_UserAttribute.dwUserID == 0) return INVALID_CHAIR;
    const int count = m_GameAttribute.wChairCount;
    if (count <= 0) return INVALID_CHAIR;
    const int local = m_UserAttribute.wChairID;
    // The local user always lands on the view of count × 3 / 2 mod count.
    int view = (chair + count * 3 / 2 - local) % count;
    // The remainder of a negative sum is negative in C++; adding count brings it back into 0 to
    // count - 1.
    if (view < 0) view += count;
    return static_cast<uint16_t>(view);
}

// ---- Configuration ----

bool CClientKernel::OnGFConfigServer(const tagUserAttribute& user, const tagServerAttribute& server) {
    m_UserAttribute = user;
    m_ServerAttribute = server;
    return true;
}

bool CClientKernel::OnGFConfigFinish() {
    // The game sets itself up before the option goes out, and a refusal stops the sending. Without
    // a sink the option is still sent; whether the send worked does not affect the result.
    if (m_pIClientKernelSink && !m_pIClientKernelSink->SetupGameClient()) return false;
    SendGameOption();
    return true;
}

// ---- Frame records ----

bool CClientKernel::OnGFEventSocket(int main, int sub, void* data, int size) {
    if (main == room::MDM_GF_GAME) {
        if (m_pIClientKernelSink == nullptr) return false;
        return m_pIClientKernelSink->OnEventGameMessage(sub, data, size);
    }
    if (main != room::MDM_GF_FRAME) return false;
    switch (sub) {
        case room::SUB_GF_GAME_STATUS: return OnGFGameStatus(data, size);
        case room::SUB_GF_GAME_SCENE: return OnGFGameScene(data, size);
        case room::SUB_GF_ACTION_MESSAGE: return OnGFActionMessage(data, size);
        case room::SUB_GF_USER_READY: return OnGFReadyRequest();
        // Unknown frame commands count as handled, whereas an unknown main command returns false
        // above.
        default: return true;
    }
}

bool CClientKernel::OnGFGameStatus(void* data, int size) {
    room::GameStatusRecord record;
    if (!room::readGameStatus(data, size, record)) return false;
    // Kept for the scene record, which does not bring the status itself: OnGFGameScene hands this
    // value to the sink, so the status record has to come first.
    m_cbGameStatus = record.gameStatus;
    m_bAllowLookon = record.allowLookon != 0;
    return true;
}

bool CClientKernel::OnGFGameScene(void* data, int size) {
    if (m_pMeUserItem == nullptr || m_pIClientKernelSink == nullptr) return true;
    return m_pIClientKernelSink->OnEventSceneMessage(m_cbGameStatus, IsLookonMode(), data, size);
}

bool CClientKernel::OnGFReadyRequest() {
    // Only a local user whose status is at most US_SIT answers; in a later state the request is
    // accepted without a reply.
    if (m_pMeUserItem == nullptr || m_pMeUserItem->GetUserStatus() > US_SIT) return true;
    SendUserReady(nullptr, 0);
    return true;
}

bool CClientKernel::OnGFActionMessage(void* data, int size) {
    room::ActionMessageRecord record;
    if (!room::readActionMessage(data, size, record)) return false;
    engine::logInfo("action message: %s", record.text.c_str());
    // Intermit may delete this kernel, so nothing after it may touch a member.
    if (record.flags & room::kActionCloseGame) Intermit(0);
    return true;
}

// ---- Users of the table ----

bool CClientKernel::OnGFUserEnter(IClientUserItem* user) {
    // The room's item is not kept here. Its data goes to the table's own manager, and the methods
    // below find the user there by id.
    if (user == nullptr) return false;
    return m_pGameUserManager->ActiveUserItem(*user->GetUserInfo(), *user->GetCustomFaceInfo(),
                                              user->GetUserCompanion(), user->GetUserNoteInfo()) != nullptr;
}

bool CClientKernel::OnGFUserScore(uint32_t userId, const tagUserScore& score) {
    IClientUserItem* user = m_pGameUserManager->SearchUserByUserID(userId);
    // A user this table does not hold is no error: the update is dropped and reported as handled,
    // as in the other user updates below.
    if (user == nullptr) return true;
    return m_pGameUserManager->UpdateUserItemScore(user, &score);
}

bool CClientKernel::OnGFUserStatus(uint32_t userId, const tagUserStatus& status) {
    IClientUserItem* user = m_pGameUserManager->SearchUserByUserID(userId);
    if (user == nullptr) return true;
    if (status.cbUserStatus > US_FREE) return m_pGameUserManager->UpdateUserItemStatus(user, &status);
    // The user left the table.
    if (user == m_pMeUserItem) {
        // When the local user leaves, the whole table is dropped, not just one item. m_pMeUserItem
        // is cleared before the manager is reset, so it cannot outlive its item, and the zeroed
        // user id means a new OnGFConfigServer is needed before the local user can be recognised
        // again.
        m_cbGameStatus = 0;
        m_pMeUserItem = nullptr;
        m_bAllowLookon = false;
        std::memset(&m_UserAttribute, 0, sizeof m_UserAttribute);
        m_UserAttribute.wTableID = INVALID_TABLE;
        m_UserAttribute.wChairID = INVALID_CHAIR;
        if (m_pIClientKernelSink) m_pIClientKernelSink->ResetGameClient();
        m_pGameUserManager->ResetUserItem();
        return true;
    }
    return m_pGameUserManager->DeleteUserItem(user);
}

bool CClientKernel::OnGFUserAttrib(uint32_t userId, const tagUserAttrib& attrib) {
    IClientUserItem* user = m_pGameUserManager->SearchUserByUserID(userId);
    if (user == nullptr) return true;
    return m_pGameUserManager->UpdateUserItemAttrib(user, &attrib);
}

bool CClientKernel::OnGFUserCustomFace(uint32_t userId, uint32_t customId, const tagCustomFaceInfo& face) {
    IClientUserItem* user = m_pGameUserManager->SearchUserByUserID(userId);
    if (user == nullptr) return true;
    return m_pGameUserManager->UpdateUserCustomFace(user, customId, face);
}

void CClientKernel::OnUserItemAcitve(IClientUserItem* user) {
    // Set before the sink is told, so GetMeChairID and IsLookonMode already answer for the local
    // user inside OnEventUserEnter.
    if (m_pMeUserItem == nullptr && user->GetUserID() == m_UserAttribute.dwUserID) m_pMeUserItem = user;
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventUserEnter(user, isLookon(user));
}

void CClientKernel::OnUserItemDelete(IClientUserItem* user) {
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventUserLeave(user, isLookon(user));
}

void CClientKernel::OnUserFaceUpdate(IClientUserItem* user) {
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventCustomFace(user, isLookon(user));
}

// In the three update overloads the second parameter only tells them apart; the sink receives the
// item, not the record.
void CClientKernel::OnUserItemUpdate(IClientUserItem* user, const tagUserScore&) {
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventUserScore(user, isLookon(user));
}

void CClientKernel::OnUserItemUpdate(IClientUserItem* user, const tagUserStatus&) {
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventUserStatus(user, isLookon(user));
}

void CClientKernel::OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib&) {
    if (m_pIClientKernelSink) m_pIClientKernelSink->OnEventUserAttrib(user, isLookon(user));
}
