/*
 * Keeps one element per target, holding that target's actions, and steps them in the order they
 * were added. The elements sit in a list, which update walks, and in a map for lookup by node;
 * both must change together. While update runs, removals only null slots or mark elements, so the
 * indexes it is using stay valid, and compact does the real erasing once the walk is over.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // A set target means running. stop() clears it, so a finished or removed action can be added
    // again.
    if (action->getTarget()) {
        logError("runAction: action %p is already running", static_cast<void*>(action));
        return;
    }
    Element* element = find(target);
    if (!element) {
        // The paused argument counts only for a new element; a target that already has one keeps
        // its present state.
        element = new Element{target, {}, paused, false};
        target->retain();
        elements_.push_back(element);
        byTarget_[target] = element;
    }
    element->removed = false;  // emptied earlier in this frame and given new work
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

// Stops the action at `index` and takes it out. While actions run its slot is only nulled and its
// reference goes to the autorelease pool, so that an action stopped from inside its own step
// stays alive until the frame ends.
void ActionManager::detach(Element& element, std::size_t index) {
    Action* action = element.actions[index];
    if (!action) return;
    // Nulled before stop(), so that a removeAction for the same action made from inside stop() no
    // longer finds it.
    element.actions[index] = nullptr;
    action->stop();
    if (updating_) {
        needsCompaction_ = true;
        action->autorelease();
        return;
    }
    element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    action->release();
}

void ActionManager::removeElement(Element* element) {
    if (updating_) {
        // Until compact frees it, find still returns this element, which is why getActionByTag and
        // the counts test the flag.
        element->removed = true;
        needsCompaction_ = true;
        return;
    }
    byTarget_.erase(element->target);
    elements_.erase(std::find(elements_.begin(), elements_.end(), element));
    Node* target = element->target;
    delete element;
    target->release();  // may destroy the node, which calls back into us: the element is gone
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it == element->actions.end()) return;
    detach(*element, static_cast<std::size_t>(it - element->actions.begin()));
    // During a frame the emptied element is left for update or compact to drop, so work added
    // meanwhile can still use it.
    if (!updating_ && element->actions.empty()) removeElement(element);
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Runs from the back because detach erases the slot outside a frame: the entries that shift
    // have already been visited.
    for (std::size_t i = element->actions.size(); i-- > 0;) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) detach(*element, i);
    }
    if (!updating_ && element->actions.empty()) removeElement(element);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (std::size_t i = element->actions.size(); i-- > 0;) detach(*element, i);
    removeElement(element);
}

void ActionManager::removeAllActions() {
    std::vector<Element*> all = elements_;
    for (Element* element : all) removeAllActionsFromTarget(element->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // Untagged actions carry kInvalidTag, so searching for it would return an arbitrary one of
    // them.
    if (tag == Action::kInvalidTag) return nullptr;
    Element* element = find(target);
    if (!element || element->removed) return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element || element->removed) return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Element* element : elements_)
        if (!element->removed) n += getNumberOfRunningActionsInTarget(element->target);
    return n;
}

// A target without an element has nothing to mark: the pause is not remembered, and a later
// addAction goes by its own argument.
void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    updating_ = true;
    const std::size_t elementCount = elements_.size();  // targets that get actions now start next frame
    // Actions that a call-back runs on a node further down the list wait for the next frame too.
    for (std::size_t e = 0; e < elementCount; ++e) elements_[e]->stepLimit = elements_[e]->actions.size();
    for (std::size_t e = 0; e < elementCount; ++e) {
        Element* element = elements_[e];
        // A pause set by a call-back holds at once for targets further down the list, but the
        // target being stepped finishes its round.
        if (element->removed || element->paused) continue;
        // With two actions at the start of the frame and a third added by the first, the limit
        // stays 2 and the third waits. Slots are not erased during the walk, so the limit cannot
        // pass the end.
        const std::size_t actionCount = element->stepLimit;
        for (std::size_t i = 0; i < actionCount && !element->removed; ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            action->step(dt);
            // The step may have detached its own action. The slot is then null, and since
            // additions go to the end, no other action can have taken it.
            if (element->actions[i] == action && action->isDone()) detach(*element, i);
        }
        if (!element->removed &&
            std::all_of(element->actions.begin(), element->actions.end(), [](Action* a) { return !a; })) {
            // A call-back of a later target may still add work here in this frame; addAction then
            // clears the mark.
            element->removed = true;
            needsCompaction_ = true;
        }
    }
    // Must come before compact, or removeElement would only mark the elements again instead of
    // freeing them.
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    // Collected first, because removeElement erases from elements_ and would upset the loop over
    // it.
    std::vector<Element*> dead;
    for (Element* element : elements_) {
        auto& list = element->actions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (element->removed || list.empty()) dead.push_back(element);
    }
    for (Element* element : dead) {
        // Actions added to a removed element while the frame ran still need a home.
        if (element->removed && !element->actions.empty()) {
            element->removed = false;
            continue;
        }
        element->removed = false;
        removeElement(element);
    }
}

}  // namespace engine
