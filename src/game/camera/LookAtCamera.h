#pragma once
// A billboard: after all updates of every frame it turns its object to the camera's rotation, and a
// directional sprite mirrors itself (negated x scale) when its parent turns to face the other way.
// The scene's billboard pass (Billboards.h) turns them all after the late steps.
//
// The camera's rotation is shared by every billboard: the first one to start in a scene captures it,
// and RefreshCameraOrientation() captures it again (a carried sheep asks for it).
//
// Operations: RefreshCameraOrientation

#include "engine/core/Registry.h"
#include "game/camera/Billboards.h"

namespace eng {
class Camera;
}

class LookAtCamera : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<LookAtCamera>& c);

    // --- shared by all billboards ---
    static inline eng::Quat cameraOrientation{1, 0, 0, 0}; // the camera's rotation as last captured
    static inline bool init = false;                       // whether it was captured at all
    // cameraOrientation <- the main camera's rotation of `scene`; init <- true. Logs an error and
    // changes nothing when the scene has no main camera.
    static void RefreshCameraOrientation(const eng::Scene& scene);
    // A fresh process: nothing captured.
    static void resetForTests();

    // --- level data ---
    bool extendItForDirectionalSprites = false; // mirror the sprite when its parent turns; default false

    // --- run-time state ---
    eng::Vec3 originalScale{1};  // local scale at start
    eng::Vec3 reverseScale{1};   // the same with x negated
    float previousDirection = 0; // last facing, +1 or -1; 0 until the first evaluation

    // Records the scales; captures the camera's rotation unless this scene's was captured already.
    void onStart() override;
    // Joins and leaves the scene's billboard pass.
    void onEnable() override;
    void onDisable() override;

    // The pass: works out from the poses as they stand what facing the camera and mirroring to the
    // parent's facing will write, touching nothing else (beside other billboards on other threads) ...
    void plan(const Billboards::View& view, Billboards::Plan& out) const;
    // ... and writes it, on the main thread; worked out again if the poses changed since.
    void carryOut(const Billboards::View& view, const Billboards::Plan& p);

private:
    friend class Billboards;
    size_t billboardSlot_ = 0; // 1 + its index in the scene's billboard list; 0: not listed

    // RefreshCameraOrientation() on this behaviour's scene, for by-name calls.
    void refreshHere() { RefreshCameraOrientation(scene()); }

    // The camera the rotation was captured from; once it is gone (another scene), the next billboard
    // to start captures again, so scenes with differently pitched cameras each get their own.
    static inline eng::Ref<eng::Camera> capturedFrom_;
    bool reportedNoParent_ = false;
};
