// The game's sheep template leaves its effects unbuilt until a sheep first needs one. A sheep that
// wades, drips, gets muddy and burns must look and sound exactly as one whose effects were built with
// it: the same dumps (objects, emitters, particles in flight, the sheep's fields) and the same sounds.

#include "engine/audio/AudioSystem.h"
#include "engine/core/Dump.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "game/sheep/Sheep.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using eng::Json;
using eng::Vec3;

struct SheepRun {
    std::vector<Json> dumps; // the sheep's objects, one list per moment
    std::vector<std::string> sounds;
    bool lazyAtStart = false;
};

// One engine per run, so both start at the same game time with the same random sequence.
SheepRun play(bool whole) {
    eng::Engine engine(test::sourceRoot());
    engine.settings().loadFile((test::sourceRoot() / "assets" / "project.json").string());
    engine.log().setCapture(true);
    // Pictures and sounds are made by the build.
    engine.assets().folders.push_back(std::filesystem::path(WOOLVALE_BINARY).parent_path() / "generated");
    eng::Scene& scene = engine.newScene("meadow");
    eng::SceneObject* floor = scene.createObject("Floor");
    floor->setActive(false);
    floor->setLayer(engine.settings().layer("Floor"));
    auto* solid = floor->addComponent<eng::MeshCollider>();
    solid->setShape(eng::MeshCollider::Shape::Plane);
    solid->setSize(Vec3(40, 0, 40));
    floor->addComponent<eng::NavSurface>()->size = Vec3(40, 0, 40);
    const std::pair<float, int> regions[] = {{10, 5}, {-10, 6}}; // water, mud
    for (auto [x, area] : regions) {
        eng::SceneObject* o = scene.createObject("Region" + std::to_string(area), floor);
        o->setLocalPosition(Vec3(x, 0, 0));
        auto* s = o->addComponent<eng::NavSurface>();
        s->size = Vec3(6, 0, 6);
        s->area = area;
    }
    floor->setActive(true);
    EXPECT_EQ(scene.system<eng::NavigationWorld>()->rebuild(), "");
    eng::SceneObject* cam = scene.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition(Vec3(0, 30, 0));
    cam->setEulerAngles(Vec3(90, 0, 0));
    cam->addComponent<eng::Camera>()->orthographicSize = 20;
    engine.random().setSeed(5);

    std::string err;
    auto tpl = engine.assets().get<eng::Template>("sheep", &err);
    EXPECT_TRUE(tpl) << err;
    const eng::Template copy = *tpl; // held by nothing: built whole
    eng::SceneObject* o =
        scene.instantiate(whole ? copy : *tpl, nullptr, Vec3(0, 0, 0), eng::Quat(1, 0, 0, 0));
    Sheep* sheep = o->getComponent<Sheep>();
    SheepRun run;
    run.lazyAtStart = o->hasLazyParts();

    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.02f);
        Json objects = Json::array();
        const Json all = eng::dumpScene(scene, engine.time().gameTime);
        for (auto& d : all["objects"])
            if (d["path"].get<std::string>().rfind("Sheep", 0) == 0) objects.push_back(d);
        run.dumps.push_back(objects);
    };
    auto moveTo = [&](float x) {
        o->setPosition(Vec3(x, o->position().y, 0));
        sheep->nextMovement = 1e9; // stands where it is put
    };
    frames(10);
    moveTo(10); // into the water: splashes and a sound
    frames(20);
    moveTo(0); // out: drips for two seconds
    frames(30);
    frames(80);
    sheep->SetFxOn(Sheep::FxEffect::Fire, 1);
    frames(30);
    frames(40);
    moveTo(-10); // mud
    frames(20);
    moveTo(0);
    frames(30);
    sheep->SetFxOn(Sheep::FxEffect::Wet, 0.5f);
    frames(40);
    for (auto& shot : scene.system<eng::AudioSystem>()->oneShotHistory())
        run.sounds.push_back(shot.clip);
    for (auto& line : engine.log().captured())
        EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    return run;
}

} // namespace

TEST(SheepTemplateFx, ASheepWhoseEffectsAreMadeOnFirstNeedDumpsAndSoundsAsOneBuiltWhole) {
    const SheepRun lazy = play(false), whole = play(true);
    EXPECT_TRUE(lazy.lazyAtStart);
    EXPECT_FALSE(whole.lazyAtStart);
    ASSERT_EQ(lazy.dumps.size(), whole.dumps.size());
    // Before it first touches water the lazy sheep has no effect objects, and its references to them
    // read as empty; from the first splash on, everything matches.
    EXPECT_LT(lazy.dumps[0].size(), whole.dumps[0].size());
    for (size_t i = 1; i < lazy.dumps.size(); ++i)
        EXPECT_EQ(lazy.dumps[i], whole.dumps[i]) << "moment " << i;
    EXPECT_EQ(lazy.sounds, whole.sounds);
    EXPECT_NE(std::find(lazy.sounds.begin(), lazy.sounds.end(), "splash"), lazy.sounds.end());
    // Particles flew in the run (so the comparison saw emitters at work).
    int inFlight = 0;
    for (auto& objects : whole.dumps)
        for (auto& o : objects)
            for (auto& b : o["behaviours"])
                if (b["type"] == "ParticleEmitter") inFlight += b["fields"].value("particleCount", 0);
    EXPECT_GT(inFlight, 0);
}
