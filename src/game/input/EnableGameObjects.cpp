/*
 * Applies one active state to a whole list, either on enabling or when called by name.
 */
#include "game/input/EnableGameObjects.h"

void EnableGameObjects::describe(eng::ClassBuilder<EnableGameObjects>& c) {
    c.field("myObj", &EnableGameObjects::myObj, "objects to switch");
    c.field("isreverse", &EnableGameObjects::isreverse, "switch off instead of on; default false");
    // A plain flag despite its name: it is read in onEnable, so it acts at every enabling, not
    // once.
    c.field("onStart", &EnableGameObjects::onStart, "act whenever enabled; default false");
    c.op("myAciton", &EnableGameObjects::myAciton);
}
ENG_REGISTER(EnableGameObjects)

void EnableGameObjects::onEnable() {
    if (onStart) myAciton();
}

void EnableGameObjects::myAciton() {
    for (auto& ref : myObj)
        if (eng::SceneObject* o = ref.get()) o->setActive(!isreverse);
}
