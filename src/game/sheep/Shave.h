#pragma once
// The shearing house, on its trigger zone: a sheep the speed walk brings in is taken off the walk and
// hidden inside; a dyed one stays in while the house plays "TrimmerHouse_Working" (whose last event
// calls ReleaseSheep by name), a plain one comes straight out. Out of the door at `hotspotOut` it gets
// its natural wool back and is thrown clear.
//
// A house shears one sheep at a time. A sheep that arrives while another is inside waits in the house
// (hidden, off the walk) and comes out after it, each in the order they came: no sheep is lost.
//
// Operations: ReleaseSheep

#include "engine/anim/AnimationController.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"

#include <vector>

class Sheep;
class Speedwalk;

class Shave : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Shave>& c);

    // --- level data ---
    eng::Ref<eng::AnimationController> toShave; // the house's controller, with "TrimmerHouse_Working"
    eng::Ref<eng::SceneObject> hotspotOut;      // where shorn sheep come out
    std::shared_ptr<eng::Sprite> blackSheep;    // plain black wool
    std::shared_ptr<eng::Sprite> whiteSheep;    // plain white wool
    eng::Ref<Speedwalk> speedWalk;              // the walk that brings sheep in; may be none

    // --- run-time state ---
    eng::Ref<Sheep> sheep;                // the sheep inside (or the last one let out)
    bool holding = false;                 // `sheep` is inside now
    std::vector<eng::Ref<Sheep>> waiting; // sheep that came in while one was inside, in order

    // Lets the sheep inside out; the next waiting one, if any, goes in.
    void ReleaseSheep();

    void onTriggerStay(eng::Collider& other) override;

    // The impulse a released sheep gets, in its own axes (none turned, so world axes).
    static constexpr eng::Vec3 kThrowOut{2 * 750.0f, 1 * 750.0f, 0.5f * 750.0f};

private:
    void takeIn(Sheep& s);
    // Starts shearing `s`; false when its wool is already plain and it can go straight out.
    bool startShearing(Sheep& s);
    void letOut(Sheep& s);
    void forgetOnWalk(Sheep& s);
};
