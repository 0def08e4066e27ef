#pragma once
// An animation clip: a length, whether it loops, sprite frames, transform curves and events. A clip is
// an asset of its own (kind "animation clip", animations/NAME.json with "kind": "clip", played by an
// AnimationPlayer) or the content of a state in an animator controller (AnimatorController.h).
// Format: docs/animation.md.

#include "engine/core/Assets.h"
#include "engine/core/Curve.h"
#include "engine/core/Value.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

struct Sprite;

// One sprite frame, shown from `time` (seconds into the clip) until the next frame's time.
struct SpriteKey {
    float time = 0;
    std::shared_ptr<Sprite> sprite;
};

// A local transform value of an animated object.
enum class TransformChannel {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ
};

struct ChannelCurve {
    TransformChannel channel = TransformChannel::PositionX;
    Curve curve; // value by clip time: units, or Euler degrees for rotations
};

// The curves that drive one object: `path` below the animated object ("" for the object itself).
struct TransformTrack {
    std::string path;
    std::vector<ChannelCurve> curves;
};

// At `time` seconds into the clip, the by-name message `call` (with `arg`) goes to the animated object,
// or to the object at `path` below it. A required event with no receiver logs an error, like every
// by-name message; others go unheard.
struct AnimationEvent {
    float time = 0;
    std::string call;
    Value arg;
    std::string path;
    bool required = true;
};

struct AnimationClip : Asset {
    float length = 1;  // seconds (> 0)
    bool loop = false; // wraps at the end; otherwise holds its last pose
    // Where frames go: "" the animated object's own sprite target, "children" the first one on the object
    // or its descendants (depth-first), anything else a path below the object.
    std::string spriteTarget;
    std::vector<SpriteKey> frames;      // increasing times in [0, length]
    std::vector<TransformTrack> tracks; // one per animated object
    std::vector<AnimationEvent> events; // increasing times in [0, length]

    // Clip time for an unwrapped playing time: wrapped when looping, held at the end otherwise.
    double sampleTime(double playingTime) const;
    // Index of the frame shown at clip time `t` (-1 when there are no frames).
    int frameAt(double t) const;
};

// How close two clip times must be to count as the same moment (frames of 1/60 s add up inexactly).
constexpr double kClipTimeEpsilon = 1e-6;

// Reads a clip from JSON: the keys length, loop, frameRate, sprites, frames, spriteTarget, curves and
// events; keys in `otherKeys` are left to the caller. Sprites, sounds and curves are found through
// `ctx`. Returns false with the error in `ctx`.
bool readClip(const Json& j, ReadContext& ctx, AnimationClip& out,
              const std::set<std::string>& otherKeys = {});

} // namespace eng
