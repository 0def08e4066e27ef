#pragma once
// One clip playing on one object: its time, the events it passes, and writing its pose (sprite frame
// and transform curves). Animation controllers run one per layer, animation players one.
//
// Posing is in two steps, so the scene's animation pass can sample many clips at once on several
// threads and write the poses on the main thread: sample() reads nothing but the clip and the time,
// apply() writes what it found.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SceneObject;
class SpriteTargetFinder;

class ClipPlayback {
public:
    // Starts `clip` at `time` seconds; events at exactly that time fire on the next advance.
    void start(std::shared_ptr<const AnimationClip> clip, double time = 0);
    void clear() {
        clip_.reset();
        sampled_ = false;
    }
    const AnimationClip* clip() const { return clip_.get(); }
    const std::shared_ptr<const AnimationClip>& clipPtr() const { return clip_; }

    // Seconds since the clip started, not wrapped: a looping clip keeps counting, a clip that does not
    // loop counts on past its end (its pose holds).
    double time() const { return time_; }
    // time() / length: 2.5 is half way through the third loop.
    float normalizedTime() const;
    // Jumps to `time` without firing the events in between.
    void jump(double time);
    // True for a clip that does not loop once its end has been reached.
    bool finished() const;

    // Moves the time on by `dt` seconds of clip time and appends the events passed, in time order
    // (each loop's, for a looping clip).
    void advance(double dt, std::vector<const AnimationEvent*>& passed);

    // Works out the pose at the current time (the sprite frame and every curve's value) without
    // touching the scene: safe beside other playbacks' sample() on other threads.
    void sample();
    // Writes the pose at the current time onto `root` and the objects its tracks name: the sprite frame
    // (only when it changed, so other code may set sprites in between) and the transform curves. Uses
    // what sample() found since the time last moved, and samples first otherwise.
    // `report` hears, once per target, about a sprite target or an animated object that is missing.
    void apply(SceneObject& root, SpriteTargetFinder& finder,
               const std::function<void(const std::string&)>& report);

    // The most loops one advance reports events for (a tiny clip in a long frame).
    static constexpr int kMaxLoopsPerAdvance = 16;

private:
    std::shared_ptr<const AnimationClip> clip_;
    double time_ = 0;
    bool startPending_ = false; // the next advance includes its starting moment
    int shownFrame_ = -1;
    bool sampled_ = false; // sampledFrame_ and curveValues_ hold the pose at time_
    int sampledFrame_ = -1;
    std::vector<float> curveValues_; // every track's curves in order
    bool posed_ = false;             // rotation bases taken
    std::vector<Ref<SceneObject>> trackTargets_;
    std::vector<Vec3> rotationBases_; // Euler degrees of each track's object when the clip started
    struct Written {
        bool valid = false;
        Vec3 euler{0}; // the angles last written by the track
        Quat rotation; // and the local rotation they gave
    };
    std::vector<Written> written_; // per track
};

} // namespace eng
