// The animation pass on worker threads: a crowd of players whose events send messages and whose curves
// move their objects gives the same messages in the same order, and the same poses, on one thread and
// on four; the messages come in the order the components were switched on, every frame.

#include "AnimTestKit.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hears "Heard" messages from every object into one list, so their order across objects shows.
struct Chorus : eng::Behaviour {
    static void describe(eng::ClassBuilder<Chorus>& c) { c.op("Heard", &Chorus::Heard); }
    static inline std::vector<std::string>* into = nullptr;
    void Heard(std::string what) { into->push_back(object().name() + ":" + what); }
};

struct Outcome {
    std::vector<std::string> heard;
    std::vector<float> poses;
};

Outcome play(int threads) {
    eng::Engine engine;
    engine.settings().threads = threads;
    eng::Scene& scene = engine.newScene();
    Outcome out;
    Chorus::into = &out.heard;
    animtest::addSprite(engine, "a");
    animtest::addSprite(engine, "b");
    std::vector<eng::SceneObject*> wings;
    for (int i = 0; i < 300; ++i) {
        // Lengths differ, so the events of different objects fall in different frames and mix.
        auto clip = std::make_shared<eng::AnimationClip>();
        clip->name = "turn" + std::to_string(i);
        const std::string length = std::to_string(0.3 + 0.01 * (i % 37));
        EXPECT_EQ(eng::readAnimationClip(
                      engine, eng::Json::parse(R"({"kind": "clip", "loop": true, "length": )" + length + R"(,
            "frames": [{"time": 0, "sprite": "a"}, {"time": 0.2, "sprite": "b"}],
            "curves": [{"path": "Wing", "property": "rotation.z", "curve": [[0, 0], [0.3, 90]]},
                       {"path": "Wing", "property": "position.y", "curve": [[0, 0], [0.15, 1], [0.3, 0]]}],
            "events": [{"time": 0.1, "call": "Heard", "arg": "tick"}, {"time": 0.25, "call": "Heard", "arg": "tock"}]})"),
                      clip->name + ".json", *clip),
                  "");
        eng::SceneObject* o = scene.createObject("M" + std::to_string(i));
        wings.push_back(scene.createObject("Wing", o));
        o->addComponent<animtest::FakeSprite>();
        o->addComponent<Chorus>();
        o->setActive(false);
        o->addComponent<eng::AnimationPlayer>()->clip = clip;
        o->setActive(true);
    }
    for (int f = 0; f < 90; ++f) {
        engine.frame(1.0f / 60);
        out.heard.push_back("-- frame");
    }
    for (eng::SceneObject* w : wings) {
        out.poses.push_back(w->localPosition().y);
        out.poses.push_back(w->localEulerAngles().z);
    }
    Chorus::into = nullptr;
    return out;
}

} // namespace

ENG_REGISTER_AS(Chorus, "AnimationThreadsChorus")

TEST(AnimationThreads, FourThreadsSendTheSameMessagesInTheSameOrderAndPoseTheSame) {
    const Outcome one = play(1), four = play(4);
    ASSERT_GT(one.heard.size(), 600u);
    EXPECT_EQ(one.heard, four.heard);
    EXPECT_EQ(one.poses, four.poses);
    // Within a frame, the objects speak in the order their players were switched on.
    int last = -1;
    for (const std::string& h : one.heard) {
        if (h == "-- frame") {
            last = -1;
            continue;
        }
        const int index = std::stoi(h.substr(1, h.find(':') - 1));
        EXPECT_GE(index, last) << h;
        last = index;
    }
}
