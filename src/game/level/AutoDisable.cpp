/*
 * Gives an object a limited lifetime each time it is enabled. onEnable starts two independent
 * routines: one waits two physics steps and then calls updateLayer, the other waits out the delay
 * and ends the object. The two layer indexes are static, so the first object enabled looks them up
 * for the rest.
 */
#include "game/level/AutoDisable.h"

#include "engine/core/Engine.h"
#include "engine/core/Settings.h"

int32_t AutoDisable::defaultOutside = -1;
int32_t AutoDisable::defaultInside = -1;

void AutoDisable::describe(eng::ClassBuilder<AutoDisable>& c) {
    c.field("delay", &AutoDisable::delay, "seconds of life after each enabling; default 0");
    c.field("isDestroy", &AutoDisable::isDestroy, "destroy instead of switching off; default false");
    c.field("updateLayerDelay", &AutoDisable::updateLayerDelay,
            "adopt the parent's inside or outside layer after two physics steps; default true");
    c.op("updateLayer", &AutoDisable::updateLayer);
    c.op("updateLayerD", &AutoDisable::updateLayerD);
    c.op("MyDisable", &AutoDisable::MyDisable, {"pTimer"});
}
ENG_REGISTER(AutoDisable)

void AutoDisable::onEnable() {
    // While either index is still -1, both are looked up again at the next enabling.
    if (defaultOutside == -1 || defaultInside == -1) {
        defaultInside = engine().settings().layer("DefaultInside");
        defaultOutside = engine().settings().layer("DefaultOutside");
    }
    if (updateLayerDelay) startRoutine(updateLayerD());
    startRoutine(MyDisable(delay));
}

eng::Routine AutoDisable::updateLayerD() {
    // Two physics steps: whatever placed the object under its parent has done so by then.
    co_await eng::wait::physicsStep();
    co_await eng::wait::physicsStep();
    updateLayer();
}

void AutoDisable::updateLayer() {
    const eng::SceneObject* parent = object().parent();
    if (!parent) return;
    const std::string& name = engine().settings().layerName(parent->layer());
    int32_t to = -1;
    if (name.find("Outside") != std::string::npos)
        to = defaultOutside;
    else if (name.find("Inside") != std::string::npos)
        to = defaultInside;
    else
        return;
    if (to < 0) return; // the project lacks the layer: no valid layer to give
    object().setLayer(to);
}

eng::Routine AutoDisable::MyDisable(float pTimer) {
    co_await eng::wait::seconds(pTimer);
    // The match is on the whole name, so a clone whose name carries a suffix, such as
    // "FX_Watersplash(Clone)", is destroyed when isDestroy is set.
    if (!isDestroy || object().name() == kKeptName)
        object().setActive(false);
    else
        object().destroy();
}
