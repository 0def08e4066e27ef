/*
 * Computes one follow step per frame and uses it twice: to test whether a larger view would fit,
 * and to move the camera. onFrame first eases the size towards the objective chosen on an earlier
 * frame, then picks the next objective, then moves, testing the borders with the size just
 * written. The target's speed, measured from the position saved at the end of the previous step,
 * decides when the view may come close again and when following may stop. The helpers read the
 * level's objects unchecked, so ready() has to pass first.
 */
#include "game/camera/FollowObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <algorithm>

void FollowObject::describe(eng::ClassBuilder<FollowObject>& c) {
    c.field("target", &FollowObject::target, "the followed object");
    c.field("aim", &FollowObject::aim, "the look point, a child of the camera's object");
    c.field("Border_TL", &FollowObject::Border_TL, "its z: the largest z in view (top)");
    c.field("Border_BL", &FollowObject::Border_BL, "its x: the smallest x in view (left)");
    c.field("Border_TR", &FollowObject::Border_TR, "its x: the largest x in view (right)");
    c.field("Border_BR", &FollowObject::Border_BR, "its z: the smallest z in view (bottom)");
    c.field("offset", &FollowObject::offset, "unused");
    c.field("speed", &FollowObject::speed, "follow gain per second; default 1.5");
    c.field("distToFollow", &FollowObject::distToFollow, "units from the aim beyond which following starts");
    c.field("distToStop", &FollowObject::distToStop, "units from the aim within which following stops");
    c.field("offsetCameraTop", &FollowObject::offsetCameraTop,
            "divisor of the extent above the aim; default 3");
    c.field("cameraZoomMinDistance", &FollowObject::cameraZoomMinDistance, "the close orthographic size");
    c.field("cameraZoomMaxDistance", &FollowObject::cameraZoomMaxDistance, "the far orthographic size");
    c.field("cameraDistanceToGrow", &FollowObject::cameraDistanceToGrow, "units beyond which the view grows");
    c.field("cameraDistanceToDecrease", &FollowObject::cameraDistanceToDecrease,
            "units within which, at rest, the view comes close again");
    c.field("cameraSizeSpeed", &FollowObject::cameraSizeSpeed, "easing rate of the size, per second");
    c.state("targetSpeed", &FollowObject::targetSpeed);
    c.state("targetSpeedPreviousPosition", &FollowObject::targetSpeedPreviousPosition);
    c.state("isMoving", &FollowObject::isMoving);
    c.state("cameraObjectiveSize", &FollowObject::cameraObjectiveSize);
    c.op("hipotheticCameraCheck", &FollowObject::hipotheticCameraCheck);
    // The divisor is refused at 0 because edges() divides by it. Writing the size test as !(x > 0)
    // refuses NaN as well as 0 and negative sizes.
    c.validate([](const FollowObject& f) -> std::string {
        if (!f.target || !f.aim || !f.Border_TL || !f.Border_BL || !f.Border_TR || !f.Border_BR)
            return "fields \"target\", \"aim\" and the four borders: expected objects of the scene";
        if (f.offsetCameraTop == 0) return "field \"offsetCameraTop\": expected a number other than 0";
        if (!(f.cameraZoomMinDistance > 0) || !(f.cameraZoomMaxDistance > 0))
            return "fields \"cameraZoomMinDistance\" and \"cameraZoomMaxDistance\": expected orthographic "
                   "sizes greater than 0";
        return "";
    });
}
ENG_REGISTER(FollowObject)

bool FollowObject::ready() const {
    // Asked again every frame and by the operation, not just at start, because edges() and
    // candidate() dereference these references without a test of their own.
    return target && aim && Border_TL && Border_BL && Border_TR && Border_BR && eng::Camera::main(scene());
}

void FollowObject::onStart() {
    cameraObjectiveSize = cameraZoomMinDistance; // the camera's own size eases from what the scene gave
    // Without this the first frame would measure the target's speed from the origin and could take
    // a resting target for a fast one.
    if (eng::SceneObject* t = target.get()) targetSpeedPreviousPosition = t->position();
    if (!ready())
        log().error("FollowObject on " + object().name() + " lacks its target, aim, borders or camera");
}

// Adds the aim's local position to `c` to predict where the aim would stand, so a place can be
// tested without moving the camera. With size 5 and the default divisor 3, the view reaches 10 x
// 1.8 / 1.15 = 15.65 below the aim and 5.22 above it; at 16:9 it reaches 8.89 to either side.
FollowObject::Edges FollowObject::edges(const eng::Camera& cam, const eng::Vec3& c, float s) const {
    const eng::Vec3 a = aim->localPosition();
    const float depth = (s + s) * 1.8f / 1.15f;
    const float halfWidth = (s * cam.pixelWidth() / cam.pixelHeight()) * 2 * 0.5f;
    return {c.z + a.z + depth / offsetCameraTop <= Border_TL->position().z,
            c.z + a.z - depth >= Border_BR->position().z, c.x + a.x + halfWidth <= Border_TR->position().x,
            c.x + a.x - halfWidth >= Border_BL->position().x};
}

// The step is a share of the remaining gap, so the camera slows as it closes in: a gap of 10 at
// speed 1.5 and a frame of 0.02 s gives 0.3. The gap is measured from the aim but added to the
// camera's position, which works because the aim moves along with the camera.
eng::Vec3 FollowObject::candidate() const {
    eng::Vec3 step = (target->position() - aim->position()) * speed * time().frameTime;
    step.y = 0; // the camera never moves up or down
    return object().position() + step;
}

// Changes nothing and works from the poses at the moment of the call; after onFrame has moved the
// camera, the answer concerns one further step.
bool FollowObject::hipotheticCameraCheck(float camSize) {
    if (!ready()) return false;
    return edges(*eng::Camera::main(scene()), candidate(), camSize).all();
}

void FollowObject::onFrame() {
    if (!ready()) return;
    eng::Camera& cam = *eng::Camera::main(scene());
    const float dt = time().frameTime;
    const eng::Vec3 t = target->position();
    // Height counts in this distance, and so in all the thresholds below, although the step itself
    // ignores it.
    const float d = glm::distance(t, aim->position());
    // A frame of zero length gives speed 0, which counts as at rest, instead of dividing by zero.
    targetSpeed = dt > 0 ? glm::distance(t, targetSpeedPreviousPosition) / dt : 0;
    const bool atRest = targetSpeed <= kRestSpeed;
    // This frame's follow step, for the zoom's fit check and the follow alike (zooming moves nothing).
    const eng::Vec3 next = candidate();

    // Zoom: in at once, out only where the larger view fits.
    const float s = cam.orthographicSize;
    if (s != cameraObjectiveSize) {
        // The clamp keeps a long frame from overshooting the objective. From 5 towards 8 at rate 2
        // and a frame of 0.02 s: 5 + 3 x 0.04 = 5.12.
        const float eased = s + (cameraObjectiveSize - s) * std::clamp(dt * cameraSizeSpeed, 0.0f, 1.0f);
        // The fit is tested for this frame's eased size, not the final one, so the view grows up
        // to the borders, waits there and resumes once there is room. If both level sizes are
        // equal, this first branch applies and no fit is asked for.
        if (cameraObjectiveSize == cameraZoomMinDistance)
            cam.orthographicSize = eased;
        else if (cameraObjectiveSize == cameraZoomMaxDistance && edges(cam, next, eased).all())
            cam.orthographicSize = eased;
    }

    // The next objective; growing wins when both hold.
    if (d < cameraDistanceToDecrease && cameraObjectiveSize != cameraZoomMinDistance && atRest)
        cameraObjectiveSize = cameraZoomMinDistance;
    // Needs no rest, unlike coming close, so the view can widen while the target runs. The new
    // objective takes effect next frame, the easing being already done.
    if (d > cameraDistanceToGrow && cameraObjectiveSize != cameraZoomMaxDistance)
        cameraObjectiveSize = cameraZoomMaxDistance;

    // Start and stop with hysteresis.
    if (isMoving && d < distToStop && atRest) isMoving = false;
    // With distToFollow 4 and distToStop 1, following starts at 4.1, goes on at 2 because isMoving
    // holds, and ends below 1 at rest.
    if (d > distToFollow || isMoving) {
        const eng::Vec3 here = object().position();
        eng::Vec3 c = next;
        const Edges e = edges(cam, c, cam.orthographicSize);
        // Each axis is put back on its own, so a camera stopped at the right border can still
        // slide along z.
        if (!e.top || !e.bottom) c.z = here.z;
        if (!e.right || !e.left) c.x = here.x;
        object().setPosition(c);
        isMoving = true;
    }
    targetSpeedPreviousPosition = t;
}
