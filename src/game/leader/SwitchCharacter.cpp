/*
 * Passes control between characters through two flags: the behaviour's enabled state and
 * waitInteraction. OnTouch on the tapped character finds the steered one through the camera's
 * target and calls its DisableCharacter, then takes over the controller and the camera. The
 * character left behind is enabled but not yet waiting, and its onFrame watches the agent until
 * the last walk is over before it accepts taps.
 */
#include "game/leader/SwitchCharacter.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraManager.h"
#include "game/camera/FollowObject.h"
#include "game/leader/MoveCharacterOnClick.h"

void SwitchCharacter::describe(eng::ClassBuilder<SwitchCharacter>& c) {
    c.field("isEnableByDefault", &SwitchCharacter::isEnableByDefault,
            "steered when the level starts (exactly one per level); default false");
    c.state("goToPosition", &SwitchCharacter::goToPosition);
    c.state("camFollow", &SwitchCharacter::camFollow);
    c.field("pAnim", &SwitchCharacter::pAnim, "the character's animation controller");
    c.state("agent", &SwitchCharacter::agent);
    c.state("waitInteraction", &SwitchCharacter::waitInteraction, "idle, and a tap switches to it");
    c.op("OnTouch", &SwitchCharacter::OnTouch);
    c.op("OnRelease", &SwitchCharacter::OnRelease);
    c.op("DisableCharacter", &SwitchCharacter::DisableCharacter, {"finalDestination"});
}
ENG_REGISTER(SwitchCharacter)

void SwitchCharacter::onStart() {
    agent = object().getComponent<eng::NavAgent>();
    if (eng::Camera* cam = eng::Camera::main(scene())) {
        camFollow = cam->object().getComponent<CameraManager>();
        followCamera_ = cam->object().getComponent<FollowObject>();
    }
    goToPosition = object().getComponent<MoveCharacterOnClick>();
    if (!goToPosition) log().error("No MoveCharacterOnClick on " + object().name());
    if (isEnableByDefault) {
        // Disabling also drops the press registration, through Touchable::onDisable.
        setEnabled(false); // the steered character is not tappable
        waitInteraction = false;
    } else {
        if (MoveCharacterOnClick* m = goToPosition.get()) m->setEnabled(false);
        waitInteraction = true;
    }
}

void SwitchCharacter::OnTouch() {
    // Both tests count: a character still finishing its last walk is enabled but not waiting, and
    // a tap on it is ignored.
    if (!isActiveAndEnabled() || !waitInteraction) return;
    CameraManager* cam = camFollow.get();
    FollowObject* follow = followCamera_.get();
    // The manager's target takes precedence; the follow camera is asked only when there is no
    // manager, not when the manager's target is empty.
    eng::SceneObject* steered = cam ? cam->target.get() : follow ? follow->target.get() : nullptr;
    SwitchCharacter* current = steered ? steered->getComponent<SwitchCharacter>() : nullptr;
    if (!current) {
        // The camera must always follow a switchable character where there are several.
        log().error("Can't find the steered character for " + object().name());
        return;
    }
    // Asked before anything changes on this character, so a refusal leaves its controller,
    // indicator and the camera target as they were.
    if (!current->DisableCharacter(object().position())) return;
    showIndicator(true);
    setEnabled(false);
    if (MoveCharacterOnClick* m = goToPosition.get()) m->setEnabled(true);
    // The next tap finds the steered character through this target, so it has to move together
    // with the control.
    if (cam) cam->target = &object();
    if (follow) follow->target = &object();
    waitInteraction = false;
}

bool SwitchCharacter::DisableCharacter(eng::Vec3 /*finalDestination*/) {
    showIndicator(false);
    if (waitInteraction) return false;
    if (MoveCharacterOnClick* m = goToPosition.get()) m->setEnabled(false);
    // Registers for presses again, but waitInteraction stays false here, so taps do nothing until
    // onFrame sees the walk finished.
    setEnabled(true);
    return true;
}

void SwitchCharacter::onFrame() {
    if (waitInteraction) return;
    // A character that stood when it was switched away from (its agent off), or whose walk ended
    // short of the destination, has nothing left to finish.
    eng::NavAgent* a = agent.get();
    // The agent tests come first because the distance is meaningful only for an active agent with
    // a path. A character 0.05 units from its destination has arrived; one at 0.5 is still
    // walking.
    const bool over = !a || !a->isActiveAndEnabled() || !a->hasPath() ||
                      glm::distance(a->destination(), object().position()) < kArrived;
    if (!over) return;
    waitInteraction = true;
    // The controller that normally clears this flag was disabled at the handover, so the walk has
    // to be ended here.
    if (eng::AnimationController* anim = pAnim.get()) anim->setBool("isWalking", false);
}

void SwitchCharacter::showIndicator(bool on) {
    eng::SceneObject* wisthle = object().find("Wisthle");
    if (!wisthle || wisthle->childCount() == 0) {
        log().error("Can't find Wisthle on " + object().name());
        return;
    }
    wisthle->child(0)->setActive(on);
}
