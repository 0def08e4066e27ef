#pragma once
// The scene's touch dispatcher. Every frame it polls the primary pointer; on a press (and on a
// release) it casts a ray of 100 units from the main camera through the pointer and calls the touch
// operation of the registered tappable behaviours on the object hit. One per scene; it initialises
// before any tappable of its scene is enabled (its class runs first at scene load).
//
// Operations: Init, RegisterOnPress, RegisterOnRelease, UnregisterOnPress, UnregisterOnRelease, MouseDown

#include "engine/core/Registry.h"
#include "game/input/Touchable.h"

#include <optional>
#include <vector>

class TouchEventManager : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<TouchEventManager>& c);

    // The dispatcher that initialised last (process-wide), or nullptr.
    static TouchEventManager* instance() { return _instance.get(); }

    // Makes this dispatcher the current one and creates the empty lists.
    void Init();
    // Appends without checking: a behaviour may be listed more than once.
    void RegisterOnPress(Touchable* t);
    void RegisterOnRelease(Touchable* t);
    // Removes the first occurrence; nothing happens when it is not listed.
    void UnregisterOnPress(Touchable* t);
    void UnregisterOnRelease(Touchable* t);
    // Casts the pointer ray and dispatches: true for a press, false for a release.
    void MouseDown(bool checkUp);

    bool isPressListed(const Touchable* t) const;
    bool isReleaseListed(const Touchable* t) const;
    size_t pressCount() const { return OnPress ? OnPress->size() : 0; }

    void onEnable() override;
    void onFrame() override;

    // Reach of the dispatch ray, world units.
    static constexpr float kRayLength = 100;

private:
    static bool listed(const std::optional<std::vector<eng::Ref<Touchable>>>& list, const Touchable* t);
    static void unregister(std::optional<std::vector<eng::Ref<Touchable>>>& list, const Touchable* t);

    static inline eng::Ref<TouchEventManager> _instance;
    // Created by Init(); empty optional until then.
    std::optional<std::vector<eng::Ref<Touchable>>> OnPress;
    std::optional<std::vector<eng::Ref<Touchable>>> OnRelease;
};
