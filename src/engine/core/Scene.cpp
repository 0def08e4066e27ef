/*
 * Owns the object tree of a level and drives its behaviours through their moments. A behaviour
 * that becomes active goes through applyActivity to created and enabled, which puts it in the
 * per-moment lists and queues its start; the frame phases then walk those lists, the routines and
 * the systems. Queued destroys wait for flushDestroys. The lists hold raw pointers and a behaviour
 * stores its own index in them, so it has to be unscheduled before it is freed.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/core/Registry.h"

#include <algorithm>

namespace eng {

// Built on first use, so code that registers a factory during static initialisation finds it ready
// whatever the order of the source files.
std::vector<std::pair<int, SystemFactory>>& systemFactories() {
    static std::vector<std::pair<int, SystemFactory>> f;
    return f;
}

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), routines_(engine.time()) {
    // Sorts a copy, leaving the registered list alone; factories of equal order keep their
    // registration order. A factory may return null, and then the scene goes without that system.
    auto factories = systemFactories();
    std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, make] : factories)
        if (auto s = make(*this)) addSystem(std::move(s));
}

Scene::~Scene() {
    tearingDown_ = true;
    // Disabled and destroyed moments for everything that ran, in scene order.
    if (running_) {
        // Two passes, so that onDisable is sent through the whole scene before the first
        // onDestroy.
        std::vector<SceneObject*> all;
        forEachObject([&](SceneObject& o) { all.push_back(&o); });
        for (SceneObject* o : all)
            for (auto& b : o->behaviours_)
                if (b->running_) notifyDisabled(*b);
        for (SceneObject* o : all)
            for (auto& b : o->behaviours_)
                if (b->created_ && !b->destroyed_) {
                    b->destroyed_ = true;
                    b->onDestroy();
                }
    }
    running_ = false;
    // Objects go before the systems, so their destructors still find the systems in place;
    // systemCache_ points at those systems and is emptied before they are freed.
    roots_.clear();
    systemCache_.clear();
    systems_.clear();
}

// --- objects ---

SceneObject* Scene::createObject(const std::string& name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, name));
    SceneObject* raw = obj.get();
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    // Before begin the flag is left alone, since refreshActivity works out activity for the whole
    // tree there.
    if (running_) raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
    return raw;
}

SceneObject* Scene::find(const std::string& path) const {
    if (path.empty()) return nullptr;
    // "A/B/C" splits into "A" and "B/C". Names need not be unique: if the first root called A has
    // no B/C below it, the next root called A is tried.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroyPending_) continue;
        if (slash == std::string::npos) return r.get();
        if (SceneObject* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

SceneObject* Scene::findWithTag(const std::string& tag, bool includeInactive) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& o) {
        if (!found && o.tag() == tag && (includeInactive || o.activeInHierarchy()) && !o.destroyPending_)
            found = &o;
    });
    return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag, bool includeInactive) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.tag() == tag && (includeInactive || o.activeInHierarchy()) && !o.destroyPending_)
            out.push_back(&o);
    });
    return out;
}

void Scene::takeMovedWatched(std::vector<SceneObject*>& out) {
    out.clear();
    out.swap(movedWatched_);
    // movedSlot_ is the list index plus one and 0 means not listed, so it has to be cleared once
    // the list is handed over. Null entries were left by destroyed objects.
    for (SceneObject*& o : out)
        if (o) o->movedSlot_ = 0;
    std::erase(out, nullptr);
}

size_t Scene::objectCount() const {
    size_t n = 0;
    forEachObject([&](SceneObject&) { ++n; });
    return n;
}

SceneObject* Scene::instantiate(const Template& tpl, SceneObject* parent, const Vec3& position,
                                const Quat& rotation) {
    std::string error;
    SceneObject* root = buildTemplate(*this, tpl, parent, error);
    if (!root) {
        engine_.log().error("Cannot instantiate template " + tpl.name + ": " + error);
        return nullptr;
    }
    // The template's activity was applied at the end of the build; place it without re-running moments.
    root->setPositionAndRotation(position, rotation);
    return root;
}

// Passes ownership from the parent's list, or the roots, to the caller; letting the result go
// frees the object and everything below it. Null if the list doesn't hold it.
std::unique_ptr<SceneObject> Scene::detach(SceneObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &o) {
            std::unique_ptr<SceneObject> p = std::move(*it);
            list.erase(it);
            return p;
        }
    return nullptr;
}

void Scene::discard(SceneObject& o) {
    ++behaviourEpoch_;
    std::vector<SceneObject*> all;
    auto collect = [&](auto&& self, SceneObject& x) -> void {
        all.push_back(&x);
        for (auto& c : x.children_)
            self(self, *c);
    };
    collect(collect, o);
    // The per-moment lists must forget the subtree before detach, whose unused result frees it on
    // the spot.
    for (SceneObject* x : all)
        for (auto& b : x->behaviours_)
            unschedule(*b);
    detach(o);
}

// --- lifecycle ---

void Scene::begin() {
    if (running_) return;
    running_ = true;
    engine_.time().sceneStartTime = engine_.time().gameTime;
    // Activity first, then created/enabled in class execution order, then scene order.
    std::vector<Behaviour*> order;
    std::vector<Behaviour*> unused;
    for (auto& r : roots_)
        r->refreshActivity(true, order, unused);
    // Stable, so behaviours of equal order stay in scene order: 5, 0, -1, 0 becomes -1, 0, 0, 5
    // with the two zeros as they stood. A behaviour without a class counts as 0.
    std::stable_sort(order.begin(), order.end(), [](Behaviour* a, Behaviour* b) {
        int oa = a->class_ ? a->class_->executionOrder : 0, ob = b->class_ ? b->class_->executionOrder : 0;
        return oa < ob;
    });
    applyActivity(order, {});
}

void Scene::applyActivity(const std::vector<Behaviour*>& starting, const std::vector<Behaviour*>& stopping) {
    // Refs, since a moment may destroy or change the others.
    std::vector<Ref<Behaviour>> stop(stopping.begin(), stopping.end()),
        start(starting.begin(), starting.end());
    for (auto& r : stop) {
        Behaviour* b = r.get();
        if (b && b->running_ && !(b->enabled_ && b->object_->activeInHierarchy_)) notifyDisabled(*b);
    }
    for (auto& r : start) {
        Behaviour* b = r.get();
        if (!b || b->destroyed_ || !b->object_->activeInHierarchy_) continue;
        // A disabled behaviour on an active object is still created; onCreate may change its
        // state, hence the fresh test before enabling.
        if (!b->created_) notifyCreated(*b);
        if (b->enabled_ && !b->running_ && b->object_->activeInHierarchy_ && !b->destroyed_)
            notifyEnabled(*b);
    }
}

void Scene::notifyCreated(Behaviour& b) {
    // Set before the call, so activity changes made inside onCreate don't create it twice.
    b.created_ = true;
    b.onCreate();
}

void Scene::notifyEnabled(Behaviour& b) {
    b.running_ = true;
    schedule(b);
    if (!b.started_) queueStart(b);
    b.onEnable();
}

void Scene::notifyDisabled(Behaviour& b) {
    b.running_ = false;
    unschedule(b);
    b.onDisable();
}

void Scene::queueStart(Behaviour& b) {
    if (b.startQueued_) return;
    b.startQueued_ = true;
    pendingStarts_.emplace_back(&b);
}

void Scene::runPendingStarts() {
    // Starts may enable more behaviours; those start in this pass too.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour* b = pendingStarts_[i].get();
        if (!b) continue;
        // Cleared even if the start is skipped below: a behaviour disabled meanwhile is queued
        // again by its next notifyEnabled.
        b->startQueued_ = false;
        if (b->running_ && !b->started_ && !b->destroyed_) {
            b->started_ = true;
            b->onStart();
        }
    }
    pendingStarts_.clear();
}

// --- per-moment lists ---

int Scene::listOf(Moment m) {
    // The indices match kLists in schedule and the numbers passed to runList. Moments without a
    // list give -1, which scheduledCount turns into 0.
    switch (m) {
    case kFrameStep:
        return 0;
    case kLateStep:
        return 1;
    case kPhysicsStep:
        return 2;
    default:
        return -1;
    }
}

void Scene::schedule(Behaviour& b) {
    static constexpr Moment kLists[3] = {kFrameStep, kLateStep, kPhysicsStep};
    for (int k = 0; k < 3; ++k) {
        if (!b.defines(kLists[k]) || b.listIndex_[k] >= 0) continue;
        b.listIndex_[k] = int32_t(lists_[k].items.size());
        lists_[k].items.push_back(&b);
    }
}

void Scene::unschedule(Behaviour& b) {
    for (int k = 0; k < 3; ++k) {
        int32_t i = b.listIndex_[k];
        if (i < 0) continue;
        // A hole instead of an erase, so the indices kept by other behaviours and by a running
        // runList stay right.
        lists_[k].items[size_t(i)] = nullptr;
        lists_[k].holes++;
        b.listIndex_[k] = -1;
    }
}

// Closes the holes in order and rewrites the stored indices: A, null, B, null, C becomes A, B, C
// at 0, 1, 2.
void Scene::compact(int k) {
    auto& items = lists_[k].items;
    size_t w = 0;
    for (size_t r = 0; r < items.size(); ++r) {
        if (!items[r]) continue;
        items[r]->listIndex_[k] = int32_t(w);
        items[w++] = items[r];
    }
    items.resize(w);
    lists_[k].holes = 0;
}

template <class F> void Scene::runList(int k, F&& call) {
    // Behaviours added during the pass wait for the next one; removed ones leave a hole. Nothing steps
    // before it has started.
    const size_t n = lists_[k].items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = lists_[k].items[i];
        if (b && b->started_) call(b);
    }
    // Compacting waits for the end of the pass, as shifting items under the loop would make it
    // skip some.
    if (lists_[k].holes) compact(k);
}

size_t Scene::scheduledCount(Moment m) const {
    int k = listOf(m);
    if (k < 0) return 0;
    return lists_[k].items.size() - lists_[k].holes;
}

// --- frame phases ---

void Scene::physicsStep(float dt) {
    runList(2, [](Behaviour* b) { b->onPhysicsStep(); });
    routines_.runPhysics();
    for (auto& s : systems_)
        s->physicsStep(*this, dt);
}

void Scene::frameSteps() {
    // runList passes over behaviours that haven't started, so starts come first; otherwise a newly
    // enabled one would miss this frame's step.
    runPendingStarts();
    runList(0, [](Behaviour* b) { b->onFrame(); });
    routines_.runFrame();
}

void Scene::afterFrameSteps(float dt) {
    for (auto& s : systems_)
        s->afterFrameSteps(*this, dt);
}

void Scene::lateSteps() {
    runList(1, [](Behaviour* b) { b->onLateFrame(); });
    for (auto& s : systems_)
        s->afterLateSteps(*this);
}

void Scene::draw() {
    for (auto& s : systems_)
        s->draw(*this);
}

size_t Scene::nextSystemSlot() {
    static size_t next = 0;
    return next++;
}

void Scene::addSystem(std::unique_ptr<SceneSystem> s) {
    // system<T>() remembers the first match in system order, and the new system may sort ahead of
    // it.
    systemCache_.clear();
    systems_.push_back(std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return a->order() < b->order(); });
}

// --- destruction ---

void Scene::queueDestroy(SceneObject& o) {
    // Marked at once, so find and the tag searches pass over it while it waits for flushDestroys.
    o.destroyPending_ = true;
    pendingObjectDestroys_.emplace_back(&o);
}

void Scene::queueDestroy(Behaviour& b) {
    b.destroyPending_ = true;
    pendingBehaviourDestroys_.emplace_back(&b);
}

void Scene::flushDestroys() {
    // Destroyed moments may destroy more; loop until nothing is pending.
    while (!pendingObjectDestroys_.empty() || !pendingBehaviourDestroys_.empty()) {
        // Moved out first, since onDestroy may queue more and would grow the vector being walked.
        // A Ref that comes back null belongs to something already gone, for instance destroyed
        // along with its parent.
        auto behaviours = std::move(pendingBehaviourDestroys_);
        pendingBehaviourDestroys_.clear();
        for (auto& r : behaviours)
            if (Behaviour* b = r.get()) destroyBehaviourNow(*b);
        auto objects = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& r : objects)
            if (SceneObject* o = r.get()) destroyNow(*o);
    }
}

// Disables, stops routines, sends onDestroy, then frees. onDestroy goes only to a behaviour that
// had onCreate, and destroyed_ is set before the call so that it can't run twice.
void Scene::destroyBehaviourNow(Behaviour& b) {
    ++behaviourEpoch_;
    if (b.running_) notifyDisabled(b);
    b.stopAllRoutines();
    if (b.created_ && !b.destroyed_) {
        b.destroyed_ = true;
        b.onDestroy();
    }
    b.destroyed_ = true;
    unschedule(b);
    auto& list = b.object_->behaviours_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &b) {
            list.erase(it);
            break;
        }
}

void Scene::destroyNow(SceneObject& o) {
    ++behaviourEpoch_;
    std::vector<Ref<SceneObject>> all;
    auto collect = [&](auto&& self, SceneObject& x) -> void {
        all.emplace_back(&x);
        for (auto& c : x.children_)
            self(self, *c);
    };
    collect(collect, o);
    // Disabled first for the whole subtree, then destroyed.
    for (auto& r : all)
        if (SceneObject* x = r.get()) {
            x->destroyPending_ = true;
            for (auto& b : x->behaviours_) {
                if (b->running_) notifyDisabled(*b);
                b->stopAllRoutines();
            }
            // Cleared before the second pass, so onDestroy finds the objects of the subtree
            // already marked inactive.
            x->activeInHierarchy_ = false;
            x->destroyed_ = true;
        }
    for (auto& r : all)
        if (SceneObject* x = r.get())
            for (auto& b : x->behaviours_) {
                if (b->created_ && !b->destroyed_) {
                    b->destroyed_ = true;
                    b->onDestroy();
                }
                b->destroyed_ = true;
                unschedule(*b);
            }
    // The subtree's root was collected first; dropping what detach returns frees it with
    // everything below.
    if (SceneObject* still = all.front().get()) detach(*still);
}

} // namespace eng
