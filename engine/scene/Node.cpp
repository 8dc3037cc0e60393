/*
 * Builds a tree of reference-counted nodes and carries lifecycle, transform, colour and drawing
 * walks through it. A parent retains its children, while a child points back with a plain pointer
 * that is cleared on detach or when the parent dies. Adding to a running parent enters the child
 * at once, and removing a running child exits it before it is unlinked. Child order and the local
 * transform are computed lazily behind dirty flags, so code here must set the flag with each
 * change. Timers, actions and listeners live in the current NodeRuntime, keyed by the node's
 * address.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"  // a plain value of the event layer: the touch's location
#include "engine/scene/NodeRuntime.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

namespace {
// One counter serves all parents. Only the relative order among siblings matters, so gaps between
// their numbers do no harm.
uint64_t nextOrderOfArrival = 1;

// The runtime is looked up on every call and not stored in the node, so nodes made before a
// runtime is installed use it afterwards.
Scheduler& scheduler() { return NodeRuntime::current().nodeScheduler(); }
NodeActions& actionManager() { return NodeRuntime::current().nodeActions(); }
NodeListeners& eventDispatcher() { return NodeRuntime::current().nodeListeners(); }

// A retained copy of the children, so that a callback may add or remove siblings while we walk.
class ChildrenSnapshot {
public:
    // Each RefPtr holds a reference, so a child removed during the walk stays allocated until the
    // snapshot goes. It may have left the parent by then, which is why the loops check parent_
    // again before each call.
    explicit ChildrenSnapshot(const std::vector<Node*>& children) : children_(children.begin(), children.end()) {}
    auto begin() const { return children_.begin(); }
    auto end() const { return children_.end(); }

private:
    std::vector<RefPtr<Node>> children_;
};

std::string demangledClassName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to go back through free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string out = status == 0 && name ? name.get() : mangled;
    // Drops the eight characters of a leading namespace, so "engine::Layer" prints as "Layer".
    if (out.rfind("engine::", 0) == 0) out.erase(0, 8);
    return out;
}
}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Our timers, actions and listeners must not outlive us; children lose their parent.
    NodeRuntime& runtime = NodeRuntime::current();
    // The update and timer lambdas capture a raw this pointer, so they must be gone before the
    // memory is.
    runtime.nodeScheduler().unscheduleAllForTarget(this);
    runtime.nodeActions().removeAllActionsFromTarget(this);
    runtime.nodeListeners().removeEventListenersForTarget(this);
    for (Node* child : children_) {
        // A child that someone else still retains survives the release, so its parent pointer is
        // cleared first. No exit or cleanup callback is sent to the children from here.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->tag_);
}

// The shorter overloads end up here with the child's present z and tag. The name overload does
// not, so a subclass that overrides this one to watch additions must override that one too.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!canAdopt(child)) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // The check comes before any write, so a refused child keeps its old name and z.
    if (!canAdopt(child)) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

bool Node::canAdopt(const Node* child) const {
    if (!child) return false;
    if (child == this || child->isAncestorOf(this)) {
        // Taking it would close a loop in the tree, and every walk up or down would go round it.
        logError("addChild: node %p not added to %p: it is that node or one of its ancestors",
                 static_cast<const void*>(child), static_cast<const void*>(this));
        return false;
    }
    if (child->parent_) {
        logError("addChild: node %p not added to %p: it already has a parent (%p)", static_cast<const void*>(child),
                 static_cast<const void*>(this), static_cast<const void*>(child->parent_));
        return false;
    }
    return true;
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference is given back in detachChild or in the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->transformDirty_ = true;
    children_.push_back(child);
    childrenOrderDirty_ = true;
    if (running_) {
        // onEnter may remove the child again, which could drop the last other reference to it.
        RefPtr<Node> keep(child);
        child->onEnter();
        // While our own transition is still going on, the child waits: our
        // onEnterTransitionDidFinish will reach it with the other children.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Const because getters call it; the list and its flag are mutable. With z values 0, 2 and a new
// 1, the 2 shifts right, the 0 stops the search, and the result is 0, 1, 2.
void Node::sortChildrenIfNeeded() const {
    if (!childrenOrderDirty_) return;
    // Insertion sort: the list is nearly sorted (one child added or moved) and it allocates nothing.
    for (std::size_t i = 1; i < children_.size(); ++i) {
        Node* n = children_[i];
        std::size_t j = i;
        auto before = [](const Node* a, const Node* b) {
            return a->localZOrder_ < b->localZOrder_ ||
                   (a->localZOrder_ == b->localZOrder_ && a->orderOfArrival_ < b->orderOfArrival_);
        };
        while (j > 0 && before(n, children_[j - 1])) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = n;
    }
    childrenOrderDirty_ = false;
}

// The reference is to the live list. Adding or removing a child while iterating over it
// invalidates the iterators, so walks that run callbacks take a ChildrenSnapshot.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Nodes without a tag carry this value, so searching for it would return some arbitrary
    // untagged child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // Only the topmost node counts: the result is null when that root is not a Scene.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the parent, so a node is not its own ancestor. canAdopt therefore tests
    // for the node itself separately.
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // alive through its exit callbacks
    if (child->running_) {
        // The exit callbacks run while the child is still linked, so getParent and getScene still
        // work inside them.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and timers stay registered. A running child's were paused by
    // onExit, and they resume when it enters again.
    if (cleanup) child->cleanup();
    // An exit callback may already have moved the child elsewhere.
    if (child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    // Erasing keeps the remaining children in order, so no new sort is needed.
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Children added by the callbacks are not in the snapshot and stay. A child that a callback
    // has already removed fails the parent check and is skipped.
    ChildrenSnapshot snapshot(children_);
    for (const auto& child : snapshot)
        if (child->parent_ == this) detachChild(child.get(), cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh number puts the child after its equals even when the z is unchanged, so this also
    // brings it to the front of its own z.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenOrderDirty_ = true;
    // Order off the screen affects no cached order, and entering the screen raises the count
    // anyway.
    if (running_) ++sceneGraphRevision_;
}

void Node::setLocalZOrder(int localZOrder) {
    if (parent_) {
        parent_->reorderChild(this, localZOrder);
        return;
    }
    // Without a parent the value is just stored, and addChild(child) picks it up later.
    localZOrder_ = localZOrder;
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size shifts the anchor in points and with it
    // the translation.
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformDirty_ = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// With size 100 x 50, anchor (0.5, 0.5), position (200, 100) and scale 2, the anchor in points is
// (50, 25) and the translation is (200 - 100, 100 - 50) = (100, 50), so the anchor lands on the
// position.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // p' = position + R(clockwise) · S · (p − anchor); with the anchor ignored for placement the
    // bottom-left corner sits at the position instead.
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 translate = position_;
    // The anchor remains the pivot for scale and rotation. In the example above the corner goes to
    // (200, 100) at scale 1, but to (150, 75) at scale 2.
    if (ignoreAnchorPointForPosition_) translate += anchor;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float radians = degreesToRadians(rotation_);
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    // The minus sign here makes the rotation clockwise with y up: at 90 degrees the point (1, 0)
    // turns to (0, -1).
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    t.tx = translate.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = translate.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent's transform is applied after what has been gathered so far. World transforms are
    // not cached, so moving a parent needs no flag on its descendants.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    const AffineTransform toWorld = getNodeToWorldTransform();
    const float det = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    // A node squeezed to nothing (a panel waiting at scale 0) has no inside: no touch may land in it.
    if (det == 0 || !std::isfinite(det)) return {-FLT_MAX, -FLT_MAX};
    return toWorld.inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The touch is dereferenced without a check, so it must not be null.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// ---------------------------------------------------------------- colour

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // The walk ends at the first parent that does not cascade, even if one above it does. Each
    // step rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The value cannot grow,
    // so it still fits a byte.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    // The same walk per channel, with its own flag: a red of 200 under a parent's 100 shows as 78.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

// ---------------------------------------------------------------- lifecycle

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are walked, so that a child added by one of their callbacks is
    // entered by insertChild. The running_ test in the loop keeps a child that was re-added that
    // way from entering twice.
    running_ = true;
    ++sceneGraphRevision_;
    ChildrenSnapshot snapshot(getChildren());
    for (const auto& child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
    // A child's callback may have taken this node off the screen again, and then it must stay
    // paused. Resuming also undoes a pause() made before entering.
    if (running_) resume();
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    ChildrenSnapshot snapshot(getChildren());
    for (const auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    ChildrenSnapshot snapshot(getChildren());
    for (const auto& child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so that a child added by an exit callback is not entered
    // under a node that is leaving.
    running_ = false;
    ++sceneGraphRevision_;
    ChildrenSnapshot snapshot(getChildren());
    for (const auto& child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Event listeners are not removed here; the destructor does that.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    ChildrenSnapshot snapshot(getChildren());
    for (const auto& child : snapshot)
        if (child->parent_ == this) child->cleanup();
}

void Node::pause() {
    // The flag feeds isPaused(), which is handed over with each action or timer started later, so
    // those begin paused too. The children are not touched.
    paused_ = true;
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    eventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    eventDispatcher().resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A node off the screen counts as paused, so an action given to it before it is added waits
    // for onEnter.
    actionManager().addAction(action, this, isPaused());
    return action;
}

// Nothing ties the call to this node, so the action alone decides what is stopped.
void Node::stopAction(Action* action) { actionManager().removeAction(action); }
void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }
void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actionManager().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const { return actionManager().getNumberOfRunningActionsInTarget(this); }

// ---------------------------------------------------------------- timers

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda calls update virtually, so a subclass's override runs.
    scheduler().scheduleUpdate(this, priority, isPaused(), [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, isPaused(), key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    scheduler().scheduleOnce(std::move(callback), this, delay, isPaused(), key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// ---------------------------------------------------------------- visiting

void Node::visitChildren(NodeVisitor& visitor, const AffineTransform& nodeToWorld, bool belowZero) {
    sortChildrenIfNeeded();
    // Indexing reads the size afresh on each turn, and no copy of the list is made for each frame.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if ((child->localZOrder_ < 0) != belowZero) continue;
        child->visit(visitor, nodeToWorld);
    }
}

void Node::visit(NodeVisitor& visitor, const AffineTransform& parentToWorld) {
    // Returning here leaves out the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform nodeToWorld = parentToWorld.after(getNodeToParentTransform());
    // With children at z -1, 0 and 3, the order is -1, this node, 0, 3, so only negative z draws
    // behind the parent.
    visitChildren(visitor, nodeToWorld, true);
    visitor.visitNode(*this, nodeToWorld);
    visitChildren(visitor, nodeToWorld, false);
}

// A typical line is: Layer tag=3 name="hud" z=1 pos=(10, 20) hidden. The name is appended to the
// string and not printed into the fixed buffer, so its length is not limited.
std::string Node::describe() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, " z=%d pos=(%g, %g)", localZOrder_, position_.x, position_.y);
    std::string out = demangledClassName(*this);
    if (tag_ != kInvalidTag) out += " tag=" + std::to_string(tag_);
    if (!name_.empty()) out += " name=\"" + name_ + "\"";
    out += buf;
    if (!visible_) out += " hidden";
    return out;
}

void Node::describeInto(std::string& out, int depth) const {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += describe();
    out += '\n';
    for (const Node* child : getChildren()) child->describeInto(out, depth + 1);
}

std::string Node::describeTree() const {
    std::string out;
    describeInto(out, 0);
    return out;
}

}  // namespace engine
