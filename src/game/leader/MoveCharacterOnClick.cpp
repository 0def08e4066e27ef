/*
 * Steers one character from pointer input to animation, trails and marker. Physics steps turn a
 * held pointer into agent destinations through MouseDown and MoveToPosition; onFrame then compares
 * positions between frames to decide whether the character walks, and that decision drives the
 * controller, the whistle and the agent's own enabled state. CheckFX ends each frame, sampling the
 * ground and sharing currentLayer and timeStartMud with the walk logic. The flags isnotTriggerYet
 * and hitFloor carry a request from the physics step to the later frame that answers it.
 */
#include "game/leader/MoveCharacterOnClick.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavigationWorld.h"
#include "game/input/PointerRay.h"
#include "game/leader/Whistle.h"

namespace {

// These are compared for equality with the sampled mask, so a mask combining two of them would be
// treated as ordinary ground.
constexpr int kSnowMask = 8;
constexpr int kWaterMask = 32;
constexpr int kMudMask = 64;
constexpr float kGroundReach = 3;    // units: how far the ground under the character is looked for
constexpr float kMarkerDistance = 1; // units: a release nearer the path's end than this shows no marker

// A missing emitter counts as off, and setOn ignores one, so a character may lack some of the
// trails.
bool isOn(const eng::Ref<eng::ParticleEmitter>& e) {
    eng::ParticleEmitter* p = e.get();
    return p && p->isEmitting();
}
void setOn(const eng::Ref<eng::ParticleEmitter>& e, bool on) {
    if (eng::ParticleEmitter* p = e.get()) p->setEmitting(on);
}

} // namespace

void MoveCharacterOnClick::describe(eng::ClassBuilder<MoveCharacterOnClick>& c) {
    c.field("layersInclude", &MoveCharacterOnClick::layersInclude, "name of the floor layer");
    c.state("maskFloor", &MoveCharacterOnClick::maskFloor, "index of the floor layer");
    c.state("lastPosition", &MoveCharacterOnClick::lastPosition);
    c.state("agent", &MoveCharacterOnClick::agent);
    c.field("pAnim", &MoveCharacterOnClick::pAnim, "the character's animation controller");
    c.field("objectLookingForDistance", &MoveCharacterOnClick::objectLookingForDistance,
            "the destination marker");
    c.field("distanceActivation", &MoveCharacterOnClick::distanceActivation,
            "units of path left when the marker's arrival state plays; default 1");
    c.field("animationToTriggerOnObject", &MoveCharacterOnClick::animationToTriggerOnObject,
            "the marker's arrival state");
    c.field("Whitle", &MoveCharacterOnClick::Whitle, "the character's whistle");
    c.state("objectAnimator", &MoveCharacterOnClick::objectAnimator);
    c.state("isnotTriggerYet", &MoveCharacterOnClick::isnotTriggerYet);
    c.field("fx_Smoke", &MoveCharacterOnClick::fx_Smoke, "dust trail");
    c.field("fx_Water", &MoveCharacterOnClick::fx_Water, "water trail");
    c.field("fx_Water_splatch", &MoveCharacterOnClick::fx_Water_splatch, "water splash");
    c.field("waterLine", &MoveCharacterOnClick::waterLine, "object shown while in water, over the feet");
    c.field("fx_Mud", &MoveCharacterOnClick::fx_Mud, "mud trail");
    c.field("fx_Snow", &MoveCharacterOnClick::fx_Snow, "snow trail");
    c.field("clipWhenEnterOnWater", &MoveCharacterOnClick::clipWhenEnterOnWater,
            "played stepping into water");
    c.state("timeStartMud", &MoveCharacterOnClick::timeStartMud, "game time the mud trail ends");
    c.state("lastDestination", &MoveCharacterOnClick::lastDestination);
    c.state("hitFloor", &MoveCharacterOnClick::hitFloor);
    c.field("mudFxTimeOn", &MoveCharacterOnClick::mudFxTimeOn, "seconds; default 10");
    c.state("currentLayer", &MoveCharacterOnClick::currentLayer, "area mask under the character");
    c.op("MoveToPosition", &MoveCharacterOnClick::MoveToPosition, {"destination"});
    c.op("MouseDown", &MoveCharacterOnClick::MouseDown);
}
ENG_REGISTER(MoveCharacterOnClick)

void MoveCharacterOnClick::onStart() {
    maskFloor = engine().settings().layer(layersInclude);
    isnotTriggerYet = false;
    if (eng::SceneObject* marker = objectLookingForDistance.get())
        objectAnimator = marker->getComponentInChildren<eng::AnimationController>();
    agent = object().getComponent<eng::NavAgent>();
    if (eng::NavAgent* a = agent.get()) {
        a->updateRotation = false; // this behaviour turns the character
        // Gives the marker test in onFrame a real path end to measure from before the first
        // destination is set.
        lastDestination = a->pathEndPosition();
    } else {
        log().error("No navigation agent on " + object().name());
    }
    hitFloor = false;
}

void MoveCharacterOnClick::MoveToPosition(eng::Vec3 destination) {
    // Armed again on every call, so a pointer dragged across the floor keeps the arrival state
    // pending until the last destination is neared.
    isnotTriggerYet = true;
    eng::NavAgent* a = agent.get();
    if (!a) return;
    // onFrame switches the agent off when the character comes to a stand, so it has to be switched
    // on before it gets a new destination.
    if (!a->enabled()) a->setEnabled(true);
    a->setDestination(destination);
}

void MoveCharacterOnClick::onPhysicsStep() {
    // Runs again at each step while the pointer is held, so the destination follows the pointer
    // and not just the first press.
    if (engine().input().pointerHeldAtStep()) MouseDown();
}

void MoveCharacterOnClick::MouseDown() {
    std::optional<PointerHit> hit = castPointerRay(*this, engine().input().pointerPosition(), kRayLength);
    if (!hit || hit->object->layer() != maskFloor) return; // a sheep, a prop or a wall: nothing
    MoveToPosition(hit->point);
    // Remembers the floor hit until a release in onFrame uses it to place the marker; a release
    // after a hit on something else alone places none.
    hitFloor = true;
}

void MoveCharacterOnClick::onFrame() {
    eng::NavAgent* a = agent.get();
    eng::AnimationController* anim = pAnim.get();
    eng::AnimationController* markerAnim = objectAnimator.get();
    const eng::Input& in = engine().input();
    // Holds for the arrival test only. The standing branch below can switch the agent off in this
    // same frame, which is why the path-end step asks for the state again.
    const bool agentOn = a && a->isActiveAndEnabled();

    // 1. Arrival.
    if (agentOn && a->remainingDistance() < distanceActivation && isnotTriggerYet) {
        if (markerAnim) markerAnim->play(animationToTriggerOnObject);
        // Disarming makes the arrival state play once per request instead of on every frame spent
        // within distanceActivation.
        isnotTriggerYet = false;
    }

    // 2..5. The walk.
    const eng::Vec3 here = object().position();
    // Walking is judged by the distance covered since the last frame, not by the agent's velocity,
    // so the animation follows what the object really did.
    const float step = glm::distance(lastPosition, here);
    // The controller's own flag is the memory of the walking state. It can be true only with a
    // controller present, so the standing branch uses anim without testing it.
    const bool walking = anim && anim->getBool("isWalking");
    if (step > 0) {
        if (!walking) {
            if (anim) {
                anim->play("Walk");
                anim->setBool("isWalking", true);
            }
            // In water the trails stay as CheckFX set them; starting to walk there must not bring
            // up dust or mud.
            if (currentLayer != kWaterMask) {
                // timeStartMud is an end time. If mud was last touched at 50 with 10 seconds to
                // run, a walk begun at 55 shows mud and one begun at 61 shows dust.
                const bool mudOver = timeStartMud < time().gameTime;
                setOn(fx_Smoke, mudOver);
                setOn(fx_Mud, !mudOver);
            }
            setWhistleActive(true);
        }
        if (anim) {
            // Sideways movement along the world x axis: positive when the agent's next position
            // lies at a larger x than the last frame's position. Without an agent the object's own
            // displacement is used.
            anim->setFloat("direction", a ? a->nextPosition().x - lastPosition.x : here.x - lastPosition.x);
            anim->setFloat("speed", a ? glm::length(a->velocity()) : 0.0f);
        }
    } else if (walking) {
        anim->setBool("isWalking", false);
        setOn(fx_Smoke, false);
        setWhistleActive(false);
        // A disabled agent also tells SwitchCharacter that this character has no walk left to
        // finish.
        if (a) a->setEnabled(false);
    }
    // Must come after the step and direction are worked out, since both need the previous frame's
    // position.
    lastPosition = here;

    // 6. The end of the path.
    if (a && a->isActiveAndEnabled() && !eng::sameVector(a->pathEndPosition(), lastDestination))
        lastDestination = a->pathEndPosition();

    // 7, 8. The marker.
    if (in.pointerReleased() && hitFloor && glm::distance(here, lastDestination) >= kMarkerDistance) {
        // The marker's controller object gets the message by name, while the marker object itself
        // is what moves to the path's end.
        if (markerAnim) markerAnim->object().sendMessage("Display");
        if (eng::SceneObject* marker = objectLookingForDistance.get()) marker->setPosition(lastDestination);
        // Uses up the floor hit, so a later release needs a new one before it can place the
        // marker.
        hitFloor = false;
        CheckFX();
        // Leaving here keeps the closing trigger from being set in the frame that displays the
        // marker, which is why CheckFX is called just above as well.
        return;
    }
    if (in.pointerPressed() && markerAnim) markerAnim->setTrigger("isClosing");

    // 9.
    CheckFX();
}

// Changes trails when the sampled mask differs from currentLayer, so emitters, logs and the splash
// sound are not restarted every frame. Mud is the exception: it is renewed on each frame spent in
// it and then runs out by time.
void MoveCharacterOnClick::CheckFX() {
    eng::NavigationWorld* nav = scene().system<eng::NavigationWorld>();
    if (!nav) return;
    const eng::NavHit hit = nav->samplePosition(object().position(), kGroundReach);
    // With no ground in reach, the trails, the remembered mask and the mud timer are left as they
    // are until ground is found again.
    if (!hit.found) return;
    const double now = time().gameTime;
    const int mask = hit.areaMask;
    if (mask != currentLayer) {
        // Stored before the cases run, so that the next frame on the same ground does not count as
        // a change.
        currentLayer = mask;
        // Wading: the feet go under the water line, whatever the trails do.
        if (eng::SceneObject* line = waterLine.get()) line->setActive(mask == kWaterMask);
        switch (mask) {
        case kSnowMask:
            log().info("<b>Display Snow FX</b>");
            // The snow trail takes the dust trail's name, so whatever looks the trail up by name finds it.
            if (fx_Snow && fx_Smoke) fx_Snow->object().setName(fx_Smoke->object().name());
            setOn(fx_Smoke, false);
            setOn(fx_Snow, true);
            break;
        case kMudMask:
            log().info("Display Mud FX");
            setOn(fx_Mud, true);
            setOn(fx_Smoke, false);
            // Entering mud at game time 100 with mudFxTimeOn at 10 sets the end to 110.
            timeStartMud = now + mudFxTimeOn;
            break;
        case kWaterMask:
            setOn(fx_Water, true);
            setOn(fx_Water_splatch, true);
            setOn(fx_Smoke, false);
            setOn(fx_Mud, false);
            log().info("Display Water FX");
            // Reached only on the change into water, so the clip plays once per entry and not for
            // every frame of wading.
            if (clipWhenEnterOnWater) eng::Audio::playAt(scene(), clipWhenEnterOnWater, object().position());
            break;
        default:
            if (isOn(fx_Mud)) break; // the mud trail runs out by itself (below)
            log().info("Display smoke FX");
            setOn(fx_Water_splatch, false);
            setOn(fx_Water, false);
            setOn(fx_Smoke, true);
            setOn(fx_Mud, false);
            setOn(fx_Snow, false);
            timeStartMud = 0;
            break;
        }
    } else if (mask == kMudMask) {
        // Staying in mud keeps pushing the end time ahead, so the countdown really starts when the
        // character leaves it.
        log().info("Enable Mood FX");
        setOn(fx_Mud, true);
        setOn(fx_Smoke, false);
        timeStartMud = now + mudFxTimeOn;
    }
    // Tested after the branches above, which have already moved the end time ahead on muddy
    // ground. With a positive mudFxTimeOn the trail can therefore run out only elsewhere, and dust
    // takes over.
    if (isOn(fx_Mud) && timeStartMud < now) {
        log().info("Disable Mood FX");
        setOn(fx_Mud, false);
        setOn(fx_Smoke, true);
    }
}

void MoveCharacterOnClick::onLateFrame() {
    eng::NavAgent* a = agent.get();
    if (!a || !a->hasPath()) return;
    const std::vector<eng::Vec3>& corners = a->corners();
    if (corners.empty()) return;
    const eng::Vec3 look = corners.back() - object().position();
    // On top of the path's end the direction has almost no length and gives no usable rotation, so
    // the character keeps the one it has.
    if (glm::dot(look, look) > eng::kVectorEqualitySq) object().setRotation(eng::lookRotation(look));
}

void MoveCharacterOnClick::onDisable() {
    setOn(fx_Smoke, false);
    setOn(fx_Water, false);
    setOn(fx_Mud, false);
    setOn(fx_Water_splatch, false);
    if (eng::AnimationController* anim = pAnim.get()) anim->play("Sleeping");
    if (Whistle* w = Whitle.get()) w->ReleaseAllSheep();
    // A character handed over may walk on to its destination: its whistle must not gather a chain
    // for a shepherd nobody steers.
    if (object().activeInHierarchy()) setWhistleActive(false);
}

// Switches the whistle's whole object, not just its behaviour; without a whistle nothing happens.
void MoveCharacterOnClick::setWhistleActive(bool on) {
    if (Whistle* w = Whitle.get()) w->object().setActive(on);
}
