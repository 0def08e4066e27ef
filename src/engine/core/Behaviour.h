#pragma once
// A behaviour: a component on a scene object that the engine calls at fixed moments.
//
// Moments, in the order the engine calls them for one behaviour:
//   onCreate      once, when its object is first active in the hierarchy
//   onEnable      whenever its own flag and its object's activity both become true
//   onStart       once, before its first frame step (or physics step)
//   onPhysicsStep every fixed physics step (0.02 s of game time)
//   onTriggerEnter / onTriggerStay / onTriggerExit, onContactBegin / onContactStay  after a physics step
//   onFrame       every frame
//   onLateFrame   every frame, after all frame steps and navigation
//   onDebugOverlay while the development view is open
//   onDisable     whenever either flag becomes false (and before destruction)
//   onDestroy     once, when destroyed (only if onCreate ran)
// Overrides must be public so the engine can see which moments a class defines.
//
// Engine components (colliders, bodies, agents, renderers …) are behaviours too: they share the
// lifecycle and the registry, and they appear in the state dump beside the game's behaviours.

#include "engine/core/Math.h"
#include "engine/core/Moments.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

#include <atomic>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class SceneObject;
class Scene;
class Engine;
class Log;
class Random;
struct Time;
class Collider;
struct ClassInfo;

// What a contact callback reports, valid during the callback only.
struct Contact {
    Collider* collider = nullptr;      // our collider that touches
    Collider* otherCollider = nullptr; // the other side's collider
    SceneObject* other = nullptr;      // the other side's body object (or collider object)
    Vec3 relativeVelocity{0};          // other's velocity relative to ours
    Vec3 point{0};
    Vec3 normal{0};
};

class Behaviour : public Object {
public:
    Behaviour() { ++alive_; }
    ~Behaviour() override;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    // Behaviours alive in the process, for leak checks.
    static long alive() { return alive_; }

    // --- moments (see the table above) ---
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onDebugOverlay() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // --- state ---
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True while the behaviour runs: its flag is set and its object is active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }
    bool hasStarted() const { return started_; }
    bool isBeingDestroyed() const { return destroyPending_; }
    uint32_t moments() const { return moments_; }
    bool defines(Moment m) const { return (moments_ & m) != 0; }

    // --- where it lives ---
    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;
    Log& log() const;
    Random& random() const;
    const Time& time() const;

    // Registered class, or nullptr for classes the registry does not know (test-local ones).
    const ClassInfo* classInfo() const { return class_; }
    // Registered name, or "?" when unregistered.
    const std::string& typeName() const;

    // --- delayed routines: owned by this behaviour; they stop when its object is deactivated or
    // destroyed (disabling the behaviour alone does not stop them). Runs until its first wait at once.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    uint32_t routineEpoch() const { return routineEpoch_; }

    // Sends a by-name message to every behaviour of this behaviour's object.
    void sendMessage(const std::string& name, const Value& arg = {});

    // Removes this behaviour from its object at the end of the frame.
    void destroy();

private:
    static inline std::atomic<long> alive_{0};
    friend class SceneObject;
    friend class Scene;
    friend class Registry;

    void attach(SceneObject* obj, uint32_t moments, const ClassInfo* info);
    void applyRunning(bool run); // from the object's activity and own flag

    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    uint32_t moments_ = 0;
    uint32_t routineEpoch_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    // Positions in the scene's per-moment lists (-1 when not listed).
    int32_t listIndex_[3] = {-1, -1, -1};
};

// A member function declared by T itself (or by a class between T and Behaviour) has a type whose class
// is not Behaviour; an inherited default keeps Behaviour's type.
#define ENG_DEFINES_MOMENT(T, fn) (!std::is_same_v<decltype(&T::fn), decltype(&::eng::Behaviour::fn)>)

template <class T> constexpr uint32_t momentsOf() {
    uint32_t m = 0;
    if constexpr (ENG_DEFINES_MOMENT(T, onFrame)) m |= kFrameStep;
    if constexpr (ENG_DEFINES_MOMENT(T, onLateFrame)) m |= kLateStep;
    if constexpr (ENG_DEFINES_MOMENT(T, onPhysicsStep)) m |= kPhysicsStep;
    if constexpr (ENG_DEFINES_MOMENT(T, onTriggerEnter)) m |= kTriggerEnter;
    if constexpr (ENG_DEFINES_MOMENT(T, onTriggerStay)) m |= kTriggerStay;
    if constexpr (ENG_DEFINES_MOMENT(T, onTriggerExit)) m |= kTriggerExit;
    if constexpr (ENG_DEFINES_MOMENT(T, onContactBegin)) m |= kContactBegin;
    if constexpr (ENG_DEFINES_MOMENT(T, onContactStay)) m |= kContactStay;
    if constexpr (ENG_DEFINES_MOMENT(T, onDebugOverlay)) m |= kDebugOverlay;
    return m;
}

} // namespace eng
