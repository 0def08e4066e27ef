/*
 * Resolves a location string to a SpriteTarget and caches the hit in one entry per string. find()
 * searches again when the cached behaviour is gone or being destroyed, and a miss is not
 * remembered, so the next call looks again. firstMiss() shares the entry: its flag silences
 * repeats until a new search succeeds.
 */
#include "engine/anim/SpriteTargetFinder.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

namespace eng {

namespace {
Behaviour* targetOn(const SceneObject& o) {
    for (auto& b : o.behaviours())
        if (!b->isBeingDestroyed() && dynamic_cast<SpriteTarget*>(b.get())) return b.get();
    return nullptr;
}

Behaviour* targetBelow(const SceneObject& o) {
    if (Behaviour* b = targetOn(o)) return b;
    for (auto& c : o.children())
        if (Behaviour* b = targetBelow(*c)) return b;
    return nullptr;
}
} // namespace

SpriteTargetFinder::Entry& SpriteTargetFinder::entry(const std::string& where) {
    for (auto& e : entries_)
        if (e.where == where) return e;
    // The returned reference holds only until the next push_back, which may move the entries.
    entries_.push_back({where, {}, false});
    return entries_.back();
}

SpriteTarget* SpriteTargetFinder::find(SceneObject& root, const std::string& where) {
    Entry& e = entry(where);
    Behaviour* b = e.target.get();
    if (!b || b->isBeingDestroyed()) {
        if (where.empty())
            b = targetOn(root);
        else if (where == "children")
            b = targetBelow(root);
        else if (SceneObject* o = root.find(where))
            b = targetOn(*o);
        else
            b = nullptr;
        e.target = b;
        if (b) e.reported = false;
    }
    return b ? dynamic_cast<SpriteTarget*>(b) : nullptr;
}

bool SpriteTargetFinder::firstMiss(const std::string& where) {
    Entry& e = entry(where);
    if (e.reported) return false;
    e.reported = true;
    return true;
}

} // namespace eng
