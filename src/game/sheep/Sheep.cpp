/*
 * Runs one sheep as a state machine driven once per frame. onFrame checks the ground effects,
 * performs the step of the current state, then either advances a ride or measures the walking
 * speed for the animation, and last stores the position that the next measurement starts from.
 * State changes go through setSt, so that leaving a chain also frees the agent, the layer and the
 * whistle. Other operations, such as taps, escapes and speed walks, mostly set a state and leave
 * the movement to the next update. Wool, timed effects and the speed reduction keep their own
 * small pieces of state beside the machine.
 */
#include "game/sheep/Sheep.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/ui/DebugGui.h"
#include "game/leader/Whistle.h"
#include "game/sheep/SheepCarrier.h"
#include "game/sheep/WhoolDB.h"

#include <cmath>

// These numbers repeat the enumerator values in the header, so a state that is added or renumbered
// has to change in both places.
ENG_ENUM(Sheep::Statut, "Sheep.Statut",
         {{"Waiting", 0},
          {"Pasture", 1},
          {"Follow", 2},
          {"Aspiration", 3},
          {"Eating", 4},
          {"RunAway", 5},
          {"Vehicule", 6},
          {"GoToEnclos", 7},
          {"Enclos", 8}})
ENG_ENUM(Sheep::FxEffect, "Sheep.FxEffect", {{"Fire", 0}, {"Wet", 1}})
ENG_ENUM(Sheep::SheepColor, "Sheep.SheepColor", {{"Black", 0}, {"White", 1}, {"Other", 2}})
ENG_RECORD(Sheep::FX_Preharm, "Sheep.FX_Preharm",
           r.field("layerID", &Sheep::FX_Preharm::layerID)
               .field("toEnableNow", &Sheep::FX_Preharm::toEnableNow)
               .field("toEnableWhenGoOutIfWalking", &Sheep::FX_Preharm::toEnableWhenGoOutIfWalking))

namespace {

using Statut = Sheep::Statut;

constexpr float kWaitingMax = 10;      // seconds a waiting sheep stands at most
constexpr float kCloseToPlace = 0.5f;  // units: a follower this close to its place stands still
constexpr float kPlaceStill = 0.01f;   // units: a place that moved at most this much stood still
constexpr float kArrived = 0.1f;       // units of path left at which a sheep is in its enclosure
constexpr float kMeasurableSpeed = 10; // units/s: faster "walks" (pushes, teleports) are not shown
constexpr float kGroundReach = 3;      // units: how far below or beside the ground is looked for
constexpr float kDripSeconds = 2;      // how long the leaving effect of an area runs
// An area mask with only bit 5 set, not an area index; it is compared whole with layerID and with
// the mask a ground lookup returns.
constexpr int kWaterMask = 32;
constexpr float kDegrees = 57.29578f;

// Accepts an empty reference, so an effect entry may leave an emitter out.
void setEmitting(const eng::Ref<eng::ParticleEmitter>& e, bool on) {
    if (eng::ParticleEmitter* p = e.get()) p->setEmitting(on);
}

// Searches depth first, beginning with the object itself, and returns the first match. Inactive
// children are skipped with everything below them.
eng::Behaviour* findBillboard(const eng::SceneObject& o) {
    if (eng::Behaviour* b = o.getComponentByName("LookAtCamera")) return b;
    for (auto& c : o.children())
        if (c->activeInHierarchy())
            if (eng::Behaviour* b = findBillboard(*c)) return b;
    return nullptr;
}

} // namespace

// Binds members to text names. The names are separate from the C++ identifiers, so renaming a
// member leaves its text name as it was, odd spelling included.
void Sheep::describe(eng::ClassBuilder<Sheep>& c) {
    c.base<Touchable>();
    c.field("SpeedWhitle", &Sheep::SpeedWhitle, "units/s while following; default 3");
    c.field("SpeedPaturage", &Sheep::SpeedPaturage, "X -> Time (s); Y -> Speed (m/s); its length is a walk");
    c.state("speedCharacterCoef", &Sheep::speedCharacterCoef, "own speed factor, 0.8..1.2");
    c.field("timeEscaping", &Sheep::timeEscaping, "seconds a run-away lasts; default 2");
    c.field("speedOnEscape", &Sheep::speedOnEscape, "units/s while running away; default 4");
    c.state("lastTimeEscape", &Sheep::lastTimeEscape);
    c.state("lastSpeed", &Sheep::lastSpeed, "units/s");
    c.state("_st", &Sheep::_st);
    c.state("_collider", &Sheep::_collider);
    c.field("animator", &Sheep::animator, "animation controller of the visuals");
    c.state("currentPositionInCurve", &Sheep::currentPositionInCurve);
    c.field("escapeDistance", &Sheep::escapeDistance, "units; default 4");
    c.state("targetToFollow", &Sheep::targetToFollow);
    c.state("whistleLeader", &Sheep::whistleLeader);
    c.state("targetToFollowLastPosition", &Sheep::targetToFollowLastPosition);
    c.state("lastPosition", &Sheep::lastPosition);
    c.state("targetToFollowStatic", &Sheep::targetToFollowStatic, "seconds");
    c.state("nbAspiration", &Sheep::nbAspiration);
    c.field("timeBeforeLeaving", &Sheep::timeBeforeLeaving, "seconds; default 5");
    c.field("whool", &Sheep::whool, "sprite renderer of the wool");
    c.state("tmpWhool", &Sheep::tmpWhool);
    c.field("soundWhoolChange", &Sheep::soundWhoolChange, "played when the wool changes");
    c.field("sheepColor", &Sheep::sheepColor, "natural wool; default White");
    c.field("displayGUI", &Sheep::displayGUI, "debug JUMP button; default false");
    c.field("isTouchable", &Sheep::isTouchable, "a tap has an effect; default true");
    c.field("sheepAfraid", &Sheep::sheepAfraid, "played by Escape when asked");
    c.field("clipWhenEnterOnWater", &Sheep::clipWhenEnterOnWater, "played on stepping into water");
    c.state("fxObj", &Sheep::fxObj);
    c.field("fxFire", &Sheep::fxFire, "parent of the two flame emitters");
    c.state("fxExpiration", &Sheep::fxExpiration, "game time");
    c.field("fxOnFloor", &Sheep::fxOnFloor, "ground effects by area mask");
    c.state("currentLayer", &Sheep::currentLayer, "area mask under the sheep");
    c.field("jumpInVehicule", &Sheep::jumpInVehicule, "extra height of the hop by progress 0..1");
    c.state("rigidbody", &Sheep::rigidbody);
    c.state("inVehicule", &Sheep::inVehicule);
    c.state("look", &Sheep::look);
    c.state("currentVehicule", &Sheep::currentVehicule);
    c.state("nextMovement", &Sheep::nextMovement, "game time");
    c.state("agent", &Sheep::agent);
    c.state("vehiculeOriginalPosition", &Sheep::vehiculeOriginalPosition);
    c.state("orignalSize", &Sheep::orignalSize);
    c.field("speedReduce", &Sheep::speedReduce, "factor on the walking speed while reduced; default 1");
    c.field("timeEndSpeedReduce", &Sheep::timeEndSpeedReduce, "seconds of reduction left; default 0");
    c.field("isSpeedReduce", &Sheep::isSpeedReduce, "the reduction is on; default false");

    c.op("ReleaseFollow", &Sheep::ReleaseFollow);
    c.op("AvailableForWhitle", &Sheep::AvailableForWhitle);
    c.op("Eat", &Sheep::Eat);
    c.op("EnterAspiration", &Sheep::EnterAspiration);
    c.op("ExitAspiration", &Sheep::ExitAspiration);
    c.op("Jump", &Sheep::Jump);
    c.op("LittleJump", &Sheep::LittleJump);
    c.op("InitSheepWaiting", &Sheep::InitSheepWaiting);
    c.op("Burn", &Sheep::Burn);
    c.op("CheckFx", &Sheep::CheckFx);
    c.op("DisableFX", &Sheep::DisableFX);
    c.op("SheepWaiting", &Sheep::SheepWaiting);
    c.op("Move", &Sheep::Move);
    c.op("GetCurrentWhool", &Sheep::GetCurrentWhool);
    c.op("ApplyNewWhool", &Sheep::ApplyNewWhool, {"_whool"});
    c.op("ApplyNewWhoolDelay", &Sheep::ApplyNewWhoolDelay, {"_whool"});
    c.op("ApplyDelayWhool", &Sheep::ApplyDelayWhool);
    c.op("SpeedReduce", &Sheep::SpeedReduce, {"orginialSpeed"});
    c.op("AttachTo", &Sheep::AttachTo, {"target", "leader", "isNewLeader"});
    c.op("Escape", &Sheep::Escape, {"position", "needJump", "playAudio"});
    c.op("GoToPosition", &Sheep::GoToPosition, {"targetPosition"});
    c.op("SetFxOn", &Sheep::SetFxOn, {"fx", "tim"});
    c.op("DelayActivationCollider", &Sheep::DelayActivationCollider);
}
ENG_REGISTER(Sheep)

// --- the state ---

void Sheep::setSt(Statut v) {
    // Enclos is final: the return comes before every side effect, so a late request neither draws
    // a waiting time nor touches the agent.
    if (_st == Statut::Enclos) return;
    // Runs even when the sheep is already waiting, so each request for Waiting starts a fresh
    // random pause.
    if (v == Statut::Waiting) InitSheepWaiting();
    // Done before _st changes, so the whistle is told while the sheep still counts as a follower.
    // Moving from Follow to Follow skips it, which lets AttachTo change places without leaving the
    // chain.
    if (v != Statut::Follow && _st == Statut::Follow) ReleaseFollow();
    if (_st == Statut::Vehicule) setAnimSpeed(0);
    // A ride begins with a hop: the start point is fixed here, and the progress counter, which
    // pasture walks also use, goes back to zero.
    if (v == Statut::Vehicule) {
        inVehicule = false;
        vehiculeOriginalPosition = object().position();
        currentPositionInCurve = 0;
    }
    _st = v;
}

// Gives 0 without a collider, which is also the case until onStart has looked it up.
float Sheep::boundSize() const {
    eng::SphereCollider* c = _collider.get();
    return c ? c->radius() : 0.0f;
}

// --- start and frame ---

void Sheep::onStart() {
    orignalSize = object().localScale();
    fxObj = {};
    navigation_ = scene().system<eng::NavigationWorld>();
    // Made switched off, so it neither snaps the sheep onto the mesh nor joins the crowd until a
    // chain or an enclosure needs it.
    auto made = std::make_unique<eng::NavAgent>();
    made->setEnabled(false);
    made->stoppingDistance = 2;
    made->autoRepath = false;
    made->autoBraking = false;
    made->autoTraverseOffMeshLink = false;
    made->obstacleAvoidance = false;
    made->radius = 0.25f;
    // The object takes ownership of the agent; the sheep keeps only a reference and checks it
    // before use. The cast is valid because the object added is the NavAgent made above.
    agent = static_cast<eng::NavAgent*>(object().addBehaviour(
        std::move(made), eng::ClassTable<eng::NavAgent>::info, eng::momentsOf<eng::NavAgent>()));
    rigidbody = object().getComponent<eng::PhysicsBody>();
    currentPositionInCurve = 0;
    // The state is already Waiting by default; the call is made for its side effect, drawing the
    // first waiting time.
    setSt(Statut::Waiting);
    _collider = object().getComponent<eng::SphereCollider>();
    speedCharacterCoef = random().range(0.8f, 1.2f);
    nbAspiration = 0;
    lastSpeed = 0;
    setAnimSpeed(0);
}

// One update. The state step may itself change the state, which is why later parts test _st again
// instead of relying on the case that was entered.
void Sheep::onFrame() {
    const float dt = time().frameTime;
    if (_st == Statut::Enclos) {
        // Zeroes the animation speed once, on the first update in the enclosure; after that
        // lastSpeed is 0 and the sheep costs nothing more per frame.
        if (lastSpeed != 0) {
            lastSpeed = 0;
            setAnimSpeed(0);
        }
        return;
    }
    CheckFx();
    switch (_st) {
    case Statut::Waiting:
        SheepWaiting();
        break;
    case Statut::RunAway:
        if (time().gameTime < lastTimeEscape + timeEscaping)
            object().translate(object().forward() * (speedOnEscape * dt));
        else
            setSt(Statut::Waiting);
        break;
    case Statut::GoToEnclos:
        // Arrival is judged by the path length the agent still has, and this is the step that
        // turns a travelling sheep into a final one.
        if (agent && agent->remainingDistance() < kArrived) setSt(Statut::Enclos);
        break;
    case Statut::Vehicule:
        break;
    default: // Pasture, Follow, Aspiration, Eating
        Move();
        // currentPositionInCurve holds seconds here, so the curve's length is the duration of the
        // walk. An empty curve ends the walk on the first update that takes any time.
        if (_st == Statut::Pasture && currentPositionInCurve > SpeedPaturage.length()) setSt(Statut::Waiting);
        if (_st == Statut::Follow) {
            if (eng::SceneObject* target = targetToFollow.get()) {
                const eng::Vec3 place = target->position();
                // Measured after Move and with height included, unlike the level distance Move
                // uses to decide whether the sheep stands at its place.
                if (glm::distance(object().position(), place) > escapeDistance) {
                    setSt(Statut::Waiting);
                } else {
                    // Compares with the place one update ago, so slow drift also counts as still:
                    // at 0.02 s per update, anything up to 0.5 units/s. The time adds up until it
                    // passes timeBeforeLeaving; a single larger move clears it.
                    if (glm::distance(place, targetToFollowLastPosition) <= kPlaceStill) {
                        targetToFollowStatic += dt;
                        if (targetToFollowStatic > timeBeforeLeaving) setSt(Statut::Waiting);
                    } else {
                        targetToFollowStatic = 0;
                    }
                    // Skipped once a check above has sent the sheep to Waiting, since it then no
                    // longer has a place to track.
                    if (_st == Statut::Follow) targetToFollowLastPosition = place;
                }
            }
        }
        break;
    }
    if (_st == Statut::Vehicule)
        rideStep(dt);
    else
        measureSpeed(dt);
    // Also stored while riding, so the distance covered by the vehicle is not taken for a walk
    // once the sheep gets off.
    lastPosition = object().position();
}

void Sheep::SheepWaiting() {
    if (time().gameTime < nextMovement) return;
    faceHeading(random().range(0.0f, 360.0f));
    // The counter may still hold the end of the last walk or hop; without the reset the new walk
    // would start late in the curve, or end at once.
    currentPositionInCurve = 0;
    setSt(Statut::Pasture);
}

// Serves four states. A follower heads for its place and a pasture walk advances along its curve;
// Eating and Aspiration normally have no target, because leaving the chain cleared it, so they
// fall through to Waiting here.
void Sheep::Move() {
    const float dt = time().frameTime;
    const bool following = _st == Statut::Follow;
    float speed = following ? SpeedWhitle : SpeedPaturage.evaluate(currentPositionInCurve);
    // SpeedReduce also counts its remaining time down, so it has to be called once per update; the
    // reduction therefore runs out only while the sheep is in a state that uses Move. With
    // SpeedWhitle 3 and a factor of 0.8 to 1.2, a follower walks at 2.4 to 3.6 units/s.
    speed = SpeedReduce(speed * speedCharacterCoef);
    eng::SceneObject* target = targetToFollow.get();
    if (following && target) {
        const eng::Vec3 here = object().position();
        eng::Vec3 aim = target->position();
        // Levels the aim with the sheep, so a height difference neither tilts it nor counts
        // towards the distance to its place.
        aim.y = here.y;
        if (glm::distance(here, aim) < kCloseToPlace) speed = 0;
        if (eng::NavAgent* a = agent.get()) {
            a->speed = speed;
            a->setDestination(aim);
        }
        // A zero direction has no rotation, so a sheep exactly at its place keeps its heading.
        if (!eng::sameVector(aim, here)) object().setRotation(eng::lookRotation(aim - here));
    } else if (!target && _st != Statut::Pasture) {
        setSt(Statut::Waiting);
    } else {
        currentPositionInCurve += dt;
    }
    object().translate(object().forward() * (speed * dt));
}

// Places the sheep for one update of a ride. The hop takes one second, as progress grows by the
// frame time, and the seat is read anew each update, so the sheep still lands on a vehicle that
// moves. Halfway from height 0 to a seat at height 2, with an extra height of 1, it is at 0.5 x 2
// + 1 = 2.
void Sheep::rideStep(float dt) {
    setAnimSpeed(0);
    if (inVehicule) {
        // Holds the sheep at its parent's origin, undoing whatever moved it since the last update.
        object().setLocalPosition(eng::Vec3(0));
        return;
    }
    const float t = currentPositionInCurve;
    const eng::Vec3 s = vehiculeOriginalPosition;
    const eng::SceneObject* seat = object().parent();
    const eng::Vec3 p = seat ? seat->position() : s;
    const float k = std::clamp(t, 0.0f, 1.0f);
    object().setPosition(eng::Vec3(s.x + (p.x - s.x) * k, s.y + (p.y - s.y) * t + jumpInVehicule.evaluate(t),
                                   s.z + (p.z - s.z) * k));
    currentPositionInCurve += dt;
    // Reached once per ride: from the next update on, the branch above returns early, so the
    // vehicle hears of the landing a single time.
    if (currentPositionInCurve >= 1 && !inVehicule) {
        inVehicule = true;
        if (SheepCarrier* v = vehicle()) v->SheepInPlace();
    }
}

// Takes the ground speed from the distance covered since lastPosition, ignoring height so that
// jumps do not look like walking. Covering 0.05 units in 0.02 s gives 2.5 units/s, which the
// animation shows on the next update.
void Sheep::measureSpeed(float dt) {
    const eng::Vec3 here = object().position();
    const float d = glm::distance(eng::Vec2(lastPosition.x, lastPosition.z), eng::Vec2(here.x, here.z));
    // The parameter shows the previous update's speed; jumps of 10 units/s or more leave it alone.
    if (lastSpeed < kMeasurableSpeed) setAnimSpeed(lastSpeed);
    if (dt > 0) lastSpeed = d / dt; // a frame of no time measures nothing
}

// --- chain ---

void Sheep::AttachTo(eng::SceneObject* target, Whistle* leader, bool isNewLeader) {
    // A sheep held by a speed walk cannot be drawn into a chain, and nothing about it changes.
    if (_st == Statut::Aspiration) return;
    targetToFollow = target;
    whistleLeader = leader;
    setSt(Statut::Follow);
    // The agent is off outside chains and trips to an enclosure, so joining has to switch it on
    // before Move gives it a destination.
    if (eng::NavAgent* a = agent.get()) a->setEnabled(true);
    setLayerNamed("SheepFollow");
    targetToFollowStatic = 0;
    targetToFollowLastPosition = target ? target->position() : object().position();
    if (isNewLeader) Jump();
}

// Undoes what AttachTo set up but leaves _st alone. When called directly, the sheep stays in
// Follow without a target until Move sends it to Waiting.
void Sheep::ReleaseFollow() {
    if (eng::NavAgent* a = agent.get()) a->setEnabled(false);
    setLayerNamed("Sheep");
    if (Whistle* w = whistleLeader.get()) w->ReleaseSheep(this);
    targetToFollow.reset();
}

bool Sheep::AvailableForWhitle() const {
    return _st == Statut::Waiting || _st == Statut::Pasture || _st == Statut::RunAway;
}

// --- other operations ---

void Sheep::Escape(eng::Vec3 position, bool needJump, bool playAudio) {
    setSt(Statut::RunAway);
    if (needJump) Jump();
    if (playAudio && sheepAfraid) eng::Audio::playAt(scene(), sheepAfraid, object().position());
    const eng::Vec3 here = object().position();
    // Offsets towards the danger. With dx = 1 and dz = 1 the heading is 45 - 180 = -135 degrees;
    // with dx = 1 and dz = -1 it is -45 + 1 = -44 degrees. Both point away.
    const float dx = position.x - here.x;
    const float dz = position.z - here.z;
    // Away from the danger. The one-argument arctangent turns the heading round for dangers ahead
    // (dz > 0); level with the sheep (dz = 0) it takes the limit from behind, and from the sheep's own
    // ground point there is no "away", so the heading stays.
    if (dz != 0)
        faceHeading(std::atan(dx / dz) * kDegrees + (dz > 0 ? -180.0f : 1.0f));
    else if (dx != 0)
        faceHeading((dx > 0 ? -90.0f : 90.0f) + 1.0f);
    lastTimeEscape = time().gameTime;
}

void Sheep::GoToPosition(eng::Vec2 targetPosition) {
    setSt(Statut::GoToEnclos);
    if (eng::NavAgent* a = agent.get()) {
        // At its chain pace: the speed a follower last had may be 0 (it stood at its place), and a
        // sheep sent on at that speed would never arrive.
        a->speed = SpeedWhitle * speedCharacterCoef;
        // Must come after setSt: leaving a chain switches the agent off, so enabling it earlier
        // would be undone.
        a->setEnabled(true);
        a->setDestination(eng::Vec3(targetPosition.x, object().position().y, targetPosition.y));
    }
}

// Refused while riding, because changing the state would end the ride without the vehicle taking
// part.
void Sheep::Eat() {
    if (_st == Statut::Vehicule) return;
    setSt(Statut::Eating);
    if (eng::AnimationController* a = animator.get()) a->play("Eating");
}

// The return value tells the caller whether the sheep was taken. Overlapping walks each add one to
// the count, and each needs its own ExitAspiration.
bool Sheep::EnterAspiration() {
    if (_st != Statut::Follow && _st != Statut::Aspiration) return false;
    setSt(Statut::Aspiration);
    ++nbAspiration;
    return true;
}

// With two walks holding the sheep, the first exit leaves the count at 1 and changes nothing; the
// second brings it to 0 and sends the sheep to Waiting. The count can outlast the Aspiration
// state, which Move ends on its own.
void Sheep::ExitAspiration() {
    if (nbAspiration > 0) --nbAspiration;
    if (nbAspiration == 0) setSt(Statut::Waiting);
}

void Sheep::Jump() {
    if (eng::PhysicsBody* b = rigidbody.get())
        b->addForce(object().up() * kJumpImpulse, eng::ForceMode::Impulse);
}

void Sheep::LittleJump() {
    Jump();
}

void Sheep::InitSheepWaiting() {
    nextMovement = time().gameTime + random().range(0.0f, kWaitingMax);
}

void Sheep::OnTouch() {
    if (!isTouchable) return;
    if (_st != Statut::Vehicule) {
        Jump();
        return;
    }
    SheepCarrier* v = vehicle();
    // The vehicle decides: if it refuses, the sheep keeps riding and its state and collider stay
    // as they are.
    if (!v || !v->Escape(*this)) return;
    currentVehicule.reset();
    setSt(Statut::Waiting);
    if (eng::SphereCollider* c = _collider.get()) c->setTrigger(true);
    startRoutine(DelayActivationCollider());
}

eng::Routine Sheep::DelayActivationCollider() {
    // Each wait wakes just before a step is simulated: the fourth wake-up comes after three steps
    // simulated with the collider as a trigger zone, so the sheep drops clear of its seat.
    for (int i = 0; i < 4; ++i)
        co_await eng::wait::physicsStep();
    // The reference is resolved again after the waits, as the collider may have gone while the
    // routine was suspended.
    if (eng::SphereCollider* c = _collider.get()) c->setTrigger(false);
}

// --- wool ---

std::string Sheep::GetCurrentWhool() const {
    const eng::SpriteRenderer* r = whool.get();
    return r ? r->spriteName() : std::string();
}

void Sheep::ApplyNewWhool(std::shared_ptr<eng::Sprite> _whool) {
    eng::SpriteRenderer* r = whool.get();
    if (!r) {
        log().error("Can't find whool of " + object().name());
        return;
    }
    // The result depends on the wool worn now as well as the new one, so the order in which dyes
    // are applied can matter.
    r->setSprite(WhoolDB::FindCloser(r->getSprite(), _whool));
    LittleJump();
    if (soundWhoolChange) eng::Audio::playAt(scene(), soundWhoolChange, object().position());
}

void Sheep::ApplyNewWhoolDelay(std::shared_ptr<eng::Sprite> _whool) {
    eng::SpriteRenderer* r = whool.get();
    // Mixes with the wool shown at this moment, not with a pending one, and not with what the
    // sheep wears when the result is applied.
    tmpWhool = WhoolDB::FindCloser(r ? r->getSprite() : nullptr, _whool);
}

void Sheep::ApplyDelayWhool() {
    if (!tmpWhool) return;
    if (soundWhoolChange) eng::Audio::playAt(scene(), soundWhoolChange, object().position());
    if (eng::SpriteRenderer* r = whool.get())
        r->setSprite(tmpWhool);
    else
        log().error("Can't find whool of " + object().name());
    // Cleared even if there was no renderer to show it, so a failed change is reported once and
    // not tried again.
    tmpWhool.reset();
    LittleJump();
}

// --- speed reduction ---

float Sheep::SpeedReduce(float orginialSpeed) {
    if (!isSpeedReduce) return orginialSpeed;
    // The call that uses up the time still returns the reduced speed. With 0.03 s left and frames
    // of 0.02 s, two calls are reduced and the third is not.
    timeEndSpeedReduce -= time().frameTime;
    if (timeEndSpeedReduce <= 0) isSpeedReduce = false;
    return orginialSpeed * speedReduce;
}

void Sheep::StartSpeedReduce(float factor, float seconds) {
    speedReduce = factor;
    timeEndSpeedReduce = seconds;
    // A new call replaces a running reduction instead of adding to it, and a duration of zero or
    // less switches it off.
    isSpeedReduce = seconds > 0;
}

// --- ground and timed effects ---

void Sheep::CheckFx() {
    const double now = time().gameTime;
    eng::NavigationWorld* nav = navigation_;
    const eng::Vec3 here = object().position();
    const void* mesh = nav ? nav->mesh().detour() : nullptr;
    // A new mesh forces a lookup even for a sheep that stands still, since the area under it may
    // have changed.
    if (mesh && (mesh != groundSampledIn_ || here != groundSampledAt_)) {
        groundSampledAt_ = here;
        groundSampledIn_ = mesh;
        const eng::NavHit hit = nav->samplePosition(here, kGroundReach, -1, groundHint_);
        groundHint_ = hit.polygon;
        // When no ground is found the last area stays in force, so its emitters keep running while
        // the sheep is briefly off the mesh.
        if (hit.found && hit.areaMask != currentLayer) {
            const int area = hit.areaMask;
            for (const FX_Preharm& e : fxOnFloor)
                if (e.layerID == area || e.layerID == currentLayer) {
                    makeFx(); // which may read fxOnFloor again: not while walking it
                    break;
                }
            for (FX_Preharm& e : fxOnFloor) {
                if (e.layerID == area) setEmitting(e.toEnableNow, true);
                if (area == kWaterMask && e.layerID == kWaterMask && clipWhenEnterOnWater)
                    eng::Audio::playAt(scene(), clipWhenEnterOnWater, here);
                if (e.layerID == currentLayer) {
                    setEmitting(e.toEnableNow, false);
                    if (eng::ParticleEmitter* drip = e.toEnableWhenGoOutIfWalking.get()) {
                        // Frees the slots before the drip takes one; otherwise a running effect,
                        // such as fire, would lose its entry and never be switched off. Stepping
                        // from area 32 to area 1 thus stops the water emitter and drips for 2 s.
                        DisableFX();
                        drip->setEmitting(true);
                        fxObj[0] = &drip->object();
                        fxExpiration = now + kDripSeconds;
                    }
                }
            }
            // Updated only after the loop, which needs the old area to find the emitters to switch
            // off.
            currentLayer = area;
        }
    }
    // Keeps calling after the end has passed, at no harm: the slots are empty by then.
    if (fxExpiration < now) DisableFX();
}

void Sheep::SetFxOn(FxEffect fx, float tim) {
    // The effect objects have to exist before the emitters below are looked up. The old effect is
    // then ended before its slots are reused.
    makeFx();
    DisableFX();
    fxExpiration = time().gameTime + tim;
    switch (fx) {
    case FxEffect::Fire:
        if (eng::SceneObject* fire = fxFire.get())
            for (size_t i = 0; i < 2 && i < fire->childCount(); ++i) {
                if (auto* e = fire->child(i)->getComponent<eng::ParticleEmitter>()) e->setEmitting(true);
                fxObj[i] = fire->child(i);
            }
        break;
    case FxEffect::Wet:
        // Wet has no emitters of its own: it borrows the leaving drip of the water entry, here for
        // the caller's duration instead of 2 s.
        for (FX_Preharm& e : fxOnFloor)
            if (e.layerID == kWaterMask)
                if (eng::ParticleEmitter* drip = e.toEnableWhenGoOutIfWalking.get()) {
                    drip->setEmitting(true);
                    fxObj[0] = &drip->object();
                }
        break;
    }
}

// Switches off only what the slots name, so the ground emitters of the current area keep running.
void Sheep::DisableFX() {
    for (auto& slot : fxObj) {
        if (eng::SceneObject* o = slot.get())
            for (eng::ParticleEmitter* e : o->getComponents<eng::ParticleEmitter>())
                e->setEmitting(false);
        slot.reset();
    }
}

// --- contacts, debug, enabling ---

void Sheep::onContactBegin(const eng::Contact&) {
    lastPosition = object().position(); // a push is not a walk
}

void Sheep::onContactStay(const eng::Contact&) {
    lastPosition = object().position();
}

void Sheep::onDebugOverlay() {
    if (displayGUI && eng::debuggui::button("JUMP", {5, 5}, {150, 25})) Jump();
}

void Sheep::onEnable() {
    if (eng::AnimationController* a = animator.get()) a->object().setActive(true);
    // Woken (by the sleep manager) on its way into a pen: it walks on; otherwise it would stand there
    // for good, uncounted, and the pen could never fill.
    if (_st == Statut::GoToEnclos)
        if (eng::NavAgent* a = agent.get()) {
            a->setEnabled(true);
            // Asks again for the destination it already had, because onDisable switched the agent
            // off on the way.
            a->setDestination(a->destination());
        }
    // The search skips inactive children, so it has to follow the activation of the visuals above.
    look = findBillboard(object());
    Touchable::onEnable();
}

void Sheep::onDisable() {
    if (_st != Statut::Vehicule)
        if (eng::AnimationController* a = animator.get()) a->object().setActive(false);
    if (eng::NavAgent* a = agent.get()) a->setEnabled(false);
    setLayerNamed("Sheep");
    // Only followers change state here, which tells the whistle they are gone. A sheep bound for
    // an enclosure keeps GoToEnclos, and onEnable relies on that to resume the trip.
    if (_st == Statut::Follow) setSt(Statut::Waiting);
    Touchable::onDisable();
}

// --- helpers ---

void Sheep::makeFx() {
    // The template leaves the effects unbuilt until a sheep first needs one: most never do.
    if (object().hasLazyParts()) object().makeLazyParts();
}

void Sheep::setAnimSpeed(float v) {
    eng::AnimationController* a = animator.get();
    if (!a) return;
    // Every sheep sets it every frame: by index, looked up again when the controller asset changes.
    const std::shared_ptr<eng::AnimatorController>& asset = a->controller();
    if (!asset) return a->setFloat("speed", v); // which reports the missing controller
    // Compares ownership, not addresses: neither side ordering before the other means the same
    // asset. The weak pointer does not keep the asset alive, yet a new asset at a reused address
    // still counts as different.
    if (speedIndexOf_.owner_before(asset) || asset.owner_before(speedIndexOf_)) {
        speedIndexOf_ = asset;
        speedIndex_ = a->floatIndex("speed");
    }
    a->setFloat(speedIndex_, v);
}

void Sheep::setLayerNamed(const char* name) {
    const int layer = engine().settings().layer(name);
    // A negative index is taken as an unknown name, and the object then keeps its present layer.
    if (layer >= 0) object().setLayer(layer);
}

SheepCarrier* Sheep::vehicle() const {
    // Gives null both without a vehicle and when the behaviour is not a SheepCarrier, so callers
    // need a single test.
    return dynamic_cast<SheepCarrier*>(currentVehicule.get());
}

void Sheep::faceHeading(float degrees) {
    object().setRotation(eng::angleAxis(degrees, eng::kUp));
}
