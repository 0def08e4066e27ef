/*
 * Plays clips through a pool of OpenAL sources that grows on demand up to kMaxVoices. start()
 * takes an idle channel, attaches the clip's cached buffer and returns a voice number; update(),
 * seek(), stop() and isSounding() turn that number back into a channel through channelOf().
 * Buffers are kept on the clips, and self_ lets their deleters find out whether this output still
 * exists. Positions and directions have z negated on their way to OpenAL.
 */
#include "engine/audio/OpenAlOutput.h"

#include "engine/audio/SoundClip.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

namespace eng {

namespace {
ALCdevice* dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}
// The engine's axes are left-handed (z forward); OpenAL's are right-handed.
void alVector(ALenum what, const Vec3& v) {
    alListener3f(what, v.x, v.y, -v.z);
}
} // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio device";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // A context that was created but could not be made current is destroyed before its device is
    // closed.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the audio device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->device_ = device;
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = name ? name : "default";
    out->self_ = std::make_shared<OpenAlOutput*>(out.get());
    out->channels_.reserve(kMaxVoices);
    // No fall-off with distance: the camera looks down from afar, and every sound in view should be
    // heard; positions only pan.
    alDistanceModel(AL_NONE);
    return out;
}

// Clearing *self_ first makes buffer deleters that run from here on skip OpenAL. Sources are
// stopped and detached before deletion, and the context is no longer current when it is destroyed.
OpenAlOutput::~OpenAlOutput() {
    *self_ = nullptr;
    for (auto& c : channels_) {
        alSourceStop(c.source);
        alSourcei(c.source, AL_BUFFER, 0);
        alDeleteSources(1, &c.source);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx(context_));
    // Buffers still held by clips go with the device.
    alcCloseDevice(dev(device_));
}

std::string OpenAlOutput::description() const {
    return "OpenAL Soft: " + deviceName_;
}

// Splits a voice into the channel index plus one (low 8 bits) and the generation (the rest). Voice
// 1283 is 5 * 256 + 3: index 2, generation 5. The result is nullptr once the channel is idle or
// its generation has moved on, so a stale voice does not disturb the sound that took its channel.
OpenAlOutput::Channel* OpenAlOutput::channelOf(Voice voice) {
    size_t index = (voice & 0xff) - 1;
    if (voice == 0 || index >= channels_.size()) return nullptr;
    Channel& c = channels_[index];
    return c.busy && c.generation == (voice >> 8) ? &c : nullptr;
}

const OpenAlOutput::Channel* OpenAlOutput::channelOf(Voice voice) const {
    return const_cast<OpenAlOutput*>(this)->channelOf(voice);
}

unsigned OpenAlOutput::bufferFor(const SoundClip& clip) {
    // A buffer made by another output does not count here, so the cache is used only when the
    // owner matches.
    if (clip.deviceData && clip.deviceOwner == this) return *static_cast<ALuint*>(clip.deviceData.get());
    ALuint buffer = 0;
    // Reading the error clears any older one, so the check below reflects alGenBuffers alone.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.samples.data(), ALsizei(clip.samples.size() * sizeof(int16_t)),
                 clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    std::weak_ptr<OpenAlOutput*> owner = self_;
    // The deleter holds only a weak reference, so a clip may outlive the output: then just the
    // heap-allocated number is deleted and the buffer call is skipped.
    clip.deviceData = std::shared_ptr<void>(new ALuint(buffer), [owner](void* p) {
        auto* b = static_cast<ALuint*>(p);
        if (auto o = owner.lock(); o && *o) (*o)->releaseBuffer(*b);
        delete b;
    });
    clip.deviceOwner = this;
    return buffer;
}

// Several channels may be playing the same clip, so every busy one holding the buffer is stopped
// and freed; their voices then count as unknown.
void OpenAlOutput::releaseBuffer(unsigned buffer) {
    // A buffer cannot be deleted while a source holds it.
    for (auto& c : channels_)
        if (c.busy && c.buffer == buffer) {
            alSourceStop(c.source);
            alSourcei(c.source, AL_BUFFER, 0);
            c.busy = false;
            c.buffer = 0;
        }
    alDeleteBuffers(1, &buffer);
}

void OpenAlOutput::apply(const Channel& c, const VoiceSettings& s) {
    alSourcef(c.source, AL_PITCH, std::clamp(s.pitch, 0.01f, 100.0f));
    alSourcef(c.source, AL_GAIN, std::clamp(s.volume, 0.0f, 1.0f));
    alSourcei(c.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // Flat sounds sit at the origin relative to the listener, which keeps them centred wherever
    // the camera goes.
    alSourcei(c.source, AL_SOURCE_RELATIVE, s.spatial ? AL_FALSE : AL_TRUE);
    Vec3 p = s.spatial ? s.position : Vec3(0);
    alSource3f(c.source, AL_POSITION, p.x, p.y, -p.z);
}

AudioOutput::Voice OpenAlOutput::start(const SoundClip& clip, const VoiceSettings& settings, float offset) {
    if (clip.samples.empty()) return 0;
    // Channels are freed when game time ends their sound (AudioSystem), not when the device finishes.
    Channel* free = nullptr;
    for (auto& c : channels_)
        if (!c.busy) {
            free = &c;
            break;
        }
    if (!free && channels_.size() < kMaxVoices) {
        Channel c;
        alGetError();
        alGenSources(1, &c.source);
        if (alGetError() != AL_NO_ERROR) return 0;
        channels_.push_back(c);
        free = &channels_.back();
    }
    if (!free) return 0;
    ALuint buffer = bufferFor(clip);
    // Failing here leaves the channel idle, since busy is set only afterwards.
    if (!buffer) return 0;
    free->buffer = buffer;
    free->busy = true;
    // A new generation per start invalidates the voice handed out earlier for this channel; the
    // mask keeps it within the 24 bits left above the channel byte.
    free->generation = (free->generation + 1) & 0xffffff;
    alSourcei(free->source, AL_BUFFER, ALint(buffer));
    apply(*free, settings);
    alSourcef(free->source, AL_SEC_OFFSET, std::clamp(offset, 0.0f, clip.length()));
    alSourcePlay(free->source);
    return (Voice(free->generation) << 8) | Voice(free - channels_.data() + 1);
}

void OpenAlOutput::update(Voice voice, const VoiceSettings& settings) {
    if (Channel* c = channelOf(voice)) apply(*c, settings);
}

void OpenAlOutput::seek(Voice voice, float offset) {
    if (Channel* c = channelOf(voice)) alSourcef(c->source, AL_SEC_OFFSET, std::max(offset, 0.0f));
}

void OpenAlOutput::stop(Voice voice) {
    Channel* c = channelOf(voice);
    if (!c) return;
    alSourceStop(c->source);
    alSourcei(c->source, AL_BUFFER, 0);
    c->busy = false;
    c->buffer = 0;
}

bool OpenAlOutput::isSounding(Voice voice) const {
    const Channel* c = channelOf(voice);
    if (!c) return false;
    ALint state = 0;
    alGetSourcei(c->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlOutput::setListener(const Vec3& position, const Quat& rotation) {
    alVector(AL_POSITION, position);
    Vec3 at = rotation * kForward, up = rotation * kUp;
    float orientation[6] = {at.x, at.y, -at.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

} // namespace eng
