/*
 * Keeps the clock of one clip, collects the events the clock passes and writes the clip's pose to
 * the scene. Whatever changes the time also clears sampled_, so apply() knows whether the results
 * of sample() still hold and samples again if not. What apply() learns of the scene (shown frame,
 * track objects, starting rotations) is kept between calls; start() drops it, while jump() leaves
 * it in place.
 */
#include "engine/anim/ClipPlayback.h"

#include "engine/anim/SpriteTargetFinder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ClipPlayback::start(std::shared_ptr<const AnimationClip> clip, double time) {
    clip_ = std::move(clip);
    time_ = std::max(time, 0.0);
    startPending_ = true;
    sampled_ = false;
    // No frame has this index, so the first frame is written even if the previous clip showed the
    // same number.
    shownFrame_ = -1;
    posed_ = false;
    trackTargets_.clear();
    rotationBases_.clear();
}

float ClipPlayback::normalizedTime() const {
    if (!clip_) return 0;
    return float(time_ / double(clip_->length));
}

// Clearing startPending_ means an event exactly at the new time does not fire on the next advance,
// unlike after start().
void ClipPlayback::jump(double time) {
    time_ = std::max(time, 0.0);
    sampled_ = false;
    startPending_ = false;
}

bool ClipPlayback::finished() const {
    return clip_ && !clip_->loop && time_ + kClipTimeEpsilon >= double(clip_->length);
}

// Covers the time after a up to and including b, and a itself only on the first advance after
// start(). An event at 0.5 thus fires in the step from 0.4 to 0.5 and not again from 0.5 to 0.6. A
// negative dt counts as 0.
void ClipPlayback::advance(double dt, std::vector<const AnimationEvent*>& passed) {
    if (!clip_) return;
    const double a = time_, b = time_ + std::max(dt, 0.0);
    const bool inclusive = startPending_;
    startPending_ = false;
    time_ = b;
    sampled_ = false;
    const auto& events = clip_->events;
    if (events.empty()) return;
    auto inside = [&](double t) {
        return (inclusive ? t >= a - kClipTimeEpsilon : t > a + kClipTimeEpsilon) &&
               t <= b + kClipTimeEpsilon;
    };
    if (!clip_->loop) {
        for (auto& e : events)
            if (inside(e.time)) passed.push_back(&e);
        return;
    }
    const double length = clip_->length;
    // Numbers the loops the step touches; the max with 0 is for a start at 0, where the epsilon
    // gives -1. With length 2 and a step from 1.5 to 4.5, loops 0 to 2 are tried, and an event at
    // 1 falls at 1, 3 and 5, of which only 3 is inside.
    long first = std::max(0L, long(std::floor((a - kClipTimeEpsilon) / length)));
    long last = long(std::floor((b + kClipTimeEpsilon) / length));
    // Keeps the latest loops when there are too many: for last = 40 the first becomes 25, which
    // makes 16.
    first = std::max(first, last - kMaxLoopsPerAdvance + 1);
    for (long k = first; k <= last; ++k)
        for (auto& e : events)
            if (inside(double(k) * length + e.time)) passed.push_back(&e);
}

// Stores values track by track and curve by curve; apply() reads them back by the same walk, so
// the two loops must keep the same order.
void ClipPlayback::sample() {
    if (!clip_) return;
    const double t = clip_->sampleTime(time_);
    sampledFrame_ = clip_->frameAt(t);
    curveValues_.clear();
    const float ft = float(t);
    for (const auto& track : clip_->tracks)
        for (const auto& c : track.curves)
            curveValues_.push_back(c.curve.evaluate(ft));
    sampled_ = true;
}

void ClipPlayback::apply(SceneObject& root, SpriteTargetFinder& finder,
                         const std::function<void(const std::string&)>& report) {
    if (!clip_) return;
    if (!sampled_) sample();

    const int frame = sampledFrame_;
    if (frame >= 0 && frame != shownFrame_) {
        if (SpriteTarget* target = finder.find(root, clip_->spriteTarget)) {
            target->setAnimatedSprite(clip_->frames[size_t(frame)].sprite);
            // Set only once a target took the sprite, so while the target is missing each apply()
            // looks for it again.
            shownFrame_ = frame;
        } else if (finder.firstMiss(clip_->spriteTarget)) {
            std::string where =
                clip_->spriteTarget.empty() ? "on the object" : "at \"" + clip_->spriteTarget + "\"";
            report("no sprite renderer " + where + " for the frames of \"" + clip_->name + "\"");
        }
    }

    const auto& tracks = clip_->tracks;
    if (tracks.empty()) return;
    // Looked up once per start, below the root given then. An object not found stays null until
    // the next start().
    if (trackTargets_.size() != tracks.size()) {
        trackTargets_.clear();
        for (auto& tr : tracks) {
            trackTargets_.emplace_back(tr.path.empty() ? &root : root.find(tr.path));
            if (!trackTargets_.back() && finder.firstMiss("curves:" + tr.path))
                report("no object \"" + tr.path + "\" below it for the curves of \"" + clip_->name + "\"");
        }
    }
    if (!posed_) {
        // Rotations not driven by a curve keep what the object had when the clip started.
        written_.assign(tracks.size(), {});
        // Must be taken before the first write below, or the bases would already hold animated
        // angles.
        rotationBases_.clear();
        for (auto& ref : trackTargets_)
            rotationBases_.push_back(ref ? ref->localEulerAngles() : Vec3(0));
        posed_ = true;
    }
    const float* value = curveValues_.data();
    for (size_t i = 0; i < tracks.size(); ++i) {
        SceneObject* o = trackTargets_[i].get();
        if (!o) {
            // Steps over the values of the missing object; otherwise the following tracks would
            // read them as their own.
            value += tracks[i].curves.size();
            continue;
        }
        // Axes without a curve keep the object's present position and scale, but for rotation they
        // take the angle from the start of the clip.
        Vec3 pos = o->localPosition(), scale = o->localScale(), euler = rotationBases_[i];
        bool movePos = false, moveRot = false, moveScale = false;
        for (const auto& c : tracks[i].curves) {
            const float v = *value++;
            // Gives 0, 1 or 2 for X, Y or Z, which relies on the channels being declared in groups
            // of three in that order.
            int axis = int(c.channel) % 3;
            switch (c.channel) {
            case TransformChannel::PositionX:
            case TransformChannel::PositionY:
            case TransformChannel::PositionZ:
                pos[axis] = v, movePos = true;
                break;
            case TransformChannel::RotationX:
            case TransformChannel::RotationY:
            case TransformChannel::RotationZ:
                euler[axis] = v, moveRot = true;
                break;
            default:
                scale[axis] = v, moveScale = true;
                break;
            }
        }
        // A value the object already has is not written again: most curves hold still most of the
        // time, and every write marks the object and all below it as moved.
        if (movePos && pos != o->localPosition()) o->setLocalPosition(pos);
        if (moveRot) {
            // Skips the write only if the angles are the same and the object still has the
            // rotation they gave, so a turn made by other code is overwritten. The rotation is
            // read back after writing to make that comparison exact.
            Written& w = written_[i];
            if (!(w.valid && euler == w.euler && o->localRotation() == w.rotation)) {
                o->setLocalEulerAngles(euler);
                w = {true, euler, o->localRotation()};
            }
        }
        if (moveScale && scale != o->localScale()) o->setLocalScale(scale);
    }
}

} // namespace eng
