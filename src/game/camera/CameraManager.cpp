/*
 * Moves and zooms the camera so that its look point, aim, follows the target. Each frame
 * UpdateMagnets may first pull the camera towards nearby magnets, and its result tells
 * UpdatePositionSize whether to leave out the speed-based follow. That method picks the next aim
 * position and passes it to zoomMoveAndLimit, which applies it, measures the visible ground and
 * takes back what crosses the limits. Positions are worked out for the aim and turned into camera
 * positions by placeAt, using the offset distWithAim stored at start.
 */
#include "game/camera/CameraManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENG_ENUM(CameraManager::Transitions, "CameraManager.Transitions", {{"learp", 0}, {"linear", 1}})

void CameraManager::describe(eng::ClassBuilder<CameraManager>& c) {
    c.field("target", &CameraManager::target, "the followed object");
    c.field("aim", &CameraManager::aim, "the look point, a child of the camera's object, on the ground");
    c.field("_limitCornerTopRight", &CameraManager::_limitCornerTopRight,
            "largest x and z the view may show; null: no limit");
    c.field("_limitCornerBottomLeft", &CameraManager::_limitCornerBottomLeft,
            "smallest x and z the view may show; null: no limit");
    c.field("_transitionFollow", &CameraManager::_transitionFollow, "learp or linear; default learp");
    c.field("_speedFollowMax", &CameraManager::_speedFollowMax, "units/s; default 0");
    c.field("_speedFollowMin", &CameraManager::_speedFollowMin, "units/s; default 0");
    c.field("_radiusMinFollow", &CameraManager::_radiusMinFollow, "dead zone, units; default 1");
    c.field("_radiusMaxFollow", &CameraManager::_radiusMaxFollow, "leash, units; default 1");
    c.field("_radiusMaxSpeedFollow", &CameraManager::_radiusMaxSpeedFollow,
            "distance of the full follow speed, units; default 1");
    c.field("_zoomMin", &CameraManager::_zoomMin, "units; default 1");
    c.field("_zoomMinValue", &CameraManager::_zoomMinValue, "orthographic size near the aim");
    c.field("_zoomMaxValue", &CameraManager::_zoomMaxValue, "orthographic size far from the aim");
    c.field("_zoomMax", &CameraManager::_zoomMax, "units; default 1");
    c.field("_transitionZoom", &CameraManager::_transitionZoom, "learp or linear; default learp");
    c.field("_zoomSpeed", &CameraManager::_zoomSpeed, "unused");
    c.field("_magnetArea", &CameraManager::_magnetArea, "reach of the magnets, units; default 1");
    c.field("_lookZoomOnFollow", &CameraManager::_lookZoomOnFollow, "unused");
    c.field("coef", &CameraManager::coef, "unused");
    c.state("targetSpeed", &CameraManager::targetSpeed);
    c.state("targetSpeedPreviousPosition", &CameraManager::targetSpeedPreviousPosition);
    c.state("distWithAim", &CameraManager::distWithAim);
    c.state("aimSpeedPreviousPosition", &CameraManager::aimSpeedPreviousPosition);
    c.state("aimSpeed", &CameraManager::aimSpeed);
    c.state("magnets", &CameraManager::magnets);
    c.state("currentMagnets", &CameraManager::currentMagnets);
    c.state("backupPosition", &CameraManager::backupPosition);
    c.op("UpdateMagnets", &CameraManager::UpdateMagnets);
    c.validate([](const CameraManager& m) -> std::string {
        if (!m.aim) return "field \"aim\": expected the look point (a child of the camera's object)";
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // sizes.
        if (!(m._zoomMinValue > 0) || !(m._zoomMaxValue > 0))
            return "fields \"_zoomMinValue\" and \"_zoomMaxValue\": expected orthographic sizes greater than "
                   "0";
        if (m._radiusMaxFollow < 0) return "field \"_radiusMaxFollow\": expected a leash of 0 units or more";
        const eng::SceneObject *bl = m._limitCornerBottomLeft.get(), *tr = m._limitCornerTopRight.get();
        if (bl && tr && (bl->position().x >= tr->position().x || bl->position().z >= tr->position().z))
            return "field \"_limitCornerBottomLeft\": expected smaller x and z than \"_limitCornerTopRight\"";
        return "";
    });
    c.op("UpdatePositionSize", &CameraManager::UpdatePositionSize, {"applyFollow"});
}
ENG_REGISTER(CameraManager)

float CameraManager::Interpolate(Transitions mode, float a, float b, float t) {
    // Both modes agree for t from 0 to 1. Beyond that linear carries on and learp stops: from 2 to
    // 6 with t 1.5, linear gives 8 and learp 6.
    if (mode == Transitions::linear) return a + t * (b - a);
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Keeps a lasting problem from filling the log every frame. Clearing the flag, as is done once a
// target or camera is found, lets the next loss be logged.
void CameraManager::reportOnce(bool& flag, const std::string& text) {
    if (flag) return;
    flag = true;
    log().error(text);
}

void CameraManager::onStart() {
    eng::SceneObject* a = aim.get();
    if (!a) {
        reportOnce(reportedAim_, "No aim on " + object().name());
        return;
    }
    // Must be taken before the camera first moves, since every later placement relies on it.
    distWithAim = a->position() - object().position();
    if (eng::SceneObject* t = target.get()) targetSpeedPreviousPosition = t->position();
    aimSpeedPreviousPosition = a->position();
    magnets.clear();
    // Magnets are gathered once, so one that is inactive or disabled now is not picked up later.
    scene().forEachObject([this](eng::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (MagnetPoint* m : o.getComponents<MagnetPoint>())
            if (m->enabled()) magnets.emplace_back(m);
    });
    currentMagnets.clear();
    // With room for all magnets, the refill in UpdateMagnets does not allocate during play.
    currentMagnets.reserve(magnets.size());
    // Gives the limit check a place to fall back to before any frame has been accepted.
    backupPosition = a->position();
}

void CameraManager::onFrame() {
    if (!aim) return reportOnce(reportedAim_, "No aim on " + object().name());
    if (!target) return reportOnce(reportedTarget_, "No target on " + object().name());
    reportedTarget_ = false; // a later loss of the target is reported again
    UpdatePositionSize(UpdateMagnets());
}

void CameraManager::placeAt(const eng::Vec3& p) {
    // The aim is a child of this object, so shifting the object by the stored offset lands the aim
    // on p in x and z; height stays. With an offset of 10 in z, an aim wanted at 25 puts the
    // object at 15. This holds as long as the object keeps its rotation.
    object().setPosition({p.x - distWithAim.x, object().position().y, p.z - distWithAim.z});
}

bool CameraManager::UpdateMagnets() {
    currentMagnets.clear();
    eng::SceneObject *a = aim.get(), *t = target.get();
    if (!a || !t) return false;
    const eng::Vec3 aimPos = a->position();
    // The target counts as one point of the average, so magnets pull the view without losing it:
    // target at x 0 and magnets at 6 and 9 give 15 / 3 = 5.
    eng::Vec3 sum = t->position();
    for (const auto& ref : magnets) {
        MagnetPoint* m = ref.get();
        // A magnet switched off or removed since the start no longer pulls.
        if (!m || !m->isActiveAndEnabled()) continue;
        const eng::Vec3 p = m->object().position();
        // The radius extends the magnet's reach: at distance 5 with rayon 2, the 3 left is below a
        // _magnetArea of 4, so it pulls.
        if (glm::distance(aimPos, p) - m->rayon < _magnetArea) {
            currentMagnets.push_back(ref);
            sum += p;
        }
    }
    if (currentMagnets.empty()) return false;
    const eng::Vec3 centre = sum / float(currentMagnets.size() + 1);
    eng::Vec3 delta = centre - aimPos;
    // Farther than 1 unit the aim moves at kMagnetSpeed units per second; nearer, delta is used
    // whole and the aim lands on the centre in this frame.
    if (glm::length(delta) > 1) delta = glm::normalize(delta) * kMagnetSpeed * time().frameTime;
    placeAt(aimPos + delta);
    return true;
}

// applyFollow set to true means magnets have already moved the camera, so the speed-based follow
// is skipped; the leash applies either way. The aim is read afresh here and includes that move.
void CameraManager::UpdatePositionSize(bool applyFollow) {
    eng::SceneObject *a = aim.get(), *t = target.get();
    if (!a || !t) return;
    const float dt = time().frameTime;
    const eng::Vec3 T = t->position(), A = a->position();
    const eng::Vec3 diff = T - A;
    const float dist = glm::length(diff);

    // A frame time of 0 gives speed 0 instead of a division by zero.
    targetSpeed = dt > 0 ? glm::length(T - targetSpeedPreviousPosition) / dt : 0.0f;
    aimSpeedPreviousPosition = A;

    eng::Vec3 next = A;
    if (dist > _radiusMaxFollow) {
        // Moves just far enough to bring the target back to the leash length: at distance 8 with a
        // leash of 5 the factor is 0.375, a move of 3 that leaves 5.
        next = A + diff * (1 - _radiusMaxFollow / dist);
    } else if (!applyFollow && dist > _radiusMinFollow) {
        // With radii 2 and 6, a distance of 3 gives k 0.25, so speeds from 0 to 8 yield 2 units/s.
        // If both radii are equal, the first test already holds and the division by zero is not
        // reached.
        const float k = dist > _radiusMaxSpeedFollow
                            ? 1.0f
                            : (dist - _radiusMinFollow) / (_radiusMaxSpeedFollow - _radiusMinFollow);
        const float speed = Interpolate(_transitionFollow, _speedFollowMin, _speedFollowMax, k);
        next = A + (diff / dist) * speed * dt;
    }

    eng::Camera* camera = eng::Camera::main(scene());
    if (!camera) {
        reportOnce(reportedCamera_, "No main camera for " + object().name());
        // Without a camera there is no view to measure, so neither zoom nor limits apply.
        placeAt(next);
    } else {
        reportedCamera_ = false;
        zoomMoveAndLimit(camera, next, dist);
    }

    targetSpeedPreviousPosition = t->position();
    aimSpeed = dt > 0 ? glm::length(next - aimSpeedPreviousPosition) / dt : 0.0f;
}

// Zoom and position are applied first and judged afterwards, because the visible ground depends on
// both.
void CameraManager::zoomMoveAndLimit(eng::Camera* camera, const eng::Vec3& next, float dist) {
    const float dt = time().frameTime;
    const float size0 = camera->orthographicSize;
    float& size = camera->orthographicSize;
    if (dist > _zoomMin) {
        const float k = dist > _zoomMax ? 1.0f : (dist - _zoomMin) / (_zoomMax - _zoomMin);
        const float objective = Interpolate(_transitionZoom, _zoomMinValue, _zoomMaxValue, k);
        // Closes a share of the remaining gap each frame, so the zoom slows as it nears its goal:
        // from 5 towards 9 with a share of 0.1 it becomes 5.4.
        size = size + (objective - size) * kZoomRate * dt;
    } else if (size != _zoomMinValue) {
        size = size + (_zoomMinValue - size) * kZoomRate * dt;
    }

    placeAt(next);

    const eng::SceneObject *low = _limitCornerBottomLeft.get(), *high = _limitCornerTopRight.get();
    // A missing corner leaves its side open.
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    const eng::Vec3 lim0 = low ? low->position() : eng::Vec3(-kOpen);
    const eng::Vec3 lim1 = high ? high->position() : eng::Vec3(kOpen);
    eng::Vec3 bl, tr;
    groundCorners(*camera, bl, tr);
    // Read after placeAt, so this is the aim's tentative new place, not the one from the start of
    // the frame.
    const eng::Vec3 aimNow = aim->position();

    const bool insideX = bl.x > lim0.x && tr.x < lim1.x;
    // A view already over an edge may still move back inwards: with the left limit at 0, a view
    // starting at -1 and the aim going from 4 to 4.5, the new x is accepted. Moving further out
    // keeps the old x.
    if (!insideX &&
        ((bl.x < lim0.x && aimNow.x > backupPosition.x) || (tr.x > lim1.x && aimNow.x < backupPosition.x)))
        backupPosition.x = aimNow.x;

    const bool insideZ = bl.z > lim0.z && tr.z < lim1.z;
    if (insideZ && insideX) {
        backupPosition = aimNow;
        return;
    }
    // Only x crosses here, so z is still accepted and the camera slides along the edge.
    if (insideZ) {
        backupPosition.z = aimNow.z;
    } else {
        if ((bl.z < lim0.z && aimNow.z > backupPosition.z) || (tr.z > lim1.z && aimNow.z < backupPosition.z))
            backupPosition.z = aimNow.z;
        if (insideX) backupPosition.x = aimNow.x;
    }
    // Hold: the last accepted place on the crossing axis, and the size from the start of the frame.
    placeAt(backupPosition);
    // Zooming out may be what pushed the view over the edge, so this frame's change of size is
    // undone as well.
    size = size0;
}

void CameraManager::groundCorners(const eng::Camera& camera, eng::Vec3& bottomLeft,
                                  eng::Vec3& topRight) const {
    // Where the view direction through a near-plane corner meets y = 0, for a camera pitched only.
    const float pitch = camera.object().eulerAngles().x * float(M_PI) / 180.0f;
    // Ground distance covered per unit of height, the cotangent of the pitch: 1 at 45 degrees, so
    // a corner 10 units up lands 10 further along z, and 0 when looking straight down. The pitch
    // must be above 0 for the view to meet the ground ahead.
    const float slope = std::tan(float(M_PI) / 2 - pitch);
    auto ground = [&](const eng::Vec3& p) { return eng::Vec3(p.x, 0, p.z + p.y * slope); };
    bottomLeft = ground(camera.screenToWorldPoint({0, 0, camera.nearClip}));
    topRight =
        ground(camera.screenToWorldPoint({camera.pixelWidth(), camera.pixelHeight(), camera.nearClip}));
}
