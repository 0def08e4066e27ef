/*
 * Relays touches and releases to the tappable behaviours on other objects. Since a target may
 * itself relay, loops are stopped twice: cycle() searches the target graph for validation, and
 * forwarding_ marks a relay in progress, so that one coming back while playing ends there.
 */
#include "game/toys/TouchRemoteNotification.h"

#include "engine/core/Log.h"

#include <functional>
#include <set>

void TouchRemoteNotification::describe(eng::ClassBuilder<TouchRemoteNotification>& c) {
    c.base<Touchable>();
    c.field("_targets", &TouchRemoteNotification::_targets, "objects whose tappables get the tap");
    c.validate([](const TouchRemoteNotification& t) -> std::string {
        std::string loop = t.cycle();
        if (loop.empty()) return {};
        return "\"_targets\": the taps would be forwarded round for ever: " + loop +
               " (a forwarder's targets must not lead back to it)";
    });
}
ENG_REGISTER(TouchRemoteNotification)

std::string TouchRemoteNotification::cycle() const {
    // Depth-first over the forwarders reachable from this one; the path is kept to name the loop.
    std::vector<const TouchRemoteNotification*> path{this};
    std::set<const TouchRemoteNotification*> seen;
    std::function<bool(const TouchRemoteNotification&)> visit = [&](const TouchRemoteNotification& from) {
        for (auto& ref : from._targets) {
            eng::SceneObject* o = ref.get();
            if (!o) continue;
            for (TouchRemoteNotification* next : o->getComponents<TouchRemoteNotification>()) {
                if (next == this) return true;
                // A forwarder already searched without success cannot lead here by another route.
                // The test also ends loops that bypass this one; the forwarders in such a loop
                // find it from their own cycle().
                if (!seen.insert(next).second) continue;
                path.push_back(next);
                // Success returns before the pop, so path still holds the loop.
                if (visit(*next)) return true;
                path.pop_back();
            }
        }
        return false;
    };
    if (!visit(*this)) return {};
    std::string out;
    for (auto* f : path)
        out += f->object().path() + " -> ";
    // The start closes the loop: a forwarder A that targets itself has only A in path and gives "A
    // -> A".
    return out + object().path();
}

template <class Call> void TouchRemoteNotification::forward(Call call) {
    if (forwarding_) {
        log().error("TouchRemoteNotification on " + object().name() +
                    " got its own tap back: its targets lead back to it; the loop is cut");
        return;
    }
    forwarding_ = true;
    for (auto& ref : _targets) {
        eng::SceneObject* o = ref.get();
        if (!o) continue;
        // A snapshot: a touch may add or remove behaviours.
        std::vector<eng::Ref<Touchable>> tappables;
        for (Touchable* t : o->getComponents<Touchable>())
            tappables.emplace_back(t);
        // Each reference is asked again just before its call, as an earlier call may have removed
        // that behaviour.
        for (auto& t : tappables)
            if (Touchable* tt = t.get()) call(*tt);
    }
    forwarding_ = false;
}

void TouchRemoteNotification::OnTouch() {
    forward([](Touchable& t) { t.OnTouch(); });
}

void TouchRemoteNotification::OnRelease() {
    forward([](Touchable& t) { t.OnRelease(); });
}
