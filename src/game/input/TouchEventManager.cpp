#include "game/input/TouchEventManager.h"

#include "engine/core/Engine.h"
#include "game/input/PointerRay.h"

#include <algorithm>

void TouchEventManager::describe(eng::ClassBuilder<TouchEventManager>& c) {
    // Before every tappable of the scene, so their registration finds this dispatcher.
    c.order(-1000);
    c.op("Init", &TouchEventManager::Init);
    c.property<int>(
        "OnPress", [](const TouchEventManager& m) { return int(m.pressCount()); }, nullptr, false,
        "number of registrations for presses");
    c.op("RegisterOnPress", &TouchEventManager::RegisterOnPress, {"pTouch"});
    c.op("RegisterOnRelease", &TouchEventManager::RegisterOnRelease, {"pTouch"});
    c.op("UnregisterOnPress", &TouchEventManager::UnregisterOnPress, {"pTouch"});
    c.op("UnregisterOnRelease", &TouchEventManager::UnregisterOnRelease, {"pTouch"});
    c.op("MouseDown", &TouchEventManager::MouseDown, {"checkUp"});
}
ENG_REGISTER(TouchEventManager)

void TouchEventManager::Init() {
    _instance = this;
    OnPress.emplace();
    OnRelease.emplace();
}

void TouchEventManager::onEnable() {
    // Only the first enabling initialises: later ones keep the lists and their registrations.
    if (!OnPress) Init();
}

void TouchEventManager::RegisterOnPress(Touchable* t) {
    if (OnPress) OnPress->emplace_back(t);
}

void TouchEventManager::RegisterOnRelease(Touchable* t) {
    if (OnRelease) OnRelease->emplace_back(t);
}

void TouchEventManager::unregister(std::optional<std::vector<eng::Ref<Touchable>>>& list,
                                   const Touchable* t) {
    if (!list) return;
    auto it =
        std::find_if(list->begin(), list->end(), [t](const eng::Ref<Touchable>& r) { return r.get() == t; });
    if (it != list->end()) list->erase(it);
}

void TouchEventManager::UnregisterOnPress(Touchable* t) {
    unregister(OnPress, t);
}
void TouchEventManager::UnregisterOnRelease(Touchable* t) {
    unregister(OnRelease, t);
}

bool TouchEventManager::listed(const std::optional<std::vector<eng::Ref<Touchable>>>& list,
                               const Touchable* t) {
    return list && std::any_of(list->begin(), list->end(),
                               [t](const eng::Ref<Touchable>& r) { return r.get() == t; });
}

bool TouchEventManager::isPressListed(const Touchable* t) const {
    return listed(OnPress, t);
}
bool TouchEventManager::isReleaseListed(const Touchable* t) const {
    return listed(OnRelease, t);
}

void TouchEventManager::onFrame() {
    const eng::Input& in = engine().input();
    // Tested one after the other: a press and a release in one frame are dispatched in that order.
    if (in.pointerPressed()) MouseDown(true);
    if (in.pointerReleased()) MouseDown(false);
}

void TouchEventManager::MouseDown(bool checkUp) {
    const eng::Input& in = engine().input();
    eng::Vec2 screen = checkUp ? in.pressPosition() : in.releasePosition();
    std::optional<PointerHit> hit = castPointerRay(*this, screen, kRayLength, eng::colors::cyan);
    if (!hit) return;
    eng::SceneObject* touched = hit->object;
    log().info("Hit " + touched->name());
    // The tappables of the touched object itself, enabled or not, in its order; membership is tested
    // at each call, since a touch may enable or disable others.
    std::vector<eng::Ref<Touchable>> targets;
    for (Touchable* t : touched->getComponents<Touchable>())
        targets.emplace_back(t);
    for (auto& ref : targets) {
        Touchable* t = ref.get();
        if (!t) continue;
        if (checkUp) {
            if (isPressListed(t)) t->OnTouch();
        } else if (isReleaseListed(t)) {
            t->OnRelease();
        }
    }
}
