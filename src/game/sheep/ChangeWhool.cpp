/*
 * Reacts to a sheep entering the zone's trigger: wool first, then the optional animation, then the
 * optional messages to the sheep and to the target. pSphere is shared by onEnable and onStart and
 * has two uses: it is the collider to switch, and while unset it marks the first enabling. The
 * delayed start therefore needs onEnable to run before onStart fills pSphere.
 */
#include "game/sheep/ChangeWhool.h"

#include "engine/core/Engine.h"
#include "engine/physics/SphereCollider.h"
#include "game/sheep/Sheep.h"

void ChangeWhool::describe(eng::ClassBuilder<ChangeWhool>& c) {
    c.field("whool", &ChangeWhool::whool, "the paint (a wool sprite)");
    c.field("playAnimationOnEnter", &ChangeWhool::playAnimationOnEnter, "default false");
    c.field("animatorTarget", &ChangeWhool::animatorTarget, "controller that plays animationToPlay");
    c.field("animationToPlay", &ChangeWhool::animationToPlay, "state name");
    c.field("callMethodeOnSheepOnEnter", &ChangeWhool::callMethodeOnSheepOnEnter, "default false");
    c.field("methodeToCallOnSheep", &ChangeWhool::methodeToCallOnSheep, "message sent to the sheep");
    c.field("callMethodeOnTargetWhenSheepOnEnter", &ChangeWhool::callMethodeOnTargetWhenSheepOnEnter,
            "default false");
    c.field("methodeToCallOnTarget", &ChangeWhool::methodeToCallOnTarget, "message sent to target");
    c.field("target", &ChangeWhool::target, "receiver of methodeToCallOnTarget");
    c.field("isWhoolDelay", &ChangeWhool::isWhoolDelay, "hold the wool as pending; default false");
    c.field("triggerAfterSecondEnable", &ChangeWhool::triggerAfterSecondEnable,
            "works from the second enabling on; default false");
    c.field("preventSpamIfWhoolIsTheSame", &ChangeWhool::preventSpamIfWhoolIsTheSame,
            "ignore sheep already wearing the paint; default false");
    c.state("pSphere", &ChangeWhool::pSphere);
}
ENG_REGISTER(ChangeWhool)

void ChangeWhool::onEnable() {
    // An unset pSphere means the zone has not been enabled before. Storing the sphere here sends
    // the next enabling to the other branch, which opens the zone.
    if (triggerAfterSecondEnable && !pSphere) {
        // First enabling: the zone stays shut until the level enables it again.
        if (auto* sphere = object().getComponent<eng::SphereCollider>()) {
            pSphere = sphere;
            sphere->setEnabled(false);
        }
    } else if (eng::Collider* c = pSphere.get()) {
        c->setEnabled(true);
    }
}

void ChangeWhool::onStart() {
    if (auto* c = object().getComponent<eng::Collider>()) {
        pSphere = c;
        // onTriggerEnter needs a trigger, so the collider is made one whatever the level data
        // says. This does not switch on a sphere that onEnable has shut.
        c->setTrigger(true);
    }
}

void ChangeWhool::onTriggerEnter(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    // The enabled() test keeps a switched-off behaviour from dyeing sheep even if its collider
    // still reports contacts.
    if (!enabled() || !o.compareTag("Sheep")) return;
    Sheep* sheep = o.getComponent<Sheep>();
    if (!sheep) return;
    // Compares by sprite name. A match leaves the whole method, so the animation and both messages
    // are skipped along with the dyeing.
    if (preventSpamIfWhoolIsTheSame && whool && sheep->GetCurrentWhool() == whool->name) return;
    if (isWhoolDelay)
        sheep->ApplyNewWhoolDelay(whool);
    else
        sheep->ApplyNewWhool(whool);
    if (playAnimationOnEnter) {
        if (eng::AnimationController* a = animatorTarget.get())
            a->play(animationToPlay);
        else
            log().error("Can't find animatorTarget of " + object().name());
    }
    // Sent after the wool call, so the sheep's handler runs once the new wool has been applied or
    // is pending.
    if (callMethodeOnSheepOnEnter) o.sendMessage(methodeToCallOnSheep);
    if (callMethodeOnTargetWhenSheepOnEnter) {
        if (eng::SceneObject* t = target.get())
            t->sendMessage(methodeToCallOnTarget);
        else
            log().error("Can't find target of " + object().name());
    }
}
