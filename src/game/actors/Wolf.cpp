/*
 * Runs the wolf as a state machine: onFrame moves it on by game time and by arrival, while trigger
 * entries, contacts and taps switch its state from outside. An undisturbed round goes Away,
 * GoToHide, Hiding, GoTakeASheep, RunAwayWithSheep, RunAwayAlone and back to Away. Gohide,
 * CarrySheep and OnTouch set the agent's destination together with _st, because arrived() measures
 * against whatever destination the agent holds. CarrySheep and letGo form a pair, so a change made
 * to the sheep in one usually needs its counterpart in the other.
 */
#include "game/actors/Wolf.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "game/camera/LookAtCamera.h"
#include "game/level/BarnManager.h"

ENG_ENUM(Wolf::Status, "Wolf.Status",
         {{"Away", 0},
          {"GoToHide", 1},
          {"Hiding", 2},
          {"GoTakeASheep", 3},
          {"RunAwayWithSheep", 4},
          {"RunAwayAlone", 5}})

namespace {

using Statut = Sheep::Statut;

// Gives null when the sheep's look is unset or another kind of behaviour, so callers test the
// result.
LookAtCamera* billboardOf(const Sheep& s) {
    return dynamic_cast<LookAtCamera*>(s.look.get());
}

// The tappable behaviours of a sheep's object other than the sheep itself (its bleat, for one).
template <class F> void forOtherTappables(eng::SceneObject& o, F&& f) {
    for (auto& b : o.behaviours())
        if (auto* t = dynamic_cast<Touchable*>(b.get()); t && !dynamic_cast<Sheep*>(t)) f(*t);
}

} // namespace

void Wolf::describe(eng::ClassBuilder<Wolf>& c) {
    c.base<Touchable>();
    c.state("_st", &Wolf::_st);
    c.field("hotspotHide", &Wolf::hotspotHide, "the hiding places; one or more");
    c.field("_animator", &Wolf::_animator, "the wolf model's animation controller");
    c.field("escapePosition", &Wolf::escapePosition,
            "the escape point, where it comes from and goes back to");
    c.field("sheepHotSpotOnWolf", &Wolf::sheepHotSpotOnWolf, "the carry point, a descendant of the wolf");
    c.state("mySheep", &Wolf::mySheep);
    c.state("target", &Wolf::target);
    c.state("me", &Wolf::me);
    c.state("nextActivation", &Wolf::nextActivation, "game time");
    c.field("normalSpeed", &Wolf::normalSpeed, "units/s hiding, chasing and carrying; default 3");
    c.field("escapeSpeed", &Wolf::escapeSpeed, "units/s after a tap; default 6");
    c.field("delayBetweenActivation", &Wolf::delayBetweenActivation,
            "seconds away after each escape; default 10");
    c.field("EnterInScene", &Wolf::EnterInScene, "played when it sets out to hide");
    c.field("Hiding", &Wolf::Hiding, "played when it reaches its hiding place");
    c.field("SpotingSheep", &Wolf::SpotingSheep, "played when a sheep enters its zone while it hides");
    c.field("CatchSheep", &Wolf::CatchSheep, "played when it grabs a sheep");
    c.field("isTouch", &Wolf::isTouch, "played when it is tapped");
    c.field("eatSheep", &Wolf::eatSheep, "played when it gets away with a sheep");
    c.state("myAudioSource", &Wolf::myAudioSource);
    c.op("Gohide", &Wolf::Gohide);
    c.op("PlayClip", &Wolf::PlayClip, {"clip"});
    c.op("TriggerEntered", &Wolf::TriggerEntered, {"other"});
    c.op("CarrySheep", &Wolf::CarrySheep, {"sheep"});
    // Returns the first problem found, or an empty string when the data is valid. The carry point
    // is tested for null before the descendant test, which dereferences it.
    c.validate([](const Wolf& w) -> std::string {
        if (w.hotspotHide.empty()) return "hotspotHide: expected at least one hiding place";
        for (size_t i = 0; i < w.hotspotHide.size(); ++i)
            if (!w.hotspotHide[i]) return "hotspotHide[" + std::to_string(i) + "]: expected a scene object";
        if (!w.escapePosition) return "escapePosition: expected the escape point";
        if (!w.sheepHotSpotOnWolf) return "sheepHotSpotOnWolf: expected the carry point";
        if (!w.sheepHotSpotOnWolf->isDescendantOf(&w.object()))
            return "sheepHotSpotOnWolf: expected a descendant of the wolf, got " +
                   w.sheepHotSpotOnWolf->path();
        return {};
    });
}
ENG_REGISTER(Wolf)

bool Wolf::isProtected(Statut st) {
    // Tested before a chase starts and again on each frame of it, so a sheep that becomes
    // protected midway is given up too.
    return st == Statut::Aspiration || st == Statut::Vehicule || st == Statut::GoToEnclos ||
           st == Statut::Enclos;
}

void Wolf::onStart() {
    me = object().getComponent<eng::NavAgent>();
    myAudioSource = object().getComponent<eng::SoundSource>();
    // With 0 here the first outing needs no wait: the wolf leaves on the first frame whose game
    // time is above 0.
    nextActivation = 0;
    _st = Status::Away;
}

void Wolf::onFrame() {
    switch (_st) {
    case Status::Away:
        if (time().gameTime > nextActivation) Gohide();
        break;
    case Status::GoToHide:
        if (arrived()) {
            play("Waiting");
            _st = Status::Hiding;
            PlayClip(Hiding);
        }
        break;
    case Status::Hiding:
        break;
    case Status::GoTakeASheep: {
        Sheep* prey = target.get();
        // A prey that was destroyed or became protected ends the chase, and the wolf walks to a
        // newly drawn hiding place.
        if (!prey || isProtected(prey->st())) {
            Gohide();
        } else if (eng::NavAgent* a = me.get()) {
            const eng::Vec3 at = prey->object().position();
            // The agent gets a new destination only when the prey's position differs from the
            // current one, so a sheep standing still does not cause a request every frame.
            if (!eng::sameVector(at, a->destination())) a->setDestination(at);
        }
        break;
    }
    case Status::RunAwayWithSheep:
        if (arrived()) {
            if (Sheep* eaten = mySheep.get()) {
                // The name is copied and passed to the barn before destroy(), since it belongs to
                // the object being destroyed.
                const std::string name = eaten->object().name();
                if (BarnManager* barn = BarnManager::instance.get())
                    barn->AddSheep(name);
                else
                    log().error("No barn to replace " + name);
                eaten->object().destroy();
            }
            PlayClip(eatSheep);
            mySheep.reset();
            // The wolf already stands at the escape point, so the RunAwayAlone case normally finds
            // it arrived on the next frame. That keeps the timer for the next outing in one place
            // for escapes with and without a sheep.
            _st = Status::RunAwayAlone;
        }
        break;
    case Status::RunAwayAlone:
        if (arrived()) {
            _st = Status::Away;
            // Arriving at game time 50 with a delay of 10 keeps the wolf away until the time
            // passes 60.
            nextActivation = time().gameTime + delayBetweenActivation;
        }
        break;
    }
}

// Starts an outing, or restarts one after a lost chase: forgets the target, draws a hiding place
// at random and walks there.
void Wolf::Gohide() {
    target.reset();
    play("Walk");
    if (!hotspotHide.empty()) {
        eng::SceneObject* place = hotspotHide[size_t(random().range(0, int(hotspotHide.size())))].get();
        if (eng::NavAgent* a = me.get(); a && place) a->setDestination(place->position());
    }
    // A tap leaves the agent at escapeSpeed, so normalSpeed has to be set again for each outing.
    // CarrySheep leaves the speed alone and relies on this value.
    if (eng::NavAgent* a = me.get()) a->speed = normalSpeed;
    _st = Status::GoToHide;
    PlayClip(EnterInScene);
}

// Entries count only while the wolf is Hiding. The spotting clip plays for anything tagged Sheep,
// even if the checks after it then rule out a chase. The destination is not set here: the
// GoTakeASheep case in onFrame does that.
void Wolf::TriggerEntered(eng::Collider& other) {
    if (!other.object().compareTag("Sheep") || _st != Status::Hiding) return;
    PlayClip(SpotingSheep);
    Sheep* sheep = other.object().getComponent<Sheep>();
    if (!sheep || isProtected(sheep->st())) return;
    play("Chase");
    target = sheep;
    _st = Status::GoTakeASheep;
}

// The sheep touched during the chase is the one grabbed, whether or not it is the target.
void Wolf::onContactBegin(const eng::Contact& c) {
    if (_st != Status::GoTakeASheep || !c.other || !c.other->compareTag("Sheep")) return;
    if (Sheep* sheep = c.other->getComponent<Sheep>()) CarrySheep(sheep);
}

void Wolf::CarrySheep(Sheep* sheep) {
    if (!sheep || !sheep->enabled()) return;
    mySheep = sheep;
    PlayClip(CatchSheep);
    play("Carry");
    _st = Status::RunAwayWithSheep;
    if (eng::NavAgent* a = me.get(); a && escapePosition) a->setDestination(escapePosition->position());

    eng::SceneObject& o = sheep->object();
    if (eng::SceneObject* carry = sheepHotSpotOnWolf.get()) {
        o.setParent(carry, true);
        // A local position of zero puts the sheep exactly on the carry point, which then moves it
        // along with the wolf.
        o.setLocalPosition(eng::Vec3(0));
        o.setRotation(carry->rotation());
        o.setLocalScale(sheep->orignalSize);
    }
    // A kinematic body is not moved by forces or gravity, so physics does not pull the sheep off
    // the carry point.
    if (eng::PhysicsBody* body = sheep->rigidbody.get()) body->setKinematic(true);
    // Vehicule is one of the protected states, so the carried sheep does not count as prey.
    sheep->setSt(Statut::Vehicule);
    forOtherTappables(o, [](Touchable& t) { t.setEnabled(false); });
    if (eng::AnimationController* a = sheep->animator.get()) {
        a->setBool("Catch", true);
        a->play("Catch");
    }
    if (LookAtCamera* look = billboardOf(*sheep)) {
        look->extendItForDirectionalSprites = false;
        LookAtCamera::RefreshCameraOrientation(scene());
    }
}

// Works from any state. mySheep is cleared after letGo has used it, and RunAwayAlone does not eat
// on arrival, so a dropped sheep survives.
void Wolf::OnTouch() {
    if (eng::NavAgent* a = me.get()) a->speed = escapeSpeed;
    play("Touch");
    PlayClip(isTouch);
    _st = Status::RunAwayAlone;
    if (eng::NavAgent* a = me.get(); a && escapePosition) a->setDestination(escapePosition->position());
    if (Sheep* sheep = mySheep.get()) letGo(*sheep);
    mySheep.reset();
}

void Wolf::letGo(Sheep& sheep) {
    if (eng::AnimationController* a = sheep.animator.get()) {
        a->setBool("Catch", false);
        a->play("Static");
    }
    if (eng::PhysicsBody* body = sheep.rigidbody.get()) body->setKinematic(false);
    // The state must leave Vehicule before the OnTouch message below, because a carried sheep
    // ignores taps.
    sheep.setSt(Statut::Waiting);
    if (LookAtCamera* look = billboardOf(sheep)) look->extendItForDirectionalSprites = true;
    eng::SceneObject& o = sheep.object();
    forOtherTappables(o, [](Touchable& t) { t.setEnabled(true); });
    o.setParent(nullptr, true);
    o.sendMessage("OnTouch"); // it reacts as if tapped: jumps and bleats
}

// All clips share one source, so a new clip takes the place of the one set before. A missing clip
// or source is logged and the wolf carries on silently.
void Wolf::PlayClip(std::shared_ptr<eng::SoundClip> clip) {
    if (!clip) {
        log().error("AudioClip not define on " + object().name() + " !");
        return;
    }
    eng::SoundSource* source = myAudioSource.get();
    if (!source) {
        log().error("No audioSource on " + object().name());
        return;
    }
    source->setClip(std::move(clip));
    source->play();
}

// Without an agent this stays false, so the walking states do not end by arrival. The comparison
// is strict: 0.08 units away counts as arrived, exactly 0.1 does not.
bool Wolf::arrived() const {
    const eng::NavAgent* a = me.get();
    return a && glm::distance(a->destination(), object().position()) < kArrived;
}

void Wolf::play(const char* state) {
    if (eng::AnimationController* a = _animator.get()) a->play(state);
}
