// Node: the element of the scene graph. Children are kept in drawing order (local z, then the order
// they were added or reordered); a node has a tag, a name and a user object; geometry (position,
// anchor point, content size, scale, clockwise rotation) composes into node ↔ world transforms;
// opacity and colour cascade to children where enabled. Lifecycle callbacks come in this order:
// onEnter, onEnterTransitionDidFinish, onExitTransitionDidStart, onExit, cleanup.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Node;
class Scene;
class Touch;

// Walks a scene in drawing order (the renderer is one). Hidden nodes and their children are skipped.
class NodeVisitor {
public:
    virtual ~NodeVisitor() = default;
    // The node's own turn, between its children below z 0 and the others.
    virtual void visitNode(Node& node, const AffineTransform& nodeToWorld) = 0;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Prefer create(): a node made with new starts with one reference owned by its maker.
    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- Tree ----
    // A child that already has a parent, or that is this node or one of its ancestors, is refused
    // (one log line).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    template <typename T>
    T* getChildByName(const std::string& name) const { return dynamic_cast<T*>(getChildByName(name)); }
    // In drawing order: by local z, equal z in the order added.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;  // the scene at the root of this node's tree, if any
    bool isAncestorOf(const Node* node) const;
    // Counts the changes to what is on the screen and in which order: a node entering or leaving,
    // a child of a running node reordered. What orders by the scene graph (the event dispatcher)
    // caches its order until this moves.
    static uint64_t sceneGraphRevision() { return sceneGraphRevision_; }

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Changes a child's z; it goes after the other children of that z.
    virtual void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }

    // ---- Identity ----
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    void setUserObject(Ref* object) { userObject_ = object; }  // retained
    Ref* getUserObject() const { return userObject_.get(); }

    // ---- Geometry (parent space, y up) ----
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    float getScale() const { return scaleX_; }  // the x scale when they differ
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Scenes and layers place their bottom-left corner at the position whatever the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleInTree() const;
    // Mirror the node's own picture (not its children) for the renderer.
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Local space (origin at the bottom-left of the content box) → parent space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    // A node squeezed to nothing (scale 0 on itself or an ancestor) has no node space: every world
    // point maps far outside its content box, so hit tests miss it.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content box in the parent's space.
    Rect getBoundingBox() const;

    // ---- Colour ----
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    // What is drawn: the own value times the parent's displayed value, when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    // Off by default: a parent's opacity or colour does not reach its children.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- Lifecycle ----
    // Overrides call the base first: the base enters the children and resumes timers, actions and
    // listeners of the node.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of the node and its children (removal with cleanup).
    virtual void cleanup();
    bool isRunning() const { return running_; }
    bool isTransitionFinished() const { return transitionFinished_; }

    // ---- Actions ----
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- Timers ----
    using TimerCallback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = Scheduler::kRepeatForever;
    // update(dt) every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // `repeat` counts the firings after the first.
    void schedule(TimerCallback callback, const std::string& key) { schedule(std::move(callback), 0.0f, key); }
    void schedule(TimerCallback callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
    }
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Member functions of the node's own class, keyed by the function.
    template <typename T>
    void schedule(void (T::*method)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay, methodKey(method));
    }
    template <typename T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, method](float dt) { (self->*method)(dt); }, delay, methodKey(method));
    }
    template <typename T>
    void unschedule(void (T::*method)(float)) { unschedule(methodKey(method)); }
    template <typename T>
    bool isScheduled(void (T::*method)(float)) const { return isScheduled(methodKey(method)); }
    void unscheduleAllCallbacks();

    // Pauses or resumes the node's timers, actions and listeners, those started later included.
    // Entering the screen resumes, leaving pauses.
    void pause();
    void resume();
    bool isPaused() const { return paused_ || !running_; }

    // ---- Visiting ----
    virtual void visit(NodeVisitor& visitor, const AffineTransform& parentToWorld);
    // One line per node, indented by depth: class, tag, name, z, position, and "hidden" when hidden.
    std::string describeTree() const;
    virtual std::string describe() const;

protected:
    void sortChildrenIfNeeded() const;
    void markTransformDirty() { transformDirty_ = true; }
    void visitChildren(NodeVisitor& visitor, const AffineTransform& nodeToWorld, bool belowZero);

    template <typename M>
    static std::string methodKey(M method) {
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        std::string key = "method:";
        static const char* hex = "0123456789abcdef";
        for (char c : bytes) {
            key += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            key += hex[static_cast<unsigned char>(c) & 15];
        }
        return key;
    }

private:
    static inline uint64_t sceneGraphRevision_ = 0;

    bool canAdopt(const Node* child) const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void describeInto(std::string& out, int depth) const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenOrderDirty_ = false;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorPointForPosition_ = false;
    bool visible_ = true;
    bool flippedX_ = false, flippedY_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;
    bool paused_ = false;
    bool transitionFinished_ = false;
};

}  // namespace engine
