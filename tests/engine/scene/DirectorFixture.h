// A test fixture with a fresh Director and a running scene; helpers tick whole frames of 0.025 s.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

// Equal to the animation interval the Director has after a reset; 20 frames make 0.5 s.
inline constexpr float kFrame = 0.025f;

// The Director is a singleton, so without a reset on both sides the scenes, timers and actions of
// one test would carry over into the next. TearDown runs before the members of a derived fixture
// are destroyed, so nodes that die in that reset can still write to a journal kept there.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        // A frame of zero length does this without moving any time on. It still counts, so
        // getTotalFrames is 1 when the test body starts.
        director->tick(0);  // the scene enters
    }
    void TearDown() override {
        director->reset();
        engine::NotificationCenter::destroyInstance();
    }
    // Runs n separate frames, not one of n * dt, so timers, waiting scene changes and the pool
    // drain get their turn in each.
    void ticks(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->tick(dt);
    }

    engine::Director* director = nullptr;
    // Holds no reference and is not updated when a test replaces the running scene; use it only
    // while that first scene is alive.
    engine::Scene* scene = nullptr;
};

// A node that writes its lifecycle callbacks into a shared journal as "<name>.<callback>".
class JournalNode : public engine::Node {
public:
    // The journal is borrowed and must outlive the node, because the destructor still writes to
    // it.
    JournalNode(std::string label, std::vector<std::string>* journal) : label_(std::move(label)), journal_(journal) {}
    static JournalNode* create(const std::string& label, std::vector<std::string>* journal) {
        auto* node = new JournalNode(label, journal);
        node->autorelease();
        return node;
    }
    // The base call comes first and takes the children through the same callback, so a child is
    // noted before its parent.
    void onEnter() override { Node::onEnter(); note("enter"); }
    void onEnterTransitionDidFinish() override { Node::onEnterTransitionDidFinish(); note("enterDone"); }
    void onExitTransitionDidStart() override { Node::onExitTransitionDidStart(); note("exitStart"); }
    void onExit() override { Node::onExit(); note("exit"); }
    void cleanup() override { Node::cleanup(); note("cleanup"); }
    // Noted before Node's own destructor lets go of the children, so a parent's line comes before
    // its child's.
    ~JournalNode() override { note("destroyed"); }

private:
    void note(const char* what) { journal_->push_back(label_ + "." + what); }
    std::string label_;
    std::vector<std::string>* journal_;
};

// The same for scenes.
class JournalScene : public engine::Scene {
public:
    JournalScene(std::string label, std::vector<std::string>* journal) : label_(std::move(label)), journal_(journal) {}
    static JournalScene* create(const std::string& label, std::vector<std::string>* journal) {
        auto* scene = new JournalScene(label, journal);
        // The scene is built with new and not through Scene::create, so init has to be called
        // here.
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override { Scene::onEnter(); note("enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); note("enterDone"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); note("exitStart"); }
    void onExit() override { Scene::onExit(); note("exit"); }
    void cleanup() override { Scene::cleanup(); note("cleanup"); }
    ~JournalScene() override { note("destroyed"); }

private:
    void note(const char* what) { journal_->push_back(label_ + "." + what); }
    std::string label_;
    std::vector<std::string>* journal_;
};

}  // namespace enginetest
