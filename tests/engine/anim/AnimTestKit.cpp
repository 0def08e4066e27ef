/*
 * Gives the animation tests their event recorder and asset builders. Message names are bound to
 * EventProbe methods here, sprites are put into the engine's assets by name, and both controller
 * helpers go through the same reader.
 */
#include "AnimTestKit.h"

namespace animtest {

void EventProbe::describe(eng::ClassBuilder<EventProbe>& c) {
    c.op("Footstep", &EventProbe::Footstep);
    c.op("Say", &EventProbe::Say);
    c.op("Count", &EventProbe::Count);
    c.op("PlaySound", &EventProbe::PlaySound);
}

std::shared_ptr<eng::Sprite> addSprite(eng::Engine& engine, const std::string& name) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    engine.assets().add(s);
    return s;
}

std::shared_ptr<eng::AnimatorController> controllerFrom(eng::Engine& engine, const std::string& json) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "test";
    std::string err = eng::readAnimatorController(engine, eng::Json::parse(json), "test.json", *c);
    // EXPECT_EQ does not end the test, so the controller is returned even after a failed read.
    EXPECT_EQ(err, "");
    return c;
}

std::string controllerError(eng::Engine& engine, const std::string& json) {
    eng::AnimatorController c;
    return eng::readAnimatorController(engine, eng::Json::parse(json), "test.json", c);
}

} // namespace animtest

ENG_REGISTER_AS(animtest::EventProbe, "AnimationEventProbe")
