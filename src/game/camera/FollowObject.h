#pragma once
// A simpler camera than the camera manager, for levels that want a calm view: on the main camera's
// object, it moves the camera along x and z so that its look point (the aim) catches up with the
// target. Following starts when the target is farther than `distToFollow` from the aim and stops
// once it is within `distToStop` and nearly at rest (1 unit/s or less), so small moves never stir the
// view. The view eases between a close and a far orthographic size; growing waits until the larger
// view fits. Four border objects bound the ground in view: the camera holds still on an axis whose
// edges would cross them.
//
// The view's extent for a size s: 2s x 1.8 / 1.15 towards smaller z from the aim, a third of that
// (with the default `offsetCameraTop`) towards larger z, and s x aspect either side in x.
//
// Operations: hipotheticCameraCheck

#include "engine/core/Registry.h"

namespace eng {
class Camera;
}

class FollowObject : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<FollowObject>& c);

    eng::Ref<eng::SceneObject> target;    // level data: the followed object
    eng::Ref<eng::SceneObject> aim;       // level data: the look point, a child of the camera's object
    eng::Ref<eng::SceneObject> Border_TL; // level data: its z is the largest z the view may show
    eng::Ref<eng::SceneObject> Border_BL; // level data: its x is the smallest x the view may show
    eng::Ref<eng::SceneObject> Border_TR; // level data: its x is the largest x the view may show
    eng::Ref<eng::SceneObject> Border_BR; // level data: its z is the smallest z the view may show
    eng::Vec3 offset{0};                  // level data: kept for the level files; unused
    float speed = 1.5f;        // level data: follow gain per second (share of the gap closed); default 1.5
    float distToFollow = 0;    // level data: units from the aim beyond which following starts
    float distToStop = 0;      // level data: units from the aim within which following stops
    float offsetCameraTop = 3; // level data: divisor of the view's extent above the aim; default 3
    float cameraZoomMinDistance = 0;    // level data: the close orthographic size
    float cameraZoomMaxDistance = 0;    // level data: the far orthographic size
    float cameraDistanceToGrow = 0;     // level data: units beyond which the far size is chosen
    float cameraDistanceToDecrease = 0; // level data: units within which (at rest) the close size is chosen
    float cameraSizeSpeed = 0;          // level data: easing rate of the size, per second

    // Whether a view of orthographic size `camSize`, with the camera moved by this frame's follow step,
    // lies inside all four borders (an edge on its border passes).
    bool hipotheticCameraCheck(float camSize);

    void onStart() override;
    void onFrame() override;

    // The target counts as nearly at rest at this speed or below, units/s.
    static constexpr float kRestSpeed = 1;

    // Run-time state, shown in the dump.
    float targetSpeed = 0;                    // the target's speed over the last frame, units/s
    eng::Vec3 targetSpeedPreviousPosition{0}; // the target's position at the end of the last frame step
    bool isMoving = false;                    // the camera is following
    float cameraObjectiveSize = 0;            // the size eased towards: one of the two sizes

private:
    // Which edges of a view of size `s` from camera position `c` stay inside their borders.
    struct Edges {
        bool top, bottom, right, left;
        bool all() const { return top && bottom && right && left; }
    };
    Edges edges(const eng::Camera& cam, const eng::Vec3& c, float s) const;
    // The camera position this frame's follow step leads to.
    eng::Vec3 candidate() const;
    bool ready() const;
};
