/*
 * Passes one-shot sounds to the scene's AudioSystem and installs or removes the OpenAL output as
 * the engine's AudioOutput service. That service slot is the shared state: an installed output
 * makes opening succeed at once, and an empty slot makes closing do nothing.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Engine.h"

namespace eng {

void Audio::playAt(Scene& scene, const std::shared_ptr<SoundClip>& clip, const Vec3& position, float volume) {
    if (auto* audio = scene.system<AudioSystem>()) audio->playAt(clip, position, volume);
}

bool Audio::openDefaultDevice(Engine& engine) {
    if (engine.service<AudioOutput>()) return true;
    std::string error;
    std::shared_ptr<OpenAlOutput> out = OpenAlOutput::open(error);
    if (!out) {
        engine.log().info("Sound is off: " + error);
        return false;
    }
    engine.log().info("Sound: " + out->description());
    engine.setService<AudioOutput>(out);
    return true;
}

void Audio::closeDevice(Engine& engine) {
    if (!engine.service<AudioOutput>()) return;
    // Voices are released while the output is still installed, before the service slot is emptied.
    if (Scene* s = engine.scene())
        if (auto* audio = s->system<AudioSystem>()) audio->releaseOutput();
    engine.setService<AudioOutput>(nullptr);
}

std::string Audio::deviceDescription(const Engine& engine) {
    AudioOutput* out = engine.service<AudioOutput>();
    return out ? out->description() : std::string();
}

} // namespace eng
