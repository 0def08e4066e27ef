#pragma once
// The sheep: grazes on its own (waits, turns to a random heading, walks along a speed curve, waits
// again), follows its place in a whistle's chain, runs away, rides vehicles, is sent to an enclosure
// and finally stays there. Paint zones dye its wool and the shearing house gives its natural wool back. Its
// state changes only through setSt (the property `st`), which carries the side effects. It also shows what
// the ground under it does to it (splashes, drips, mud, flames).
//
// What its object carries (level data): the tag "Sheep", a sphere collider and a physics body on the
// object itself, an animation controller with the float "speed" and the state "Eating" on a child
// (the visuals), and the layers "Sheep" and "SheepFollow" in the project settings.
//
// Operations: AttachTo, ReleaseFollow, AvailableForWhitle, Escape, GoToPosition, Eat, EnterAspiration,
// Operations: ExitAspiration, Jump, LittleJump, InitSheepWaiting, OnTouch, OnRelease, Burn, CheckFx, SetFxOn,
// Operations: DisableFX, SheepWaiting, Move, DelayActivationCollider, GetCurrentWhool, ApplyNewWhool,
// Operations: ApplyNewWhoolDelay, ApplyDelayWhool, SpeedReduce

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Curve.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "game/input/Touchable.h"

#include <array>

class Whistle;
class SheepCarrier;
namespace eng {
class NavigationWorld;
}

namespace eng {
class NavigationWorld;
}

class Sheep : public Touchable {
public:
    // What the sheep is doing.
    enum class Statut : int32_t {
        Waiting = 0,    // stands still until its random waiting time is over
        Pasture = 1,    // walks straight ahead along the pasture speed curve
        Follow = 2,     // walks after its place in a whistle's chain
        Aspiration = 3, // taken by a speed walk; ends in the next update
        Eating = 4,     // eating animation started; ends in the next update
        RunAway = 5,    // runs straight ahead for timeEscaping seconds
        Vehicule = 6,   // hops onto, then rides, the object it is attached to (a seat, a wolf)
        GoToEnclos = 7, // walks on the navigation mesh to a given point
        Enclos = 8,     // inside an enclosure: final, no further change is accepted
    };
    // Timed effects started by zones.
    enum class FxEffect : int32_t { Fire = 0, Wet = 1 };
    // The sheep's natural wool.
    enum class SheepColor : int32_t { Black = 0, White = 1, Other = 2 };
    // One ground effect: emitters for one navigation area.
    struct FX_Preharm {
        int32_t layerID = 0;                                       // area mask it belongs to (32: water)
        eng::Ref<eng::ParticleEmitter> toEnableNow;                // on while the sheep is in that area
        eng::Ref<eng::ParticleEmitter> toEnableWhenGoOutIfWalking; // on for 2 s after it leaves; may be none
    };

    static void describe(eng::ClassBuilder<Sheep>& c);

    // --- level data ---
    float SpeedWhitle = 3;    // units/s while following, before speedCharacterCoef; default 3
    eng::Curve SpeedPaturage; // pasture speed (units/s) by seconds since the walk began; its length
                              // is the length of a walk; default empty (speed 0, walks of 0 s)
    float timeEscaping = 2;   // seconds a run-away lasts; default 2
    float speedOnEscape = 4;  // units/s while running away; default 4
    eng::Ref<eng::AnimationController> animator; // controller on the visuals child; default none
    float escapeDistance = 4;    // units: a follower farther than this from its place leaves; default 4
    float timeBeforeLeaving = 5; // seconds: a follower whose place stands still longer leaves; default 5
    eng::Ref<eng::SpriteRenderer> whool;                  // shows the wool; default none
    std::shared_ptr<eng::SoundClip> soundWhoolChange;     // played when the wool changes; default none
    SheepColor sheepColor = SheepColor::White;            // natural wool; default White
    bool displayGUI = false;                              // shows the debug "JUMP" button; default false
    bool isTouchable = true;                              // whether a tap has any effect; default true
    std::shared_ptr<eng::SoundClip> sheepAfraid;          // played by Escape when asked; default none
    std::shared_ptr<eng::SoundClip> clipWhenEnterOnWater; // played on stepping into water; default none
    eng::Ref<eng::SceneObject> fxFire; // parent of the two flame emitters (children 0 and 1); default none
    std::vector<FX_Preharm> fxOnFloor; // ground effects, in order; default none
    eng::Curve jumpInVehicule;         // extra height (units) of the hop onto a seat by progress 0..1;
                                       // default empty (0)

    // --- run-time state ---
    float speedCharacterCoef = 1; // own speed factor, drawn from [0.8, 1.2] at start
    double lastTimeEscape = 0;    // game time of the last Escape
    float lastSpeed = 0;          // ground speed of the last update, units/s
    Statut _st = Statut::Waiting; // read it with st(), change it with setSt()
    eng::Ref<eng::SphereCollider> _collider;
    float currentPositionInCurve = 0;          // seconds into a pasture walk; progress 0..1 of a hop
    eng::Ref<eng::SceneObject> targetToFollow; // the chain place a follower walks to
    eng::Ref<Whistle> whistleLeader;           // the whistle whose chain it joined last
    eng::Vec3 targetToFollowLastPosition{0};
    eng::Vec3 lastPosition{0};
    float targetToFollowStatic = 0;                  // seconds the place has stood still
    int32_t nbAspiration = 0;                        // speed walks that hold the sheep
    std::shared_ptr<eng::Sprite> tmpWhool;           // a wool waiting to be applied
    std::array<eng::Ref<eng::SceneObject>, 2> fxObj; // emitter objects of the current timed effect
    double fxExpiration = 0;                         // game time at which the timed effect ends
    int32_t currentLayer = -1; // area mask under the sheep at the last check; -1: none yet
    eng::Ref<eng::PhysicsBody> rigidbody;
    bool inVehicule = false;                  // the hop onto the seat is over
    eng::Ref<eng::Behaviour> look;            // the billboard ("LookAtCamera") on the object or below
    eng::Ref<eng::Behaviour> currentVehicule; // the vehicle it rides (a SheepCarrier), or none
    double nextMovement = 0;                  // game time at which a waiting sheep starts to graze
    eng::Ref<eng::NavAgent> agent;            // added at start; moves it while following or going to a pen
    eng::Vec3 vehiculeOriginalPosition{0};    // world position where the current ride began
    eng::Vec3 orignalSize{1};                 // local scale at start
    float speedReduce = 1;                    // factor on the walking speed while reduced
    float timeEndSpeedReduce = 0;             // seconds of reduction left

    // --- the state ---
    Statut st() const { return _st; }
    // The only way the state changes; ignored once the sheep is in Enclos.
    void setSt(Statut v);
    // Radius of the sheep's sphere collider, local units.
    float boundSize() const;

    // --- operations (other behaviours call them; the single-argument ones by name too) ---
    // Joins or moves within a chain: follows `target` for `leader`; jumps when `isNewLeader`.
    void AttachTo(eng::SceneObject* target, Whistle* leader, bool isNewLeader);
    // Leaves the chain: agent off, layer "Sheep", the whistle told; the state stays (see onFrame).
    void ReleaseFollow();
    // True in Waiting, Pasture and RunAway.
    bool AvailableForWhitle() const;
    // Runs away from `position` for timeEscaping seconds.
    void Escape(eng::Vec3 position, bool needJump, bool playAudio);
    // Walks on the navigation mesh, at its chain pace (SpeedWhitle x speedCharacterCoef), to the ground
    // point (x, z) = (targetPosition.x, targetPosition.y).
    void GoToPosition(eng::Vec2 targetPosition);
    // Starts eating (not while riding).
    void Eat();
    // Taken by a speed walk: true (and counted) from Follow or Aspiration, false otherwise.
    bool EnterAspiration();
    // Released by a speed walk; the last release sends the sheep to Waiting.
    void ExitAspiration();
    // An upward impulse of 500 along the sheep's own up axis.
    void Jump();
    void LittleJump();
    // Draws a new waiting time of 0 to 10 seconds from now.
    void InitSheepWaiting();
    // A tap: jumps, or asks its vehicle to let it off.
    void OnTouch() override;
    void OnRelease() override {}
    // Does nothing: lets a "Burn" message find a receiver.
    void Burn() {}

    // --- wool ---
    // The name of the sprite the wool renderer shows ("" without one): what paint zones compare.
    std::string GetCurrentWhool() const;
    // Dyes now: the mixing table's result for the current wool and `_whool`; a little jump, a sound.
    void ApplyNewWhool(std::shared_ptr<eng::Sprite> _whool);
    // Works out the same result but only holds it as pending (tmpWhool), replacing any pending one.
    void ApplyNewWhoolDelay(std::shared_ptr<eng::Sprite> _whool);
    // Applies the pending wool, if any, with the sound and the little jump; then nothing is pending.
    void ApplyDelayWhool();

    // --- speed reduction (nothing switches it on yet; a modifier zone may) ---
    // While on, `orginialSpeed` x speedReduce, counting timeEndSpeedReduce down by the frame time and
    // switching off once it is used up; otherwise `orginialSpeed` unchanged.
    float SpeedReduce(float orginialSpeed);
    // Switches it on: walking speed x `factor` for `seconds`.
    void StartSpeedReduce(float factor, float seconds);
    bool speedReduced() const { return isSpeedReduce; }

    // --- ground and timed effects ---
    // Switches the ground emitters when the navigation area under the sheep changes; ends an expired
    // timed effect.
    void CheckFx();
    // Starts a timed effect for `tim` seconds (ending the current one first).
    void SetFxOn(FxEffect fx, float tim);
    // Switches the timed effect's emitters off at once.
    void DisableFX();

    // --- moments ---
    void onStart() override;
    void onFrame() override;
    void onContactBegin(const eng::Contact& c) override;
    void onContactStay(const eng::Contact& c) override;
    void onDebugOverlay() override;
    // Shows the visuals, finds the billboard, registers for taps.
    void onEnable() override;
    // Hides the visuals (unless riding), leaves any chain, unregisters from taps.
    void onDisable() override;

    // Impulse of Jump and LittleJump.
    static constexpr float kJumpImpulse = 500;

private:
    bool isSpeedReduce = false; // the walking speed is reduced (see SpeedReduce)
    dtPolyRef groundHint_ = 0;  // polygon of the last ground check, which speeds up the next
    std::weak_ptr<eng::AnimatorController> speedIndexOf_; // the animator asset speedIndex_ belongs to
    int speedIndex_ = -1;                                 // its "speed" parameter

    void SheepWaiting();
    void Move();
    void rideStep(float dt);
    void measureSpeed(float dt);
    void setAnimSpeed(float v);
    void setLayerNamed(const char* name);
    void makeFx();
    SheepCarrier* vehicle() const;
    void faceHeading(float degrees);
    eng::Routine DelayActivationCollider();

    // Where the ground was last looked up, and in which mesh: a sheep that stands still on an
    // unchanged mesh stands on the same area, so the lookup is skipped.
    eng::Vec3 groundSampledAt_{0};
    const void* groundSampledIn_ = nullptr;
    eng::NavigationWorld* navigation_ = nullptr; // the scene's, found at start
};

ENG_RECORD_TYPE(Sheep::FX_Preharm)
