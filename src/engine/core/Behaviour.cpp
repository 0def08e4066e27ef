/*
 * Connects a behaviour to its object, and through it to the scene and engine services. Changes of
 * state and destruction are handed to the scene, which is told only while it runs. The accessors
 * use object_ without a test, so attach must come first.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

Behaviour::~Behaviour() {
    --alive_;
}

void Behaviour::attach(SceneObject* obj, uint32_t moments, const ClassInfo* info) {
    object_ = obj;
    moments_ = moments;
    class_ = info;
}

Scene& Behaviour::scene() const {
    return object_->scene();
}
Engine& Behaviour::engine() const {
    return object_->scene().engine();
}
Log& Behaviour::log() const {
    return engine().log();
}
Random& Behaviour::random() const {
    return engine().random();
}
const Time& Behaviour::time() const {
    return engine().time();
}

const std::string& Behaviour::typeName() const {
    static const std::string unknown = "?";
    return class_ ? class_->name : unknown;
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Outside a running scene only the flag changes.
    if (!object_ || !object_->scene().running() || destroyed_) return;
    Scene& s = object_->scene();
    if (on && object_->activeInHierarchy()) {
        if (!created_) s.notifyCreated(*this);
        // Tested again because notifyCreated may run code that changes the flag, the running state
        // or the object's activity.
        if (enabled_ && !running_ && object_->activeInHierarchy()) s.notifyEnabled(*this);
    } else if (!on && running_) {
        s.notifyDisabled(*this);
    }
}

void Behaviour::startRoutine(Routine routine) {
    if (!object_ || destroyed_) return;
    scene().routines().start(*this, std::move(routine));
}

void Behaviour::stopAllRoutines() {
    // Raises a counter that routineEpoch() exposes; no routine is touched here.
    ++routineEpoch_;
}

void Behaviour::sendMessage(const std::string& name, const Value& arg) {
    object_->sendMessage(name, arg);
}

void Behaviour::destroy() {
    // Does nothing when destruction is already pending or no object is attached.
    if (destroyPending_ || !object_) return;
    object_->scene().queueDestroy(*this);
}

} // namespace eng
