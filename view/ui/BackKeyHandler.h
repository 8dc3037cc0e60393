// The hardware back key (escape and backspace on the desktop) goes to the front-most screen or
// panel that wants it: BackKeyHandler is what such a screen implements, BackKeyHandlerMgr keeps
// the chain, most recent registration first, and delivers the key until one handler consumes it.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

#include <vector>

class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    // True when the key was consumed.
    virtual bool handleBackKey() = 0;
};

class BackKeyHandlerMgr {
public:
    // The fixed priority of the manager's keyboard listener.
    static constexpr int kListenerPriority = -1;

    static BackKeyHandlerMgr* getInstance();

    // Registrations and removals wait for the next back key, so handlers may make them while the
    // key is being delivered. A removal still waiting is cancelled by a registration and the
    // other way round.
    void reg(BackKeyHandler* handler);
    void unreg(BackKeyHandler* handler);

    // What the keyboard listener runs for escape or backspace. True when a handler consumed it.
    bool dispatchBackKey();

    // The handlers that receive the key now, front first (pending changes not applied).
    const std::vector<BackKeyHandler*>& activeHandlers() const { return active_; }
    // Whether the handler will be asked at the next back key (pending changes applied).
    bool willReceive(const BackKeyHandler* handler) const;
    // Forgets every handler (tests).
    void clear();

private:
    BackKeyHandlerMgr() = default;
    void flush();
    // The Director drops every listener when it is reset: put ours back when it went.
    void ensureListener();

    std::vector<BackKeyHandler*> active_;
    std::vector<BackKeyHandler*> pendingRegs_;
    std::vector<BackKeyHandler*> pendingRemovals_;
    engine::RefPtr<engine::EventListenerKeyboard> listener_;
};
