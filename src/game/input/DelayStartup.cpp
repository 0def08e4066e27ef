/*
 * Runs one routine from start that walks the list, waiting and then activating, so the delays add
 * up: 1, 2 and 3 seconds switch objects on at about 1, 3 and 6.
 */
#include "game/input/DelayStartup.h"

ENG_RECORD(
    DelayStartup::DelayData, "DelayStartup.DelayData",
    r.field("obj", &DelayStartup::DelayData::obj).field("timeDelay", &DelayStartup::DelayData::timeDelay))

void DelayStartup::describe(eng::ClassBuilder<DelayStartup>& c) {
    c.field("objs", &DelayStartup::objs, "objects with their delays in seconds, in order");
    c.state("next", &DelayStartup::next);
}
ENG_REGISTER(DelayStartup)

void DelayStartup::onStart() {
    startRoutine(DelayStart());
}

eng::Routine DelayStartup::DelayStart() {
    for (next = 0; next < int32_t(objs.size()); ++next) {
        co_await eng::wait::seconds(objs[size_t(next)].timeDelay);
        // An entry without an object still takes its delay.
        if (eng::SceneObject* o = objs[size_t(next)].obj.get()) o->setActive(true);
    }
}
