/*
 * Builds the scene that the herding tests act on, one kind of object per method, and moves its
 * time forward in fixed steps. The constructor makes the scene, and each builder adds finished
 * objects to it and hands back a pointer, so a test can adjust fields before running the first
 * frame. Order matters within the builders: the floor is switched on before the navigation mesh is
 * rebuilt, and a sheep's collider, body and children exist before its Sheep component is added.
 * Failures inside the helpers are recorded as test failures, but the helpers still return their
 * object.
 */
#include "game/HerdingFixture.h"

#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavSurface.h"

namespace herdtest {

namespace {

// No transition leads into "Eating", so code has to play that state directly; it leaves again by
// its exit time, without a condition.
const char* kSheepController = R"({"kind": "animator",
    "parameters": [{"name": "speed", "type": "float"}],
    "layers": [{"name": "Base", "default": "Static",
                "states": [{"name": "Static", "loop": true}, {"name": "Eating", "length": 1.5}],
                "transitions": [{"from": "Eating", "to": "Static", "exitTime": 1}]}]})";

} // namespace

// Only the way from "Walk" back to "Idle" is a transition; "Walk" and "Sleeping" must be played by
// code. A const pointer at namespace scope is private to its file by default, and the extern
// declaration in the included header is what makes this one visible to other test files.
const char* const kShepherdController = R"({"kind": "animator",
    "parameters": [{"name": "isWalking", "type": "bool"}, {"name": "direction", "type": "float"},
                   {"name": "speed", "type": "float"}],
    "layers": [{"name": "Base", "default": "Idle",
                "states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true},
                           {"name": "Sleeping", "loop": true}],
                "transitions": [{"from": "Walk", "to": "Idle", "conditions": [{"param": "isWalking", "is": false}]}]}]})";

// The scene is made here and not in a later set-up step, because derived fixtures already create
// objects in their own constructors.
HerdingTest::HerdingTest() {
    scene = &engine.newScene("meadow");
}

eng::SceneObject* HerdingTest::meadow(std::initializer_list<Region> regions) {
    eng::SceneObject* floor = scene->createObject("Floor");
    floor->setActive(false); // switched on once its shapes are set
    floor->setLayer(engine.settings().layer("Floor"));
    auto* solid = floor->addComponent<eng::MeshCollider>();
    solid->setShape(eng::MeshCollider::Shape::Plane);
    solid->setSize(Vec3(40, 0, 40));
    floor->addComponent<eng::NavSurface>()->size = Vec3(40, 0, 40);
    int i = 0;
    for (const Region& r : regions) {
        // Regions are children of the inactive floor, so they are placed relative to it and come
        // on together with it.
        eng::SceneObject* o = scene->createObject("Region" + std::to_string(i++), floor);
        o->setLocalPosition(Vec3(r.x, 0, r.z));
        auto* s = o->addComponent<eng::NavSurface>();
        s->size = Vec3(r.sizeX, 0, r.sizeZ);
        // This is an area number, not one of the header's masks: kWater is 32, which is 1 << 5, so
        // a water region passes 5.
        s->area = r.area;
    }
    floor->setActive(true);
    // Must follow the activation, so that the floor and its regions are live when the mesh is
    // built. The result is an error text, empty on success. It is an EXPECT because gtest's ASSERT
    // cannot be used in a function that returns a value.
    std::string err = scene->system<eng::NavigationWorld>()->rebuild();
    EXPECT_EQ(err, "");
    return floor;
}

Sheep* HerdingTest::sheep(const std::string& name, const Vec3& at, bool withBody) {
    eng::SceneObject* o = scene->createObject(name);
    o->setTag("Sheep");
    o->setLayer(engine.settings().layer("Sheep"));
    o->setPosition(at);
    auto* ball = o->addComponent<eng::SphereCollider>();
    ball->setRadius(0.35f);
    // Raising the centre by the radius puts the bottom of the ball at the object's origin, so a
    // sheep placed at y 0 rests on the floor.
    ball->setCenter(Vec3(0, 0.35f, 0));
    if (withBody) {
        auto* body = o->addComponent<eng::PhysicsBody>();
        body->setMass(120);
        // With a ball as its collider the body would otherwise roll.
        body->setFreezeRotation(true, true, true);
    }
    eng::SceneObject* visuals = scene->createObject("Visuals", o);
    visuals->addComponent<eng::AnimationController>()->setController(controller(kSheepController));

    eng::SceneObject* fx = scene->createObject("FX", o);
    // Emitters start switched off, so one found emitting in a test was started by the code under
    // test.
    auto emitterAt = [&](const std::string& n, eng::SceneObject* parent) {
        auto* e = scene->createObject(n, parent)->addComponent<eng::ParticleEmitter>();
        e->setEmitting(false);
        return e;
    };
    auto* splash = emitterAt("Splash", fx);
    auto* drip = emitterAt("Drip", fx);
    auto* mud = emitterAt("Mud", fx);
    eng::SceneObject* fire = scene->createObject("Fire", fx);
    emitterAt("Flames", fire);
    emitterAt("Smoke", fire);

    auto* s = o->addComponent<Sheep>();
    s->animator = visuals->getComponent<eng::AnimationController>();
    // Taken from the fixture at this moment: a test that wants another curve sets `pasture` before
    // it calls sheep().
    s->SpeedPaturage = pasture;
    s->SpeedWhitle = 3;
    s->fxFire = fire;
    // Each entry is an area mask with its two emitters; mud has no second one, hence the null.
    s->fxOnFloor = {{kWater, splash, drip}, {kMud, mud, nullptr}};
    return s;
}

Whistle* HerdingTest::whistle(const Vec3& at, int places) {
    eng::SceneObject* o = scene->createObject("Wisthle");
    o->setLayer(engine.settings().layer("Zones"));
    o->setPosition(at);
    auto* zone = o->addComponent<eng::SphereCollider>();
    zone->setTrigger(true);
    zone->setRadius(1);
    std::vector<eng::Ref<eng::SceneObject>> spots;
    for (int i = 0; i < places; ++i) {
        eng::SceneObject* p = scene->createObject("Place" + std::to_string(i), o);
        // Places run backwards from the edge of the zone: z -1, -1.8, -2.6 and so on.
        p->setLocalPosition(Vec3(0, 0, -1.0f - 0.8f * float(i)));
        spots.emplace_back(p);
    }
    auto* w = o->addComponent<Whistle>();
    w->hotSpots = spots;
    return w;
}

eng::Camera* HerdingTest::camera() {
    eng::SceneObject* o = scene->createObject("Camera");
    o->setTag("MainCamera");
    o->setPosition(Vec3(0, 30, 0));
    o->setEulerAngles(Vec3(90, 0, 0));
    auto* c = o->addComponent<eng::Camera>();
    c->orthographicSize = 20;
    return c;
}

// The condition is tested before each step, so nothing runs if it is false at the start. A time
// within 1e-9 of the end counts as reached. Running out of time is not reported, so callers check
// the state they waited for.
double HerdingTest::stepWhile(double seconds, const std::function<bool()>& keep) {
    const double end = engine.time().gameTime + seconds;
    while (keep() && engine.time().gameTime + 1e-9 < end)
        step();
    return engine.time().gameTime;
}

std::shared_ptr<eng::AnimatorController> HerdingTest::controller(const char* json) {
    auto c = std::make_shared<eng::AnimatorController>();
    EXPECT_EQ(eng::readAnimatorController(engine, eng::Json::parse(json), "test controller", *c), "");
    return c;
}

std::shared_ptr<eng::SoundClip> HerdingTest::clip(const std::string& name) {
    auto c = std::make_shared<eng::SoundClip>();
    c->name = name;
    c->samples.assign(size_t(c->sampleRate), 0);
    return c;
}

// Gives an empty list when the scene has no audio system.
std::vector<std::string> HerdingTest::oneShots() const {
    std::vector<std::string> out;
    if (auto* audio = scene->system<eng::AudioSystem>())
        for (auto& shot : audio->oneShotHistory())
            out.push_back(shot.clip);
    return out;
}

// Null means either that nothing lies at the path or that the object there has no emitter.
eng::ParticleEmitter* emitter(Sheep& s, const std::string& path) {
    eng::SceneObject* o = s.object().find(path);
    return o ? o->getComponent<eng::ParticleEmitter>() : nullptr;
}

} // namespace herdtest
