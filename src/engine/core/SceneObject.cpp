/*
 * Keeps each object's place in the tree, its pose, its activity and its behaviours, and passes
 * changes on to the scene. Local pose values are the stored truth: setters write them and call
 * markPoseDirty(), and updateWorld() derives the world values at the next read. An object that is
 * up to date has up-to-date ancestors, and both marking and reading rely on that. Activity changes
 * are gathered over a subtree by refreshActivity() and then handed to the scene in one go.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"

#include <algorithm>

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // The slot is the index plus one, so slot 3 clears entry 2. The entry is blanked rather than
    // erased because other listed objects remember their own positions in the same list.
    if (movedSlot_) scene_->movedWatched_[movedSlot_ - 1] = nullptr;
    // Children first, then behaviours: a behaviour's destructor may still look at its object.
    children_.clear();
    behaviours_.clear();
}

bool SceneObject::hasLazyPart(const std::string& name) const {
    if (!lazy_) return false;
    for (const LazyParts::Part& p : lazy_->parts)
        if (p.json->is_object() && p.json->value("name", std::string()) == name) return true;
    return false;
}

bool SceneObject::makeLazyParts() {
    if (!lazy_) return true;
    std::string error = buildLazyParts(*this);
    if (error.empty()) return true;
    scene_->engine().log().error("Cannot make the parts of " + quote(path()) + ": " + error);
    return false;
}

LazyParts& LazyParts::of(SceneObject& o) {
    if (!o.lazy_) o.lazy_ = std::make_unique<LazyParts>();
    return *o.lazy_;
}

// Moving the pointer out leaves lazy_ null, so hasLazyParts() is false from here on and the caller
// owns what was waiting.
std::unique_ptr<LazyParts> LazyParts::take(SceneObject& o) {
    return std::move(o.lazy_);
}

// Rotates only the stretch between the old and new position, so the other children keep their
// order. With A, B, C, D, placing D at 1 gives A, D, B, C, and placing A at 2 gives B, C, A, D. An
// index past the end means the last place.
void LazyParts::place(SceneObject& parent, SceneObject& child, size_t index) {
    auto& list = parent.children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &child; });
    if (it == list.end()) return;
    const auto to = list.begin() + std::ptrdiff_t(std::min(index, list.size() - 1));
    if (to < it)
        std::rotate(to, it, it + 1);
    else if (to > it)
        std::rotate(it, it + 1, to + 1);
}

void SceneObject::setTag(std::string t) {
    tag_ = std::move(t);
    ++scene_->tagEpoch_;
}

// A number outside 0..31 is ignored and the old layer stays.
void SceneObject::setLayer(int layer) {
    if (layer >= 0 && layer < Settings::kLayers) layer_ = layer;
}

std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// --- activity ---

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // Before the scene runs only the flag is stored: no behaviour is told and activeInHierarchy_
    // stays as it is.
    if (!scene_->running()) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    std::vector<Behaviour*> starting, stopping;
    refreshActivity(parentActive, starting, stopping);
    scene_->applyActivity(starting, stopping);
}

// Works from the top down and lists the behaviours of each object whose activity changed, enabled
// or not, a parent's before its children's. Acting on the lists is left to the caller, so the
// whole subtree already holds its new state by then. A child that is itself switched off stays
// inactive when its parent turns on.
void SceneObject::refreshActivity(bool parentActive, std::vector<Behaviour*>& starting,
                                  std::vector<Behaviour*>& stopping) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (auto& b : behaviours_) {
            if (now)
                starting.push_back(b.get());
            else {
                stopping.push_back(b.get());
                b->stopAllRoutines(); // routines end with their object's activity
            }
        }
    }
    for (auto& c : children_)
        c->refreshActivity(now, starting, stopping);
}

// --- hierarchy ---

SceneObject* SceneObject::find(const std::string& path) const {
    // Goes down one name per round: "A/B" looks for A among the children, then for B among A's.
    // The first match wins, and children waiting to be destroyed are skipped, so a namesake after
    // them can be found.
    const SceneObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneObject* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

bool SceneObject::isDescendantOf(const SceneObject* other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

size_t SceneObject::siblingIndex() const {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    // Moving an object under itself or a descendant would close the tree into a loop, and walks up
    // parent_ would never end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;
    // The world pose must be read while the old parent is still in place. Reading it also brings
    // this object up to date, so markPoseDirty() below reaches the children instead of stopping
    // early.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    std::unique_ptr<SceneObject> self = scene_->detach(*this);
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_->roots_).push_back(std::move(self));
    if (keepWorldPose) {
        Quat pr = newParent ? newParent->rotation() : Quat(1, 0, 0, 0);
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
        localRotation_ = glm::normalize(glm::inverse(pr) * wr);
        // Divides out the new parent's scale per axis: a world scale of 6 under a parent of 2
        // becomes 3. Where the parent's scale is 0 the world value is taken, which avoids dividing
        // by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        localPosition_ = newParent ? newParent->inverseTransformPoint(wp) : wp;
    }
    markPoseDirty();
    if (scene_->running()) {
        std::vector<Behaviour*> starting, stopping;
        // The new parent may be inactive where the old one was not, or the reverse, so activity is
        // worked out again for the moved subtree. The scene's top counts as active.
        refreshActivity(newParent ? newParent->activeInHierarchy_ : true, starting, stopping);
        scene_->applyActivity(starting, stopping);
    }
}

// --- transform ---

void SceneObject::watchPose(Behaviour& watcher, int kind) {
    // Dropping an earlier entry first keeps one entry per behaviour, so watching again just
    // replaces the kind.
    unwatchPose(watcher);
    poseWatchers_.push_back({&watcher, kind});
}

void SceneObject::unwatchPose(Behaviour& watcher) {
    std::erase_if(poseWatchers_, [&](const PoseWatcher& w) { return w.behaviour == &watcher; });
}

void SceneObject::markPoseDirty() {
    ++poseVersion_;
    // A slot other than 0 means the object is already listed, so many moves give one entry. The
    // slot is the size after the push: the first entry gets 1, which leaves 0 free for "not
    // listed".
    if (!poseWatchers_.empty() && !movedSlot_) {
        scene_->movedWatched_.push_back(this);
        movedSlot_ = uint32_t(scene_->movedWatched_.size());
    }
    // World poses are brought up to date from the top down, so below an object that is out of date
    // everything is out of date and was told so already: a body written back each step does not
    // visit its whole subtree again when nothing read it since.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (auto& c : children_)
        c->markPoseDirty();
}

// Climbs to the nearest up-to-date ancestor, then computes back down, so each parent is current
// before its child uses it. Without rotation, a parent at x = 10 with scale 2 puts a child at
// local x = 1 at world x = 12. Though const, it writes the cached fields, so it must not run on
// several threads at once.
void SceneObject::updateWorld() const {
    if (!worldDirty_) return;
    if (!parent_) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        parent_->updateWorld();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
    }
    worldDirty_ = false;
}

void SceneObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markPoseDirty();
}
void SceneObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markPoseDirty();
}
void SceneObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markPoseDirty();
}

Vec3 SceneObject::position() const {
    updateWorld();
    return worldPosition_;
}
Quat SceneObject::rotation() const {
    updateWorld();
    return worldRotation_;
}
// The same arithmetic as updateWorld(), so the answers match position() and rotation() to the bit.
void SceneObject::worldWithoutCaching(Vec3& position, Quat& rotation, Vec3& scale) const {
    // An up-to-date object ends the climb; otherwise the answer is built in local variables and
    // nothing is stored.
    if (!worldDirty_) {
        position = worldPosition_, rotation = worldRotation_, scale = worldScale_;
    } else if (!parent_) {
        position = localPosition_, rotation = localRotation_, scale = localScale_;
    } else {
        Vec3 pp, ps;
        Quat pr;
        parent_->worldWithoutCaching(pp, pr, ps);
        rotation = glm::normalize(pr * localRotation_);
        scale = ps * localScale_;
        position = pp + pr * (ps * localPosition_);
    }
}

Vec3 SceneObject::positionWithoutCaching() const {
    Vec3 p, s;
    Quat r;
    worldWithoutCaching(p, r, s);
    return p;
}

Quat SceneObject::rotationWithoutCaching() const {
    if (!worldDirty_) return worldRotation_;
    if (!parent_) return localRotation_;
    return glm::normalize(parent_->rotationWithoutCaching() * localRotation_);
}

Vec3 SceneObject::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void SceneObject::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void SceneObject::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// One change, not two: every object below is told once (physics writes thousands of bodies a step).
void SceneObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markPoseDirty();
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    updateWorld();
    Vec3 v = glm::inverse(worldRotation_) * (world - worldPosition_);
    // An axis scaled to 0 cannot be undone, so its coordinate becomes 0 instead of infinity or
    // NaN.
    auto safe = [](float a, float s) { return s != 0 ? a / s : 0.0f; };
    return {safe(v.x, worldScale_.x), safe(v.y, worldScale_.y), safe(v.z, worldScale_.z)};
}

Mat4 SceneObject::localToWorld() const {
    updateWorld();
    // Scaling the columns of the rotation applies scale before rotation, in the same order as
    // transformPoint().
    Mat4 m = glm::mat4_cast(worldRotation_);
    m[0] *= worldScale_.x;
    m[1] *= worldScale_.y;
    m[2] *= worldScale_.z;
    m[3] = Vec4(worldPosition_, 1);
    return m;
}

// --- behaviours ---

Behaviour* SceneObject::addBehaviour(std::unique_ptr<Behaviour> b, const ClassInfo* info, uint32_t moments) {
    Behaviour* raw = b.get();
    raw->attach(this, info ? info->moments | moments : moments, info);
    behaviours_.push_back(std::move(b));
    // The epoch tells physics to look again at who hears touches; a behaviour that hears none (an
    // effect made at run time) changes nothing there.
    if (raw->moments() & (kTriggerEnter | kTriggerStay | kTriggerExit | kContactBegin | kContactStay))
        ++scene_->behaviourEpoch_;
    if (scene_->running() && activeInHierarchy_) {
        scene_->notifyCreated(*raw);
        // The state is read again after notifyCreated(): a behaviour that by now is disabled,
        // running or destroyed, or whose object is inactive, is not enabled here.
        if (raw->enabled_ && !raw->running_ && activeInHierarchy_ && !raw->destroyed_)
            scene_->notifyEnabled(*raw);
    }
    return raw;
}

Behaviour* SceneObject::getComponentByName(const std::string& typeName) const {
    // Matching goes through isA() on the class record, so a behaviour without a record is not
    // found this way, and an unknown type name gives nullptr.
    const ClassInfo* info = Registry::instance().find(typeName);
    if (!info) return nullptr;
    for (auto& b : behaviours_)
        if (b->classInfo() && b->classInfo()->isA(info) && !b->isBeingDestroyed()) return b.get();
    return nullptr;
}

int SceneObject::sendMessage(const std::string& name, const Value& arg) {
    // Snapshot: a receiver may add or remove behaviours.
    std::vector<Ref<Behaviour>> targets;
    targets.reserve(behaviours_.size());
    for (auto& b : behaviours_)
        targets.emplace_back(b.get());
    int received = 0;
    Log& log = scene_->engine().log();
    for (auto& ref : targets) {
        Behaviour* b = ref.get();
        if (!b || !b->classInfo()) continue;
        const OperationInfo* op = b->classInfo()->operation(name);
        if (!op) continue;
        // Counted before the call, so a receiver whose operation fails still counts. Its error is
        // logged and the remaining targets are still called.
        ++received;
        std::string err = op->call(*b, arg);
        if (!err.empty())
            log.error("SendMessage " + name + " on " + name_ + " (" + b->typeName() + "): " + err);
    }
    if (received == 0) log.error("SendMessage " + name + " has no receiver on " + name_ + "!");
    return received;
}

void SceneObject::destroy() {
    if (destroyPending_) return;
    scene_->queueDestroy(*this);
}

} // namespace eng
