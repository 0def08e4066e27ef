/*
 * Plays one clip at a time on its object, without states or transitions. play() starts a clip,
 * evaluate() advances and samples it while collecting its events, and deliver() then writes the
 * pose and sends the events. playing_ says whether time moves on, while playback_ keeps its clip
 * after the end or a stop, so the time and the current clip can still be read. posePending_
 * carries the need to write a pose from evaluate() to deliver().
 */
#include "engine/anim/AnimationPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

void AnimationPlayer::describe(ClassBuilder<AnimationPlayer>& c) {
    c.field("clip", &AnimationPlayer::clip, "default clip (animation clip asset name); default none");
    c.field("clips", &AnimationPlayer::clips, "more clips played by name; default none");
    c.field("playOnEnable", &AnimationPlayer::playOnEnable,
            "plays the default clip from its start whenever enabled; default true");
    c.field("speed", &AnimationPlayer::speed, "playback rate; default 1");
    c.property<std::string>(
        "playing",
        [](const AnimationPlayer& p) { return p.isPlaying() ? p.currentClip()->name : std::string(); },
        nullptr, false, "the clip playing, or \"\"");
    c.property<float>(
        "time", [](const AnimationPlayer& p) { return p.time(); }, nullptr, false, "seconds into it");
    // play() is overloaded, so the cast picks the form without arguments.
    c.op("play", static_cast<void (AnimationPlayer::*)()>(&AnimationPlayer::play));
    c.op("playClip", &AnimationPlayer::playByName);
    c.op("stop", &AnimationPlayer::stop);
}
ENG_REGISTER(AnimationPlayer)

void AnimationPlayer::report(const std::string& problem) const {
    std::string line = "AnimationPlayer on \"" + object().path() + "\": " + problem;
    if (reported_.insert(line).second) object().scene().engine().log().error(line);
}

// The default clip is tried first and wins over a clip of the same name in the list. Empty list
// entries are skipped.
std::shared_ptr<const AnimationClip> AnimationPlayer::find(const std::string& name) const {
    if (clip && clip->name == name) return clip;
    for (auto& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

void AnimationPlayer::play() {
    if (!clip) return report("has no default clip to play");
    playback_.start(clip);
    playing_ = true;
}

bool AnimationPlayer::play(const std::string& name) {
    auto c = find(name);
    if (!c) {
        report("no clip \"" + name + "\" to play");
        return false;
    }
    playback_.start(c);
    playing_ = true;
    return true;
}

void AnimationPlayer::stop() {
    playing_ = false;
    // Drops a pose that was evaluated but not yet written, so that deliver() leaves the object as
    // it is.
    posePending_ = false;
    if (playback_.clip()) playback_.jump(0);
}

bool AnimationPlayer::isPlaying() const {
    return playing_ && playback_.clip();
}

bool AnimationPlayer::isPlaying(const std::string& name) const {
    return isPlaying() && playback_.clip()->name == name;
}

// Falls back to the default clip only while nothing has been started.
const AnimationClip* AnimationPlayer::currentClip() const {
    return playback_.clip() ? playback_.clip() : clip.get();
}

float AnimationPlayer::length() const {
    const AnimationClip* c = currentClip();
    return c ? c->length : 0.0f;
}

float AnimationPlayer::time() const {
    const AnimationClip* c = playback_.clip();
    return c ? float(c->sampleTime(playback_.time())) : 0.0f;
}

void AnimationPlayer::setTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    // With nothing started yet, the default clip is loaded without setting playing_, so the jump
    // alone does not set it running.
    if (!playback_.clip()) {
        if (!clip) return;
        playback_.start(clip);
    }
    const AnimationClip* c = playback_.clip();
    // On a 2 second clip, 3 seconds becomes 2 when it does not loop; a looping clip keeps 3, which
    // time() reports wrapped. Negative times become 0 in both cases.
    playback_.jump(c->loop ? std::max(double(seconds), 0.0)
                           : std::clamp(double(seconds), 0.0, double(c->length)));
}

void AnimationPlayer::onEnable() {
    Animated::onEnable();
    if (playOnEnable && clip) play();
}

void AnimationPlayer::evaluate(float dt) {
    // Taken before playing_ can be cleared below, so the pass in which a clip finishes still gets
    // its last pose written.
    posePending_ = isPlaying();
    if (!posePending_) return;
    const size_t eventsBefore = events_.size();
    playback_.advance(double(dt) * double(speed), events_);
    // Messages may change the clips before the events are sent; this one must outlive them.
    if (events_.size() > eventsBefore) eventsOwner_ = playback_.clipPtr();
    playback_.sample();
    if (playback_.finished()) playing_ = false;
}

void AnimationPlayer::deliver() {
    // The flag is cleared as it is read, so each evaluated pose is written once. Events are sent
    // even when no pose is pending.
    if (std::exchange(posePending_, false))
        playback_.apply(object(), targets_, [this](const std::string& problem) { report(problem); });
    sendEvents();
}

} // namespace eng
