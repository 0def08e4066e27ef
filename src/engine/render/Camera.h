#pragma once
// Camera: an orthographic view from its object's pose (any rotation; the game pitches it about x).
// The main camera is the first enabled camera on an object tagged "MainCamera".
//
// Screen points are pixels with the origin at the bottom-left of the target (the window's game view
// or the headless frame); their z is the view depth in world units along the camera's forward axis.

#include "engine/core/Registry.h"
#include "engine/render/CameraView.h"

namespace eng {

class Scene;
class Engine;

class Camera : public Behaviour {
public:
    struct Ray {
        Vec3 origin{0};
        Vec3 direction{0, 0, 1}; // unit length
        Vec3 at(float distance) const { return origin + direction * distance; }
    };
    enum class ClearMode { SolidColor, Nothing };
    // How transparent things (sprites, particles, transparent meshes) of equal sorting order are
    // ordered: Orthographic by view depth, Perspective by distance from the camera's position;
    // Default means Orthographic for this orthographic camera.
    enum class SortMode { Default, Perspective, Orthographic };

    // --- level data ---
    float orthographicSize = 5;               // half the view's height, world units; default 5
    float nearClip = 0.3f;                    // near plane, world units in front of the camera; default 0.3
    float farClip = 1000;                     // far plane, world units; default 1000
    Color background{0.55f, 0.78f, 0.93f, 1}; // clear colour; default a light sky blue
    ClearMode clearMode = ClearMode::SolidColor; // default SolidColor
    float depth = 0;                             // cameras draw in increasing depth; default 0
    int cullingMask = -1;                        // layer bits drawn by this camera; default -1 (all)
    SortMode transparencySortMode = SortMode::Default;
    // A camera stacked on the main one (a child of it, drawing other layers) keeps its size as the
    // main camera zooms; default false.
    bool sizeFromMain = false;

    // --- the target ---
    // Size of the target in pixels (the window's game view, or the headless frame).
    float pixelWidth() const;
    float pixelHeight() const;
    // pixelWidth / pixelHeight.
    float aspect() const;

    // --- points and rays ---
    // World point at screen (x px, y px) and view depth screen.z (world units in front of the camera).
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // (x px, y px, view depth) of a world point.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Viewport points: (0, 0) bottom-left, (1, 1) top-right; z as above.
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    // The ray through a screen point: from the near plane along the view direction.
    Ray screenPointToRay(const Vec2& screen) const;

    // --- sorting ---
    SortMode effectiveSortMode() const;
    // What transparency sorting compares for a world point: larger values are drawn first.
    float sortDistance(const Vec3& world) const;

    // The projection onto a target of `pixels` size.
    CameraView view(Vec2 pixels) const;
    CameraView view() const { return view({pixelWidth(), pixelHeight()}); }

    // The main camera of a scene (or of the engine's current scene); nullptr when none.
    static Camera* main(const Scene& scene);
    static Camera* main(const Engine& engine);

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<Camera>& c);
};

} // namespace eng
