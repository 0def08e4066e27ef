#pragma once
// The clip animation player: plays animation clips (sprite frames, transform curves, events) on its
// object without a state machine. One default clip, and more that can be played by name.

#include "engine/anim/Animated.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/anim/SpriteTargetFinder.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

template <class T> class ClassBuilder;

class AnimationPlayer : public Animated {
public:
    static void describe(ClassBuilder<AnimationPlayer>& c);

    // --- level data ---
    std::shared_ptr<AnimationClip> clip;               // the default clip (asset name); default none
    std::vector<std::shared_ptr<AnimationClip>> clips; // more clips, played by name; default none
    bool playOnEnable = true; // plays the default clip from its start whenever enabled; default true
    float speed = 1;          // playback rate; default 1

    // Plays the default clip from its start.
    void play();
    // Plays the clip called `name` (the default one or one of `clips`) from its start; false and an
    // error line when there is none.
    bool play(const std::string& name);
    // Stops and rewinds to the start; the pose stays where it is.
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;

    // The clip playing, or the one that played last, or the default clip.
    const AnimationClip* currentClip() const;
    // Length in seconds of the current clip (0 without one).
    float length() const;
    // Seconds into the current clip, wrapped when it loops.
    float time() const;
    // Jumps to `seconds` into the current clip without firing the events in between (a clip that does
    // not loop: at most its length; a looping one wraps).
    void setTime(float seconds);

    void evaluate(float dt) override;
    void deliver() override;
    void onEnable() override;

private:
    std::shared_ptr<const AnimationClip> find(const std::string& name) const;
    void report(const std::string& problem) const;
    void playByName(const std::string& name) { play(name); }

    ClipPlayback playback_;
    bool playing_ = false;
    bool posePending_ = false; // evaluate() moved the clip on; deliver() writes its pose
    SpriteTargetFinder targets_;
    mutable std::set<std::string> reported_;
};

} // namespace eng
