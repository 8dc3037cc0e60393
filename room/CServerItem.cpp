/*
 * Runs the one room session: the socket, the room's users and the hand-over to the game frame.
 * ConnectServer opens the socket, whose link event sends the logon; incoming records go by main
 * command to a handler, user records go on to the user manager, and its callbacks inform the
 * listener and the kernel. The kernel is created when the local user takes a seat and gets frame
 * records once OnGFGameReady has given it the seat and the table's users. IntermitConnect undoes
 * the session state, and later steps depend on the service status, m_bGameReady and m_pMeUserItem
 * it resets.
 */
#include "room/CServerItem.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/GameData.h"
#include "app/StringData.h"
#include "engine/base/Log.h"
#include "net/ISocketSink.h"
#include "room/IClientKernel.h"

#include <cstring>

namespace {

// Made by the first create and deleted by the destory that brings the count back to 0.
CServerItem* g_session = nullptr;
int g_sessionRefs = 0;
// Read once, in the constructor, so a factory has to be set before the session is created.
std::function<ISocketEngine*()> g_engineFactory;

const char* const kPlayingTitle = "系统提示";
const char* const kPlayingText = "您正在游戏中，暂时不能离开，请先结束当前游戏!";

std::string text(const char* key) { return StringData::shared()->stringFromKey(key); }

// Gives 0 when there is no global user object.
uint32_t globalUserId() {
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    return info ? info->GetGlobalUserData()->dwUserID : 0;
}

// Table and chair must both be valid; one alone does not count as a seat.
bool seated(IClientUserItem* user) {
    return user->GetTableID() != INVALID_TABLE && user->GetChairID() != INVALID_CHAIR;
}

}  // namespace

// ---- The single session ----

IServerItem* IServerItem::create() {
    if (g_session == nullptr) g_session = new CServerItem();
    ++g_sessionRefs;
    return g_session;
}

IServerItem* IServerItem::get() { return g_session; }

void IServerItem::destory() {
    // A surplus destory is ignored, so the count cannot go below 0.
    if (g_sessionRefs <= 0) return;
    --g_sessionRefs;
    engine::logInfo("IServerItem::destory ref:%d\n", g_sessionRefs);
    if (g_sessionRefs > 0) return;
    CServerItem* session = g_session;
    // Cleared before the delete, so anything the destructor calls back into gets null from get()
    // and not a half-destroyed session.
    g_session = nullptr;
    delete session;
}

CGDialog::Creator CGDialog::sCreator;

CGDialog::CGDialog(const std::string& title, const std::string& body, int type, Callback confirm, Callback cancel) {
    // Without a creator no dialog appears and neither callback is kept.
    if (sCreator) sCreator(title, body, type, confirm, cancel);
}

void CServerItem::setSocketEngineFactory(std::function<ISocketEngine*()> factory) {
    g_engineFactory = std::move(factory);
}

// ---- Construction ----

CServerItem::CServerItem() {
    m_UserAttribute.wTableID = INVALID_TABLE;
    m_UserAttribute.wChairID = INVALID_CHAIR;
    m_pUserManager = new CPlazaUserManager();
    m_pUserManager->SetUserManagerSink(this);
    m_pSocketEngine = g_engineFactory ? g_engineFactory() : ISocketEngine::create();
    m_pSocketEngine->setTCPValidate(false);
    m_pSocketEngine->setSocketEngineSink(this);
}

CServerItem::~CServerItem() {
    // The cut runs first, while the sinks, socket and user manager still exist, because it calls
    // into them. The socket loses its sink before it is destroyed, so that it cannot call back
    // into this object.
    IntermitConnect(true);
    m_pIServerItemSink = nullptr;
    m_pITableSink = nullptr;
    m_pSocketEngine->setSocketEngineSink(nullptr);
    ISocketEngine::destory(m_pSocketEngine);
    m_pSocketEngine = nullptr;
    delete m_pUserManager;
    m_pUserManager = nullptr;
}

bool CServerItem::SetServerItemSink(IServerItemSink* sink) {
    m_pIServerItemSink = sink;
    return true;
}

bool CServerItem::SetTableSink(ITableSink* sink) {
    m_pITableSink = sink;
    return true;
}

void CServerItem::reportServerClose(const std::string& message) {
    if (m_pIServerItemSink) m_pIServerItemSink->OnGFServerClose(message);
}

IClientKernelSink* CServerItem::gameSink() {
    // The game's sink is asked for through the listener at each use and not stored here; without a
    // listener there is none.
    return m_pIServerItemSink ? m_pIServerItemSink->CreateKernelSink() : nullptr;
}

// ---- Connecting and cutting ----

void CServerItem::SetServerAttribute(const char* address, int port, int serverId) {
    // Wipes the values of the previous room before the new ones go in.
    std::memset(&m_ServerAttribute, 0, sizeof m_ServerAttribute);
    m_ServerAttribute.wKindID = static_cast<uint16_t>(DF::shared()->GetGameKindID());
    m_ServerAttribute.wServerID = static_cast<uint16_t>(serverId);
    copyBoundedText(m_ServerAttribute.szServerName, sizeof m_ServerAttribute.szServerName,
                    DF::shared()->GetGameName());
    m_HomeData.port = static_cast<uint16_t>(port);
    copyBoundedText(m_HomeData.address, sizeof m_HomeData.address, address ? address : "");
}

bool CServerItem::ConnectServer(const char* address, int port, int serverId) {
    // A new connection may start only from the unconnected or the cut state; in other states the
    // caller gets a message and the running session is left alone.
    if (m_ServiceStatus != ServiceStatus_Unknow && m_ServiceStatus != ServiceStatus_NetworkDown) {
        reportServerClose(text("room_not_close"));
        return false;
    }
    SetServerAttribute(address, port, serverId);
    if (serverId == 0) {
        SetServiceStatus(ServiceStatus_Unknow);
        reportServerClose(text("room_close_not_enter"));
        return false;
    }
    // The link event, raised inside, sends the logon.
    if (!m_pSocketEngine->connect(m_HomeData.address, port)) {
        // The status has not been moved to entering yet, so the check at the top still lets the
        // next attempt through.
        reportServerClose(text("connect_room_failed"));
        return false;
    }
    SetServiceStatus(ServiceStatus_Entering);
    return true;
}

// Cuts the connection and forgets the room's users, and returns false if there is nothing to cut.
// The listeners stay set, so the same object can connect again.
bool CServerItem::IntermitConnect(bool /*notify*/) {
    if (m_ServiceStatus == ServiceStatus_Unknow || m_ServiceStatus == ServiceStatus_NetworkDown) return false;
    // The kernel is told while the session still counts as in service, before the status changes
    // and the users are released.
    if (m_ServiceStatus == ServiceStatus_ServiceIng && IClientKernel::get() != nullptr)
        IClientKernel::get()->Intermit(0);
    // Must precede disconnect: the shut callback would otherwise take this for an unexpected loss
    // and call IntermitConnect again.
    SetServiceStatus(ServiceStatus_NetworkDown);
    // Raises the shut callback at once; it sees ServiceStatus_NetworkDown and only reports.
    m_pSocketEngine->disconnect();
    m_wReqTableID = INVALID_TABLE;
    m_wReqChairID = INVALID_CHAIR;
    m_bGameReady = false;
    // Dropped together with the user list, since the item goes to the pool and may later serve
    // another user.
    m_pMeUserItem = nullptr;
    m_pUserManager->ResetUserItem();
    return true;
}

// Cuts without the shut callback's own message, so the caller can report the server's reason
// instead. The flag covers just the cut, during which the callback is raised.
void CServerItem::cutForFailure() {
    m_bQuietShut = true;
    IntermitConnect(true);
    m_bQuietShut = false;
}

// ---- Socket events ----

void CServerItem::onEventTCPSocketLink() { SendLogonPacket(); }

void CServerItem::onEventTCPSocketShut() {
    // Any status but network down means the connection was lost without a call to IntermitConnect,
    // so the session is cleaned up here first.
    if (m_ServiceStatus != ServiceStatus_NetworkDown) {
        IntermitConnect(true);
        reportServerClose(text("room_close_for_waitting"));
        return;
    }
    if (m_bQuietShut) return;
    // For a cut made on this side the text is empty unless an intermit code is set, in which case
    // the time-out text is shown.
    reportServerClose(DF::shared()->intermitCode != 0 ? text("network_time_out_hall") : std::string());
}

void CServerItem::onEventTCPSocketError(int code) {
    engine::logInfo("flow->CServerItem::onEventTCPSocketError err:%d\n", code);
    // Other socket errors are logged and go no further. A time-out goes to the room listener
    // before the game is ready and to the game's sink afterwards.
    if (code != kSocketErrorTimeOut) return;
    if (!m_bGameReady) {
        if (m_pIServerItemSink) m_pIServerItemSink->OnLoadingBack();
        return;
    }
    if (IClientKernelSink* sink = gameSink()) sink->onSocketTimeOut();
}

// Routes a record by its main command. Unknown commands return true and are skipped; false comes
// back when a reader rejects the payload, a frame is too large or the kernel refuses it.
bool CServerItem::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    switch (main) {
        case room::MDM_GR_LOGON: return OnSocketMainLogon(sub, data, size);
        case room::MDM_GR_USER: return OnSocketMainUser(sub, data, size);
        case room::MDM_GR_TABLE: return OnSocketMainTable(sub, data, size);
        case room::MDM_GF_FRAME:
        case room::MDM_GF_GAME: return OnSocketMainGameFrame(main, sub, data, size);
        default: return true;
    }
}

bool CServerItem::OnSocketMainLogon(int sub, void* data, int size) {
    switch (sub) {
        case room::SUB_GR_LOGON_SUCCESS: {
            uint32_t first = 0, second = 0;
            if (!room::readLogonSuccess(data, size, first, second)) return false;
            m_UserAttribute.dwUserRight = first;
            m_UserAttribute.dwMasterRight = second;
            // The logon is accepted but the room's data is still to come; service starts with the
            // logon finish record.
            SetServiceStatus(ServiceStatus_Validate);
            if (m_pIServerItemSink) m_pIServerItemSink->OnGRLogonSuccess();
            return true;
        }
        case room::SUB_GR_LOGON_FAILURE: {
            int32_t code = 0;
            std::string message;
            if (!room::readFailure(data, size, code, message)) return false;
            // The code and text are already read into locals, so the cut cannot affect what is
            // reported next.
            cutForFailure();
            if (m_pIServerItemSink) m_pIServerItemSink->OnGRLogonFailure(code, message);
            return true;
        }
        case room::SUB_GR_LOGON_FINISH:
            SetServiceStatus(ServiceStatus_ServiceIng);
            // Uses the id from the local user's room record if that has arrived, and the global
            // one otherwise.
            m_UserAttribute.dwUserID = m_pMeUserItem ? m_pMeUserItem->GetUserID() : globalUserId();
            m_UserAttribute.wTableID = INVALID_TABLE;
            m_UserAttribute.wChairID = INVALID_CHAIR;
            if (m_pIServerItemSink) m_pIServerItemSink->OnGRLogonFinish();
            return true;
        case room::SUB_GR_CANNON_INFO: {
            std::vector<room::CannonEntry> entries;
            // The whole table is read before the game data is touched, so a rejected record leaves
            // the old table in place.
            if (!room::readCannonTable(data, size, entries)) return false;
            std::vector<CannonItem> items;
            for (const auto& e : entries) {
                engine::logInfo("=========== lv : %d, diamond : %d, gold : %d", static_cast<int>(e.lv),
                                static_cast<int>(e.diamond), static_cast<int>(e.gold));
                items.push_back({e.lv, e.diamond, e.gold});
            }
            GameData::getInstance()->setWeaponUpgradeVector(items.data(), static_cast<int>(items.size()));
            GameData::getInstance()->sortWeaponUpgradeVector();
            return true;
        }
        default: return true;
    }
}

bool CServerItem::OnSocketMainUser(int sub, void* data, int size) {
    switch (sub) {
        case room::SUB_GR_USER_ENTER: {
            tagUserInfo info;
            if (!room::readUserEnter(data, size, info)) return false;
            // The enter record supplies no face here, so the item starts with a blank one; static
            // storage makes it zero.
            static tagCustomFaceInfo noFace;  // zero
            m_pUserManager->ActiveUserItem(info, noFace);
            return true;
        }
        case room::SUB_GR_USER_SCORE: {
            uint32_t userId = 0;
            tagUserScore score;
            if (!room::readUserScore(data, size, userId, score)) return false;
            IClientUserItem* user = m_pUserManager->SearchUserByUserID(userId);
            // A score for a user not in the list is skipped without counting as an error.
            if (user == nullptr) return true;
            const bool meMaster = m_pMeUserItem && m_pMeUserItem->GetMasterOrder() != 0;
            // Falls back to the global id while the local user's item is not known yet.
            const bool isMe = m_pMeUserItem ? userId == m_pMeUserItem->GetUserID() : userId == globalUserId();
            // Ordinary users do not follow each other's scores.
            if (user->GetMasterOrder() != 0 || meMaster || isMe)
                m_pUserManager->UpdateUserItemScore(user, &score);
            return true;
        }
        case room::SUB_GR_USER_STATUS: {
            room::UserStatusRecord record;
            if (!room::readUserStatus(data, size, record)) return false;
            // Passed on before the user is looked up, so the scene id reaches the game even when
            // the record names an unknown user.
            if (IClientKernelSink* sink = gameSink()) sink->setSceneId(static_cast<int>(record.sceneId));
            IClientUserItem* user = m_pUserManager->SearchUserByUserID(record.userId);
            if (user == nullptr) return true;
            // US_NULL means the user has left the room: the item is removed instead of updated,
            // and the kernel hears of it through OnUserItemDelete.
            if (record.status.cbUserStatus == US_NULL)
                m_pUserManager->DeleteUserItem(user);
            else
                m_pUserManager->UpdateUserItemStatus(user, &record.status);
            return true;
        }
        case room::SUB_GR_REQUEST_FAILURE: {
            int32_t code = 0;
            std::string message;
            if (!room::readFailure(data, size, code, message)) return false;
            cutForFailure();
            reportServerClose(message);
            return true;
        }
        default: return true;
    }
}

bool CServerItem::OnSocketMainTable(int sub, void* data, int size) {
    switch (sub) {
        case room::SUB_GR_TABLE_RANGE: {
            uint16_t begin = 0, end = 0;
            if (!room::readTwoWords(data, size, begin, end)) return false;
            if (m_pITableSink) m_pITableSink->onTableNumInfo(begin, end);
            return true;
        }
        case room::SUB_GR_TABLE_PLAYER:
        case room::SUB_GR_TABLE_ENTER: {
            room::PlayerSeatRecord seat;
            if (!room::readPlayerSeat(data, size, seat)) return false;
            if (m_pITableSink == nullptr) return true;
            if (sub == room::SUB_GR_TABLE_PLAYER)
                m_pITableSink->onPlayerInfo(room::toPlayerInfo(seat));
            else
                m_pITableSink->onPlayerEnter(room::toPlayerInfo(seat));
            return true;
        }
        case room::SUB_GR_TABLE_FINISH:
            if (m_pITableSink) m_pITableSink->onTableInfoFinished();
            // The heartbeat starts once the table list is complete, whether or not a table
            // listener is set.
            OnStartHeartbeat();
            return true;
        case room::SUB_GR_TABLE_LEAVE: {
            uint16_t table = 0, chair = 0;
            if (!room::readTwoWords(data, size, table, chair)) return false;
            if (m_pITableSink) m_pITableSink->onPlayerLeave(table, chair);
            return true;
        }
        default: return true;
    }
}

bool CServerItem::OnSocketMainGameFrame(int main, int sub, void* data, int size) {
    // The same payload limit holds for sending in GFSendData.
    if (size > room::kMaxFramePayload) return false;
    IClientKernel* kernel = IClientKernel::get();
    // Frames that arrive before the kernel is configured are dropped, and true is returned so that
    // they do not count as errors.
    if (kernel == nullptr || !m_bGameReady) return true;
    return kernel->OnGFEventSocket(main, sub, data, size);
}

// ---- Users ----

IClientUserItem* CServerItem::GetTableUserItem(uint16_t index) { return m_pUserManager->EnumUserItem(index); }

IClientUserItem* CServerItem::SearchUserByUserID(uint32_t userId) {
    return m_pUserManager->SearchUserByUserID(userId);
}

IClientUserItem* CServerItem::SearchUserByGameID(uint32_t gameId) {
    return m_pUserManager->SearchUserByGameID(gameId);
}

IClientUserItem* CServerItem::SearchUserByNickName(const char* nickName) {
    return m_pUserManager->SearchUserByNickName(nickName);
}

// INVALID_TABLE stands for both no local user and no seat. Callers test for it before comparing
// tables, or two unseated users would seem to share one.
uint16_t CServerItem::meTable() { return m_pMeUserItem ? m_pMeUserItem->GetTableID() : INVALID_TABLE; }

uint16_t CServerItem::GetMeChairID() { return m_pMeUserItem ? m_pMeUserItem->GetChairID() : INVALID_CHAIR; }

bool CServerItem::IsPlayingMySelf() {
    return m_pMeUserItem != nullptr && m_pMeUserItem->GetUserStatus() == US_PLAYING;
}

void CServerItem::OnUserItemAcitve(IClientUserItem* user) {
    // The first record with the local id becomes the local user and stays so until it is deleted
    // or the session is cut. It is set before the listener is called, so the listener can already
    // ask for it.
    if (m_pMeUserItem == nullptr && user->GetUserID() == globalUserId()) {
        m_pMeUserItem = user;
        engine::logInfo("me... nick = %s", user->GetNickName());
    }
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserEnter(user);
}

void CServerItem::OnUserItemDelete(IClientUserItem* user) {
    if (seated(user)) {
        const uint16_t table = meTable();
        // The local user's own removal counts as well as that of a table mate; users at other
        // tables do not concern the kernel.
        const bool mine = user == m_pMeUserItem || (table != INVALID_TABLE && user->GetTableID() == table);
        if (mine && IClientKernel::get())
            IClientKernel::get()->OnGFUserStatus(user->GetUserID(), {INVALID_TABLE, INVALID_CHAIR, US_NULL});
    }
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserDelete(user);
    // The item goes back to the pool and serves the next user to enter: it is no longer the
    // local user (who is known again when the record comes back).
    if (user == m_pMeUserItem) m_pMeUserItem = nullptr;
}

void CServerItem::OnUserFaceUpdate(IClientUserItem* user) {
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserUpdate(user);
    const uint16_t table = meTable();
    // The kernel follows only the local table, so changes elsewhere in the room stop here.
    if (table != INVALID_TABLE && user->GetTableID() == table && IClientKernel::get())
        IClientKernel::get()->OnGFUserCustomFace(user->GetUserID(), user->GetCustomID(), *user->GetCustomFaceInfo());
}

void CServerItem::OnUserItemUpdate(IClientUserItem* user, const tagUserScore& previous) {
    if (user == m_pMeUserItem) {
        if (CGlobalUserInfo* info = CGlobalUserInfo::GetInstance()) {
            tagGlobalUserData* data = info->GetGlobalUserData();
            // The difference is added, not the new value copied: a room score going from 500 to
            // 650 raises a global score of 2000 to 2150.
            data->lUserScore += user->GetUserScore() - previous.lScore;
            data->lUserInsure += user->GetUserInsure() - previous.lInsure;
        }
    }
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserUpdate(user);
    const uint16_t table = meTable();
    if (table != INVALID_TABLE && user->GetTableID() == table && IClientKernel::get())
        IClientKernel::get()->OnGFUserScore(user->GetUserID(), scoreOf(*user->GetUserInfo()));
}

// Sorts a status change by the seat before and after: same seat, left or changed seat, still
// without a seat, or newly seated. The item already holds the new seat, so meTable() gives the new
// table when the user is the local one.
void CServerItem::OnUserItemUpdate(IClientUserItem* user, const tagUserStatus& previous) {
    const tagUserStatus now{user->GetTableID(), user->GetChairID(), user->GetUserStatus()};
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserUpdate(user);
    const bool isMe = user == m_pMeUserItem;
    const uint16_t table = meTable();
    IClientKernel* kernel = IClientKernel::get();

    if (previous.wTableID != INVALID_TABLE) {
        const bool sameSeat = previous.wTableID == now.wTableID && previous.wChairID == now.wChairID;
        // Only the status changed, for example from seated to playing, so the kernel gets an
        // update if this is the local table.
        if (sameSeat) {
            if (table != INVALID_TABLE && table == now.wTableID && kernel)
                kernel->OnGFUserStatus(user->GetUserID(), now);
            return;
        }
        const bool fromMyTable = table != INVALID_TABLE && previous.wTableID == table;
        // The isMe test is needed on its own: when the local user leaves table 3, meTable() is
        // already INVALID_TABLE, so fromMyTable is false.
        if ((isMe || fromMyTable) && kernel)
            kernel->OnGFUserStatus(user->GetUserID(), now);
        if (isMe) {
            // Leaving or changing one's own seat ends the room session.
            m_wReqTableID = INVALID_TABLE;
            m_wReqChairID = INVALID_CHAIR;
            IntermitConnect(true);
            // The empty text marks an end without an error message to show.
            reportServerClose("");
        }
        return;
    }
    if (now.wTableID == INVALID_TABLE) return;

    if (isMe) {
        // The seat request has been answered, so a later request is no longer held back by it.
        m_wReqTableID = INVALID_TABLE;
        m_wReqChairID = INVALID_CHAIR;
        // A frame that is still alive is kept; a second one is not made.
        if (IClientKernel::get() != nullptr) return;
        IClientKernelSink* sink = gameSink();
        if (sink == nullptr) {
            if (m_pIServerItemSink) m_pIServerItemSink->OnGFGameClose("kernel sink had not set");
            return;
        }
        IClientKernel* created = IClientKernel::create();
        if (created == nullptr) {
            if (m_pIServerItemSink) m_pIServerItemSink->OnGFGameClose("kernel create failed");
            return;
        }
        // The sink is set before Init, so it is in place while Init runs. A failed Init destroys
        // the kernel again, so that get() does not return an unusable one.
        created->SetClientKernelSink(sink);
        if (!created->Init()) {
            IClientKernel::destory();
            if (m_pIServerItemSink) m_pIServerItemSink->OnGFGameClose("kernel init failed");
        }
        return;
    }
    // Another user who was without a seat has joined the local table.
    if (table != INVALID_TABLE && now.wTableID == table && kernel) kernel->OnGFUserEnter(user);
}

void CServerItem::OnUserItemUpdate(IClientUserItem* user, const tagUserAttrib& /*previous*/) {
    if (m_pIServerItemSink) m_pIServerItemSink->OnGRUserUpdate(user);
    const uint16_t table = meTable();
    if (table != INVALID_TABLE && user->GetTableID() == table && IClientKernel::get())
        IClientKernel::get()->OnGFUserAttrib(user->GetUserID(), {user->GetUserCompanion()});
}

// ---- Requests ----

bool CServerItem::SendSocketData(uint16_t main, uint16_t sub) { return SendSocketData(main, sub, nullptr, 0); }

bool CServerItem::SendSocketData(uint16_t main, uint16_t sub, void* data, uint16_t size) {
    // Returns what the socket engine reports for the send; the request methods pass that on to
    // their callers.
    return m_pSocketEngine->send(main, sub, data, size);
}

bool CServerItem::SendLogonPacket() {
    room::LogonRecord record;
    DF* profile = DF::shared();
    record.plazaVersion = static_cast<uint32_t>(profile->GetPlazaVersion());
    record.frameVersion = static_cast<uint32_t>(profile->GetFrameVersion());
    record.gameVersion = static_cast<uint32_t>(profile->GetGameVersion());
    if (CGlobalUserInfo* info = CGlobalUserInfo::GetInstance()) {
        const tagGlobalUserData* data = info->GetGlobalUserData();
        record.userId = data->dwUserID;
        // The length is bounded by the field, so a password that fills it without a terminator is
        // not read past its end.
        record.password.assign(data->szPassword, strnlen(data->szPassword, sizeof data->szPassword));
    }
    record.machineId = profile->GetMachineID();
    // Comes from SetServerAttribute, which ConnectServer calls before connecting, because the link
    // event may run this inside connect.
    record.kindId = m_ServerAttribute.wKindID;
    auto bytes = room::writeLogon(record);
    return SendSocketData(room::MDM_GR_LOGON, room::SUB_GR_LOGON_USERID, bytes.data(),
                          static_cast<uint16_t>(bytes.size()));
}

bool CServerItem::SendSitDownPacket(uint16_t table, uint16_t chair) {
    auto bytes = room::writeTwoWords(table, chair);
    return SendSocketData(room::MDM_GR_TABLE, room::SUB_GR_USER_SITDOWN, bytes.data(),
                          static_cast<uint16_t>(bytes.size()));
}

bool CServerItem::SendStandUpPacket(uint16_t table, uint16_t chair, uint8_t force) {
    auto bytes = room::writeStandUp(table, chair, force);
    return SendSocketData(room::MDM_GR_USER, room::SUB_GR_USER_STANDUP, bytes.data(),
                          static_cast<uint16_t>(bytes.size()));
}

bool CServerItem::SendReqTableInfo() { return SendSocketData(room::MDM_GR_TABLE, room::SUB_GR_TABLE_REQUEST); }

bool CServerItem::SearchGameTable(tagSearchTable&) { return false; }

bool CServerItem::PerformQuickSitDown() { return SendSocketData(room::MDM_GR_USER, room::SUB_GR_USER_QUICK_SIT); }

bool CServerItem::PerformChangeChair() { return SendSocketData(room::MDM_GR_USER, room::SUB_GR_USER_QUICK_SIT); }

bool CServerItem::PerformReqTableInfo() { return SendReqTableInfo(); }

bool CServerItem::PerformSitDownAction(uint16_t table, uint16_t chair) {
    engine::logInfo("flow->CServerItem::PerformSitDownAction tabbleid chairid 请求坐下 ");
    if (!IsService()) return false;
    // A request is already pending there.
    if (m_wReqTableID != INVALID_TABLE && m_wReqTableID == table) return false;
    if (m_wReqChairID != INVALID_CHAIR && m_wReqChairID == chair) return false;
    // The comparison takes in US_PLAYING and every status numbered above it, so a user in a
    // running game gets the dialog and no request is sent.
    if (m_pMeUserItem && m_pMeUserItem->GetUserStatus() >= US_PLAYING) {
        CGDialog(kPlayingTitle, kPlayingText, 1, {}, {});
        return false;
    }
    // Only a request that went out is pending: one never sent must not block the next try.
    if (!SendSitDownPacket(table, chair)) return false;
    m_wReqTableID = table;
    m_wReqChairID = chair;
    return true;
}

bool CServerItem::PerformStandUpAction(uint16_t table, uint16_t chair) {
    engine::logInfo("flow->CServerItem::PerformStandUpAction 执行起立 ");
    if (!IsService()) return false;
    // While a request to sit on this very seat is pending, there is nothing to stand up from yet.
    if (m_wReqTableID == table && m_wReqChairID == chair) return false;
    if (m_pMeUserItem && m_pMeUserItem->GetUserStatus() >= US_PLAYING) {
        CGDialog(kPlayingTitle, kPlayingText, 1, {}, {});
        return false;
    }
    // Clears the pending seat before sending, so the user can ask for the same seat again
    // afterwards.
    m_wReqTableID = INVALID_TABLE;
    m_wReqChairID = INVALID_CHAIR;
    engine::logInfo("CServerItem::PerformStandUpAction send\n");
    // The last argument is the force flag: 0 for a stand-up the user asks for, 1 when
    // OnGFGameClose closes the game.
    return SendStandUpPacket(table, chair, 0);
}

// ---- Heartbeat and the game frame ----

void CServerItem::OnStartHeartbeat() {
    m_pSocketEngine->setDetectable(true);
    m_pSocketEngine->setTimeOut(4000);
    m_pSocketEngine->onBeginHeartBeat();
}

// Fills the kernel in a fixed order: the attributes with the local seat, then the seated users of
// the table, then the finish call. Without a kernel nothing happens and the session stays not
// ready.
void CServerItem::OnGFGameReady() {
    IClientKernel* kernel = IClientKernel::get();
    if (kernel == nullptr) return;
    // Refreshed here because the logon finish set the seat to invalid and the user has sat down
    // since.
    m_UserAttribute.wTableID = meTable();
    m_UserAttribute.wChairID = GetMeChairID();
    kernel->OnGFConfigServer(m_UserAttribute, m_ServerAttribute);
    const uint16_t table = meTable();
    if (table != INVALID_TABLE) {
        for (uint16_t i = 0;; ++i) {
            IClientUserItem* user = m_pUserManager->EnumUserItem(i);
            if (user == nullptr) break;
            // Watchers are left out, so the kernel starts with the seated users, the local one
            // included unless watching.
            if (user->GetTableID() == table && user->GetUserStatus() != US_LOOKON) kernel->OnGFUserEnter(user);
        }
    }
    kernel->OnGFConfigFinish();
    // Set last: until then OnSocketMainGameFrame drops frame records, so none reaches a kernel
    // that lacks its users.
    m_bGameReady = true;
}

void CServerItem::OnGFGameClose(const std::string& message) {
    if (m_pIServerItemSink) m_pIServerItemSink->OnGFGameClose(message);
    // Without a local user there is no seat to give up, so only the listener is told.
    if (m_pMeUserItem == nullptr) return;
    m_bGameReady = false;
    m_UserAttribute.wTableID = INVALID_TABLE;
    m_UserAttribute.wChairID = INVALID_CHAIR;
    const uint16_t table = m_pMeUserItem->GetTableID();
    const uint16_t chair = m_pMeUserItem->GetChairID();
    // A stand-up goes out only while in service and seated. The server's answer then comes back as
    // a status change, which ends the session in OnUserItemUpdate.
    if (table != INVALID_TABLE && IsService()) SendStandUpPacket(table, chair, 1);
}

bool CServerItem::GFSendData(int main, int sub, void* data, int size) {
    // Checked before the cast to 16 bits, where a size of -1 would turn into 65535.
    if (size < 0 || size > room::kMaxFramePayload) return false;
    return SendSocketData(static_cast<uint16_t>(main), static_cast<uint16_t>(sub), data, static_cast<uint16_t>(size));
}
