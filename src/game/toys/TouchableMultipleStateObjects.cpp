/*
 * Steps through a list of object sets, one per tap. The index moves in OnTouch, and ResolveState
 * applies the entry it points to; the start, and enabling when resetOnEnable is set, return it to
 * 0.
 */
#include "game/toys/TouchableMultipleStateObjects.h"

#include "engine/core/Log.h"

ENG_RECORD(TouchableMultipleStateObjects::EventContainor, "TouchableMultipleStateObjects.EventContainor",
           r.field("toEnable", &TouchableMultipleStateObjects::EventContainor::toEnable)
               .field("toDisable", &TouchableMultipleStateObjects::EventContainor::toDisable))

void TouchableMultipleStateObjects::describe(eng::ClassBuilder<TouchableMultipleStateObjects>& c) {
    c.base<Touchable>();
    c.field("events", &TouchableMultipleStateObjects::events, "the states, in order");
    c.field("isLooping", &TouchableMultipleStateObjects::isLooping, "wrap to the first state; default false");
    c.field("resetOnEnable", &TouchableMultipleStateObjects::resetOnEnable,
            "back to the first state when enabled; default false");
    c.state("_currentState", &TouchableMultipleStateObjects::_currentState);
    c.op("ResolveState", &TouchableMultipleStateObjects::ResolveState);
}
ENG_REGISTER(TouchableMultipleStateObjects)

void TouchableMultipleStateObjects::onEnable() {
    Touchable::onEnable();
    // Without this a prop enabled again keeps the state it had reached.
    if (resetOnEnable) {
        _currentState = 0;
        ResolveState();
    }
}

void TouchableMultipleStateObjects::onStart() {
    _currentState = 0;
    ResolveState();
}

void TouchableMultipleStateObjects::OnTouch() {
    const int32_t n = int32_t(events.size());
    // Without looping the index stops one past the last state: further taps change nothing.
    if (_currentState < n) _currentState += 1;
    // With 3 looping states the index goes 2, 3, then 0 before anything is shown; without looping
    // it stays at 3 and the next test skips the display.
    if (_currentState >= n && isLooping) _currentState = 0;
    if (_currentState < n) ResolveState();
}

void TouchableMultipleStateObjects::ResolveState() {
    if (events.empty()) {
        log().error("No events in the TouchableMultipleStateObjects of " + object().name());
        return;
    }
    // An index one past the end is normal once a tap has followed the last state, so it is not
    // reported.
    if (_currentState < 0 || _currentState >= int32_t(events.size())) return;
    const EventContainor& e = events[size_t(_currentState)];
    // Off first, then on: an object listed in both ends switched on.
    for (auto& r : e.toDisable)
        if (eng::SceneObject* o = r.get(); o && o->activeInHierarchy()) o->setActive(false);
    // Objects switched off just above now read as inactive, so one listed in both passes the test
    // here.
    for (auto& r : e.toEnable)
        if (eng::SceneObject* o = r.get(); o && !o->activeInHierarchy()) o->setActive(true);
}
