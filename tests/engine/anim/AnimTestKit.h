#pragma once
// Shared pieces of the animation tests: a sprite target that remembers its sprite, a behaviour that
// records the animation events it receives, and helpers that build sprites and controllers.

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animtest {

struct FakeSprite : eng::Behaviour, eng::SpriteTarget {
    std::shared_ptr<eng::Sprite> sprite;
    int writes = 0;
    void setAnimatedSprite(const std::shared_ptr<eng::Sprite>& s) override {
        sprite = s;
        ++writes;
    }
    std::string name() const { return sprite ? sprite->name : ""; }
};

// Registered (in AnimTestKit.cpp) as "AnimationEventProbe" so by-name messages reach it.
struct EventProbe : eng::Behaviour {
    static void describe(eng::ClassBuilder<EventProbe>& c);
    struct Heard {
        std::string call;
        double time;
        std::string arg;
    };
    std::vector<Heard> heard;
    void note(const std::string& call, std::string arg = "") {
        heard.push_back({call, engine().time().gameTime, arg});
    }
    void Footstep() { note("Footstep"); }
    void Say(std::string text) { note("Say", text); }
    void Count(int n) { note("Count", std::to_string(n)); }
    void PlaySound(std::shared_ptr<eng::SoundClip> clip) { note("PlaySound", clip ? clip->name : "none"); }
    size_t count(const std::string& call) const {
        size_t n = 0;
        for (auto& h : heard)
            n += h.call == call;
        return n;
    }
};

std::shared_ptr<eng::Sprite> addSprite(eng::Engine& engine, const std::string& name);
// Reads a controller from JSON text; fails the test on an error.
std::shared_ptr<eng::AnimatorController> controllerFrom(eng::Engine& engine, const std::string& json);
// The error reading `json` gives ("" when it reads).
std::string controllerError(eng::Engine& engine, const std::string& json);

} // namespace animtest
