#pragma once
// Sound for game code: clips played once at a point, and the device.
//
//   eng::Audio::playAt(scene(), clip, object().position());   // fire and forget
//
// Sound sources (SoundSource.h) play a clip on an object and report their playing time.

#include "engine/audio/SoundClip.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace eng {

class Engine;
class Scene;

class Audio {
public:
    // Plays `clip` once at a world point, at `volume` (0..1); nothing without a clip. The sound is the
    // scene's: it ends with the clip (in game time) or with the scene.
    static void playAt(Scene& scene, const std::shared_ptr<SoundClip>& clip, const Vec3& position,
                       float volume = 1);

    // Opens the default OpenAL device for playing in a window. Returns false (and logs one information
    // line) when there is none; the game then runs silently. Tests and headless runs never call it.
    static bool openDefaultDevice(Engine& engine);
    // Closes the device; sounds keep their game-time state and go silent.
    static void closeDevice(Engine& engine);
    // "" when silent, else what plays the sound.
    static std::string deviceDescription(const Engine& engine);
};

} // namespace eng
