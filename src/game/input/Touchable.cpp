/*
 * Ties press registration to the enabled state, looking the touch manager up on each change and
 * doing nothing when there is none.
 */
#include "game/input/Touchable.h"

#include "game/input/TouchEventManager.h"

void Touchable::describe(eng::ClassBuilder<Touchable>& c) {
    c.op("OnTouch", &Touchable::OnTouch);
    c.op("OnRelease", &Touchable::OnRelease);
}
ENG_REGISTER(Touchable)

void Touchable::onEnable() {
    if (TouchEventManager* m = TouchEventManager::instance()) m->RegisterOnPress(this);
}

void Touchable::onDisable() {
    if (TouchEventManager* m = TouchEventManager::instance()) m->UnregisterOnPress(this);
}
