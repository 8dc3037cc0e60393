/*
 * Delivers the back key along a chain of registered handlers. Registering and unregistering only
 * fill two waiting lists; flush merges them into the active chain before and after each delivery,
 * so the chain never changes while it is being walked. The manager stores plain pointers and owns
 * no handler, so a handler has to unregister before it is destroyed.
 */
#include "view/ui/BackKeyHandler.h"

#include "engine/base/Log.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

bool contains(const std::vector<BackKeyHandler*>& list, const BackKeyHandler* handler) {
    return std::find(list.begin(), list.end(), handler) != list.end();
}

bool eraseFrom(std::vector<BackKeyHandler*>& list, const BackKeyHandler* handler) {
    auto it = std::find(list.begin(), list.end(), handler);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

BackKeyHandlerMgr* BackKeyHandlerMgr::getInstance() {
    static BackKeyHandlerMgr manager;
    return &manager;
}

void BackKeyHandlerMgr::reg(BackKeyHandler* handler) {
    if (handler == nullptr) return;
    ensureListener();
    // Cancelling a waiting removal leaves the handler at its old place in the chain; it does not
    // move to the front.
    if (eraseFrom(pendingRemovals_, handler)) return;
    if (contains(active_, handler) || contains(pendingRegs_, handler)) {
        engine::logInfo("Already reg this handler before:0x%p", static_cast<void*>(handler));
        return;
    }
    pendingRegs_.push_back(handler);
}

void BackKeyHandlerMgr::unreg(BackKeyHandler* handler) {
    if (handler == nullptr) return;
    // A registration that was still waiting never reached the active chain, so dropping it is
    // enough.
    if (eraseFrom(pendingRegs_, handler)) return;
    if (!contains(active_, handler) || contains(pendingRemovals_, handler)) {
        engine::logInfo("unreg error:Not reg this handler before:0x%p", static_cast<void*>(handler));
        return;
    }
    pendingRemovals_.push_back(handler);
}

void BackKeyHandlerMgr::flush() {
    // The most recent registration ends up first.
    for (BackKeyHandler* handler : pendingRegs_) active_.insert(active_.begin(), handler);
    pendingRegs_.clear();
    for (BackKeyHandler* handler : pendingRemovals_) eraseFrom(active_, handler);
    pendingRemovals_.clear();
}

bool BackKeyHandlerMgr::dispatchBackKey() {
    flush();
    bool consumed = false;
    // A handler may register or unregister others (or itself): those wait in the pending lists,
    // and a handler removed meanwhile is skipped.
    const std::vector<BackKeyHandler*> snapshot = active_;
    for (BackKeyHandler* handler : snapshot) {
        // An unregistered handler stays in the snapshot and may already be gone; its pointer is
        // only compared here, not called.
        if (contains(pendingRemovals_, handler)) continue;
        if (handler->handleBackKey()) {
            consumed = true;
            break;
        }
    }
    // Applies what the handlers changed during delivery, so removed pointers do not linger until
    // the next key.
    flush();
    return consumed;
}

bool BackKeyHandlerMgr::willReceive(const BackKeyHandler* handler) const {
    if (contains(pendingRemovals_, handler)) return false;
    return contains(active_, handler) || contains(pendingRegs_, handler);
}

void BackKeyHandlerMgr::clear() {
    active_.clear();
    pendingRegs_.clear();
    pendingRemovals_.clear();
}

void BackKeyHandlerMgr::ensureListener() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Checked at each registration; a listener the dispatcher still knows is kept, so one key
    // press is not delivered twice.
    if (listener_ && dispatcher->hasListener(listener_.get())) return;
    listener_ = engine::EventListenerKeyboard::create();
    listener_->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Escape || key == engine::KeyCode::Backspace) dispatchBackKey();
    };
    dispatcher->addEventListenerWithFixedPriority(listener_.get(), kListenerPriority);
}
