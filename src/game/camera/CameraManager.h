#pragma once
// Frames the play from the main camera's object. The camera looks down at a fixed pitch and never
// turns; this behaviour moves it only along x and z and changes its orthographic size, through a
// look point (the aim, a child of the camera's object placed on the ground at the view's centre).
//
// Every frame, in this order:
//   1. magnets in range pull the aim towards the mean of the target and those magnets
//      (at once within 1 unit, else at 5 units per second);
//   2. otherwise the aim trails the target: nothing inside `_radiusMinFollow`, beyond it a speed that
//      grows with the distance up to `_speedFollowMax` at `_radiusMaxSpeedFollow`;
//      in every case the leash keeps the target within `_radiusMaxFollow` of the aim;
//   3. the view zooms out as the target gets farther from the aim and back in as it comes close;
//   4. while the ground in view would cross the rectangle of the two limit corners, the camera keeps
//      its last accepted place on the crossing axis (moving only back inside) and its size.
// Distances between aim, target and magnets are 3D, height included.
// A level is refused at load without an aim, with an orthographic size of 0 or less, a negative leash,
// or a bottom-left limit corner that is not below and left of the top-right one. A missing target or
// main camera is reported once on the log; the target may be set later (switching shepherds).
//
// Operations: UpdateMagnets, UpdatePositionSize

#include "engine/core/Registry.h"
#include "game/camera/MagnetPoint.h"

#include <cstdint>
#include <vector>

namespace eng {
class Camera;
}

class CameraManager : public eng::Behaviour {
public:
    // How a speed or a size is interpolated from a towards b by t.
    enum class Transitions : int32_t {
        learp = 0,  // t clamped to [0, 1], then a + (b - a) * t
        linear = 1, // a + t * (b - a), unclamped
    };
    // The interpolation of a towards b by t under `mode`; values other than linear behave as learp.
    static float Interpolate(Transitions mode, float a, float b, float t);

    static void describe(eng::ClassBuilder<CameraManager>& c);

    // --- level data (never written by the code, except `target`, which switching shepherds reassigns) ---
    eng::Ref<eng::SceneObject> target; // the followed object; re-targeting takes effect at the next frame
    eng::Ref<eng::SceneObject> aim;    // the look point; must move with the camera (a child of it)
    eng::Ref<eng::SceneObject>
        _limitCornerTopRight; // its x and z: the largest the view may show; null: no limit
    eng::Ref<eng::SceneObject>
        _limitCornerBottomLeft; // its x and z: the smallest the view may show; null: no limit
    Transitions _transitionFollow = Transitions::learp; // interpolation of the follow speed; default learp
    float _speedFollowMax = 0;       // units/s at and beyond `_radiusMaxSpeedFollow`; default 0
    float _speedFollowMin = 0;       // units/s just beyond `_radiusMinFollow`; default 0
    float _radiusMinFollow = 1;      // dead zone radius, units; default 1
    float _radiusMaxFollow = 1;      // leash radius, units; default 1
    float _radiusMaxSpeedFollow = 1; // distance of the full follow speed, units; default 1
    float _zoomMin = 1;      // distance up to which the size aims at `_zoomMinValue`, units; default 1
    float _zoomMinValue = 0; // orthographic size at distances up to `_zoomMin`; default 0
    float _zoomMaxValue = 0; // orthographic size at distances from `_zoomMax` on; default 0
    float _zoomMax = 1;      // distance from which `_zoomMaxValue` applies, units; default 1
    Transitions _transitionZoom = Transitions::learp; // interpolation of the zoom; default learp
    float _zoomSpeed = 0;           // kept for the level files; unused (the zoom rate is 2 per second)
    float _magnetArea = 1;          // reach of the magnets beyond their own radius, units; default 1
    bool _lookZoomOnFollow = false; // kept for the level files; unused
    float coef = 0;                 // kept for the level files; unused

    // --- run-time state ---
    float targetSpeed = 0;                      // the target's speed over the last frame, units/s
    eng::Vec3 targetSpeedPreviousPosition{0};   // target position at the end of the previous update
    eng::Vec3 distWithAim{0};                   // aim position minus camera position, taken at start
    eng::Vec3 aimSpeedPreviousPosition{0};      // aim position at the start of this frame's follow step
    float aimSpeed = 0;                         // the aim's speed over the last frame, units/s
    std::vector<eng::Ref<MagnetPoint>> magnets; // every magnet point of the scene at start
    std::vector<eng::Ref<MagnetPoint>> currentMagnets; // the magnets in range this frame
    eng::Vec3 backupPosition{0}; // the last aim position at which the view was accepted by the limits

    // Rebuilds `currentMagnets` and moves the camera towards them; true when at least one is in range.
    bool UpdateMagnets();
    // Leash, speed follow (skipped when `applyFollow`, i.e. the magnets steered), zoom and limits.
    void UpdatePositionSize(bool applyFollow);

    // Captures the aim's offset, the previous positions, the magnets and the first accepted place.
    void onStart() override;
    // UpdatePositionSize(UpdateMagnets()).
    void onFrame() override;

    // Magnets reach towards the centre at this speed when it is more than 1 unit away, units/s.
    static constexpr float kMagnetSpeed = 5;
    // The view size moves this fraction of the way to its objective per second.
    static constexpr float kZoomRate = 2;

private:
    // Moves the camera along x and z so that the aim stands at `p` in x and z.
    void placeAt(const eng::Vec3& p);
    // The ground points (y = 0) seen at the bottom-left and top-right corners of the view.
    void groundCorners(const eng::Camera& camera, eng::Vec3& bottomLeft, eng::Vec3& topRight) const;
    // Steps 4 to 9 of the update: zoom, move to `next`, then the limit check.
    void zoomMoveAndLimit(eng::Camera* camera, const eng::Vec3& next, float dist);
    // Logs `text` once until `flag` is cleared again.
    void reportOnce(bool& flag, const std::string& text);

    bool reportedAim_ = false;
    bool reportedTarget_ = false;
    bool reportedCamera_ = false;
};
