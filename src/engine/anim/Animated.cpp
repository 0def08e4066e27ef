/*
 * Lists a component with the scene's animation system while it is enabled, and sends the events
 * its evaluate() collected as by-name messages.
 */
#include "engine/anim/Animated.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

void Animated::onEnable() {
    if (auto* s = scene().system<AnimationSystem>()) s->add(*this);
}

void Animated::onDisable() {
    if (auto* s = scene().system<AnimationSystem>()) s->remove(*this);
}

void Animated::sendEvents() {
    if (events_.empty()) return;
    // Taken out first: a message may run this component's own animation again.
    std::vector<const AnimationEvent*> events = std::move(events_);
    // Keeps the clips that the event pointers lead into alive through the loop, even if a message
    // sets eventsOwner_ anew.
    std::shared_ptr<const void> owner = std::move(eventsOwner_);
    events_.clear();
    eventsOwner_.reset();
    // A message may destroy this component, so the reference is tested before each event touches
    // any member.
    Ref<Behaviour> self(this);
    for (const AnimationEvent* e : events) {
        if (!self || !isActiveAndEnabled()) return;
        SceneObject* to = e->path.empty() ? &object() : object().find(e->path);
        if (!to) {
            if (e->required)
                log().error("Animation event " + e->call + " on " + object().name() + ": no object \"" +
                            e->path + "\" below it");
            continue;
        }
        if (!e->required) {
            bool heard = false;
            // A behaviour without class info counts as not answering.
            for (auto& b : to->behaviours())
                heard = heard || (b->classInfo() && b->classInfo()->operation(e->call));
            if (!heard) continue;
        }
        to->sendMessage(e->call, e->arg);
    }
}

} // namespace eng
