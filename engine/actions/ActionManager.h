// The action manager runs every action of every node once per frame, in the order the nodes got
// their first action and, per node, in the order the actions were run. It retains each action and
// its target while the action runs. Actions and nodes may be stopped or removed from inside any
// action (a call-back that removes its own node is the usual case). An action run during a frame
// takes its first step in the next one, whichever node it runs on.
#pragma once

#include "engine/scene/NodeRuntime.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager final : public NodeActions {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts `action` on `target`; a paused target's actions wait for resumeTarget. An action
    // already running elsewhere is refused (logged).
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, const Node* target) override;      // the first with that tag
    void removeAllActionsByTag(int tag, const Node* target) override;
    void removeAllActionsFromTarget(const Node* target) override;
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const override;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target) override;
    void resumeTarget(const Node* target) override;
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target;
        std::vector<Action*> actions;  // null: removed, released at compaction
        bool paused = false;
        bool removed = false;
        std::size_t stepLimit = 0;  // during update: how many actions this frame steps (those run before it)
    };

    Element* find(const Node* target) const;
    void detach(Element& element, std::size_t index);
    void removeElement(Element* element);
    void compact();

    std::vector<Element*> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
