#pragma once
// A scene: the objects of one level, the per-moment schedules, the routines and the systems
// (physics, navigation, drawing) that plug into the frame.
//
// One frame (Engine::frame runs it):
//   1. physics steps at the fixed step, zero or more: behaviours' physics step -> routines waiting for
//      a physics step -> systems simulate and report triggers and contacts
//   2. input is read
//   3. pending starts, frame steps, routines waiting for a frame, seconds or a condition
//   4. systems advance after the frame steps (navigation agents)
//   5. late steps, then systems after them (billboards)
//   6. systems draw
//   7. deferred destroys (then the engine performs a pending scene load)

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

class Engine;
struct Template;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The file it came from ("" for scenes made in code).
    const std::string& file() const { return file_; }
    void setFile(std::string f) { file_ = std::move(f); }
    Engine& engine() const { return engine_; }

    // --- objects ---
    // Creates an object at the top (or under `parent`). In a running scene its behaviours run at once.
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // "A/B/C" from the top; nullptr when missing.
    SceneObject* find(const std::string& path) const;
    // First object (depth-first, in order) with this tag, active ones only unless includeInactive.
    SceneObject* findWithTag(const std::string& tag, bool includeInactive = false) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag, bool includeInactive = false) const;
    // Visits every object depth-first in order.
    template <class F> void forEachObject(F&& f) const;
    size_t objectCount() const;

    // Instantiates a template under `parent` (nullptr: top) at a world pose. Logs an error and returns
    // nullptr when the template cannot be built.
    SceneObject* instantiate(const Template& tpl, SceneObject* parent, const Vec3& position,
                             const Quat& rotation);

    // Removes an object that never ran (a failed build) at once, without moments.
    void discard(SceneObject& o);

    // --- lifecycle ---
    // Runs created and enabled for every active behaviour, ordered by class execution order, then by
    // position in the scene. Called once, after loading.
    void begin();
    bool running() const { return running_; }

    // The frame phases; Engine::frame calls them in order.
    void runPendingStarts();
    void physicsStep(float dt);
    void frameSteps();
    void afterFrameSteps(float dt);
    void lateSteps();
    void draw();
    void flushDestroys();

    RoutineScheduler& routines() { return routines_; }

    // --- systems ---
    void addSystem(std::unique_ptr<SceneSystem> s);
    template <class T> T* system() const;
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

    // Counters for tests and benchmarks.
    size_t scheduledCount(Moment m) const;

    // The watched objects (SceneObject::watchPose) whose pose changed since the last call, each once,
    // destroyed ones left out; the list starts again empty. One system may take them: physics does.
    void takeMovedWatched(std::vector<SceneObject*>& out);
    // The same, but the objects `keep` answers true for stay listed, and the first `from` listed are not
    // looked at (they stay too; a caller that kept them before says how many). Returns how many stay.
    template <class Keep> size_t takeMovedWatched(std::vector<SceneObject*>& out, size_t from, Keep&& keep);
    // Bumped whenever a behaviour is removed from any object, or one that hears trigger or contact
    // moments is added (caches of who hears touches stay valid while it stands still).
    uint64_t behaviourEpoch() const { return behaviourEpoch_; }
    // Bumped whenever any object's tag changes (caches of "the object tagged X" compare it).
    uint64_t tagEpoch() const { return tagEpoch_; }

    // What the level file got away with but a designer should hear about, one line each with file,
    // object, component and field (a reference path that could mean two objects of one name).
    std::vector<std::string> loadNotes;

private:
    friend class SceneObject;
    friend class Behaviour;

    struct MomentList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
    };
    static int listOf(Moment m);
    void schedule(Behaviour& b);
    void unschedule(Behaviour& b);
    void compact(int list);
    template <class F> void runList(int list, F&& call);

    void queueStart(Behaviour& b);
    void queueDestroy(SceneObject& o);
    void queueDestroy(Behaviour& b);
    void destroyNow(SceneObject& o);
    void destroyBehaviourNow(Behaviour& b);
    void notifyCreated(Behaviour& b);
    void notifyEnabled(Behaviour& b);
    void notifyDisabled(Behaviour& b);
    // Calls created/enabled/disabled for behaviours whose running state changed.
    void applyActivity(const std::vector<Behaviour*>& starting, const std::vector<Behaviour*>& stopping);
    std::unique_ptr<SceneObject> detach(SceneObject& o);

    Engine& engine_;
    std::string name_;
    std::string file_;
    // Before the objects: they null their entries as they go.
    std::vector<SceneObject*> movedWatched_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    MomentList lists_[3];
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<SceneObject>> pendingObjectDestroys_;
    std::vector<Ref<Behaviour>> pendingBehaviourDestroys_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    bool running_ = false;
    bool tearingDown_ = false;
    uint64_t behaviourEpoch_ = 0;
    uint64_t tagEpoch_ = 0;
    // system<T>() answers by type slot, remembered once found; cleared when a system is added.
    static size_t nextSystemSlot();
    mutable std::vector<SceneSystem*> systemCache_;
};

template <class F> void Scene::forEachObject(F&& f) const {
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        f(*o);
        auto& ch = o->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(it->get());
    }
}

template <class Keep>
size_t Scene::takeMovedWatched(std::vector<SceneObject*>& out, size_t from, Keep&& keep) {
    out.clear();
    size_t kept = std::min(from, movedWatched_.size());
    for (size_t i = kept; i < movedWatched_.size(); ++i) {
        SceneObject* o = movedWatched_[i];
        if (!o) continue; // destroyed since
        if (keep(*o)) {
            movedWatched_[kept] = o;
            o->movedSlot_ = uint32_t(++kept);
        } else {
            o->movedSlot_ = 0;
            out.push_back(o);
        }
    }
    movedWatched_.resize(kept);
    return kept;
}

// Looked up once per type and remembered: behaviours ask for their systems many times a frame.
template <class T> T* Scene::system() const {
    static const size_t slot = nextSystemSlot();
    if (slot >= systemCache_.size()) systemCache_.resize(slot + 1, nullptr);
    if (!systemCache_[slot]) // a system the scene lacks is searched for again: a rare question
        for (auto& s : systems_)
            if (dynamic_cast<T*>(s.get())) {
                systemCache_[slot] = s.get();
                break;
            }
    return static_cast<T*>(systemCache_[slot]);
}

} // namespace eng
