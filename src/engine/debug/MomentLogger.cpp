/*
 * Writes engine callbacks to the log, prefixed by who(), and keeps counters that describe()
 * publishes as state; physics and late steps are counted without a log line. Spinner turns its
 * object each frame while a routine started in onStart flips another object's activity.
 */
#include "engine/debug/MomentLogger.h"

#include "engine/core/Engine.h"

namespace eng {

void MomentLogger::describe(ClassBuilder<MomentLogger>& c) {
    c.field("label", &MomentLogger::label, "prefix of the log lines; default the object's name");
    c.field("logEveryFrame", &MomentLogger::logEveryFrame, "log each frame step too; default false");
    c.state("frameSteps", &MomentLogger::frameSteps);
    c.state("lateSteps", &MomentLogger::lateSteps);
    c.state("physicsSteps", &MomentLogger::physicsSteps);
    c.state("triggerEvents", &MomentLogger::triggerEvents);
    c.op("Say", &MomentLogger::Say);
}
ENG_REGISTER(MomentLogger)

std::string MomentLogger::who() const {
    return label.empty() ? object().name() : label;
}

void MomentLogger::onCreate() {
    log().info(who() + " created");
}
void MomentLogger::onEnable() {
    log().info(who() + " enabled");
}
void MomentLogger::onStart() {
    log().info(who() + " started");
}
void MomentLogger::onFrame() {
    ++frameSteps;
    if (logEveryFrame) log().info(who() + " frame " + std::to_string(frameSteps));
}
void MomentLogger::onTriggerEnter(Collider&) {
    // Enters and exits share this counter, so one full pass through a trigger adds 2.
    ++triggerEvents;
    log().info(who() + " trigger enter");
}
void MomentLogger::onTriggerExit(Collider&) {
    ++triggerEvents;
    log().info(who() + " trigger exit");
}
void MomentLogger::onDisable() {
    log().info(who() + " disabled");
}
void MomentLogger::onDestroy() {
    log().info(who() + " destroyed");
}
void MomentLogger::Say(std::string text) {
    log().info(who() + " says " + text);
}

void Spinner::describe(ClassBuilder<Spinner>& c) {
    c.field("degreesPerSecond", &Spinner::degreesPerSecond,
            "turn speed about the up axis, degrees/s; default 90");
    c.field("blinkEvery", &Spinner::blinkEvery, "seconds between flips of blinkTarget; 0 = never; default 1");
    c.field("blinkTarget", &Spinner::blinkTarget, "object whose activity flips; default none");
    c.state("blinks", &Spinner::blinks);
}
ENG_REGISTER(Spinner)

void Spinner::onStart() {
    // Checked once, at start: a target or interval given later starts no routine.
    if (blinkEvery > 0 && blinkTarget) startRoutine(blink());
}

void Spinner::onFrame() {
    // The new turn is multiplied on the left, so it is about the parent's up axis whatever the
    // object's own tilt. At 90 degrees/s a 0.02 s frame adds 1.8 degrees.
    object().setLocalRotation(angleAxis(degreesPerSecond * time().frameTime, kUp) * object().localRotation());
}

Routine Spinner::blink() {
    while (true) {
        co_await wait::seconds(blinkEvery);
        // Looked up after each wait because the target may be gone by then; such a round flips and
        // counts nothing.
        if (SceneObject* t = blinkTarget.get()) {
            t->setActive(!t->activeSelf());
            ++blinks;
            log().info("Blink " + std::to_string(blinks));
        }
    }
}

} // namespace eng
