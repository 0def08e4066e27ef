#pragma once
// A scene object: name, tag, layer, activity, a transform in a hierarchy, and its behaviours.
//
// The scene owns its root objects; every object owns its children and its behaviours. Everything else
// refers to objects through `Ref<SceneObject>`, which reads as empty once the object is destroyed.
// World position, rotation and scale derive from the parent chain and are cached until something changes.

#include "engine/core/Behaviour.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;
struct ClassInfo;
struct LazyParts;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    // --- identity ---
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    bool isStatic() const { return static_; }
    void setStatic(bool s) { static_ = s; }
    // "Parent/Child" from the scene's top.
    std::string path() const;
    Scene& scene() const { return *scene_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return children_[i].get(); }
    // A direct child by name, or a path "A/B/C" below this object.
    SceneObject* find(const std::string& path) const;
    // Moves this object under `parent` (nullptr: to the scene's top). With keepWorldPose the world
    // position, rotation and scale stay as they were; otherwise the local values stay.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject* other) const;
    size_t siblingIndex() const;

    // --- parts made on first need ---
    // A template may mark children "lazy": they are left unbuilt (so a flock does not carry a
    // thousand idle effect subtrees) and references to them read as empty until the owner asks for
    // them. Making them builds them as the template says, in their place among the children, and
    // fills in the references that pointed into them.
    bool hasLazyParts() const { return lazy_ != nullptr; }
    // The name of an unbuilt child called `name`, or false.
    bool hasLazyPart(const std::string& name) const;
    // Builds every unbuilt child now (nothing when there is none); false if a build failed (logged).
    bool makeLazyParts();

    // --- transform ---
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(quatFromEuler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    // Product of the scales up the chain (ignores shear from rotated non-uniform parents).
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& deg) { setRotation(quatFromEuler(deg)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    // The world position and rotation exactly as position() and rotation() give them, worked out without
    // bringing the cached pose up to date: several threads may ask at once while nothing moves.
    Vec3 positionWithoutCaching() const;
    Quat rotationWithoutCaching() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Mat4 localToWorld() const;
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Bumped whenever this object's world pose changes; systems compare it to spot moves by game code.
    // Moves of ancestors made while this pose has not been read since the last one count once.
    uint32_t poseVersion() const { return poseVersion_; }
    // A system that holds many objects (physics) watches them through their behaviours: the scene lists
    // a watched object when its pose changes, so the system visits the few that moved instead of all it
    // holds. `kind` is the system's own tag, so it needs no type tests to tell its watchers apart.
    // Watchers read the pose when they start watching and when they act on a listing: below an object
    // whose pose nobody read since its last change, further changes are not told again.
    struct PoseWatcher {
        Behaviour* behaviour;
        int kind;
    };
    void watchPose(Behaviour& watcher, int kind);
    void unwatchPose(Behaviour& watcher);
    const std::vector<PoseWatcher>& poseWatchers() const { return poseWatchers_; }

    // --- behaviours ---
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // Adds a behaviour; on an active object it is created and enabled at once and started before
    // its next frame step.
    template <class T, class... Args> T* addComponent(Args&&... args);
    // Adds an already-made behaviour of a registered class (used by the level loader).
    Behaviour* addBehaviour(std::unique_ptr<Behaviour> b, const ClassInfo* info, uint32_t moments);

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInParent() const;   // this object first, then up the chain
    template <class T> T* getComponentInChildren() const; // this object first, then depth-first
    template <class T> void getComponentsInChildren(std::vector<T*>& out) const;
    Behaviour* getComponentByName(const std::string& typeName) const;

    // By-name message to every behaviour of this object that has the operation (enabled or not).
    // Logs an error naming the message and the object when nothing receives it.
    // Returns the number of receivers.
    int sendMessage(const std::string& name, const Value& arg = {});

    // Deferred to the end of the frame.
    void destroy();
    bool isBeingDestroyed() const { return destroyPending_; }

private:
    friend class Scene;
    friend class Behaviour;
    friend struct LazyParts;
    SceneObject(Scene& scene, std::string name);

    void markPoseDirty();
    void updateWorld() const;
    // updateWorld()'s answer, left uncached.
    void worldWithoutCaching(Vec3& position, Quat& rotation, Vec3& scale) const;
    void refreshActivity(bool parentActive, std::vector<Behaviour*>& started,
                         std::vector<Behaviour*>& stopped);

    // What marking and reading poses touch comes first, so a move visits few cache lines per object
    // (physics writes back thousands of bodies a step, each with its subtree).
    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<PoseWatcher> poseWatchers_;
    std::unique_ptr<LazyParts> lazy_; // unbuilt children and the references waiting for them
    uint32_t poseVersion_ = 0;
    uint32_t movedSlot_ = 0; // 1 + its index in the scene's list of moved watched objects; 0: not listed
    mutable bool worldDirty_ = true;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Vec3 worldPosition_{0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};

    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool static_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

// --- templates ---

template <class T, class... Args> T* SceneObject::addComponent(Args&&... args) {
    auto b = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = b.get();
    addBehaviour(std::move(b), ClassTable<T>::info, momentsOf<T>());
    return raw;
}

template <class T> T* SceneObject::getComponent() const {
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->isBeingDestroyed()) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->isBeingDestroyed()) out.push_back(t);
    return out;
}

template <class T> T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <class T> T* SceneObject::getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (auto& c : children_)
        if (T* t = c->getComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T> void SceneObject::getComponentsInChildren(std::vector<T*>& out) const {
    for (auto& b : behaviours_)
        if (auto* t = dynamic_cast<T*>(b.get()); t && !b->isBeingDestroyed()) out.push_back(t);
    for (auto& c : children_)
        c->getComponentsInChildren(out);
}

} // namespace eng
