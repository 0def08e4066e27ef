#pragma once
// A fruit hanging in a tree: a tap drops it to the ground, where it arms its paint zone (a ChangeWhool
// below it) so that a sheep walking over it gets new wool and eats it. Eaten, it vanishes, goes back
// to its branch and grows again there after `timeToRepop` seconds.
//
//   hanging  --tap / LaunchDrop-->  fallen (free, gravity on, zone on)
//   fallen   --isEat-->             regrowing (hidden, kinematic, shape and zone off)
//   regrowing --timeToRepop s-->    hanging (WakeMeUp)
// Operations: OnTouch, OnRelease, LaunchDrop, isEat, WakeMeUp

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/input/Touchable.h"

class ChangeWhool;

class Fruit : public Touchable {
public:
    static void describe(eng::ClassBuilder<Fruit>& c);

    eng::Ref<eng::SpriteRenderer> myRenderer; // level data: the picture, hidden while regrowing
    float timeToRepop = 10;        // level data: seconds from eaten to back on the branch; default 10
    eng::Ref<ChangeWhool> pCHild;  // state: the paint zone on the fruit or below it, found at start
    eng::Ref<eng::Collider> coll;  // state: the fruit's own shape
    eng::Vec3 originalPosition{0}; // state: local position on the branch at start
    eng::Quat originalRotation{1, 0, 0, 0}; // state: local rotation at start
    eng::Vec3 orginalScale{1};              // state: local scale at start
    eng::Ref<eng::PhysicsBody> body;        // state: the fruit's own body
    double whenEat = 0;                     // state: game time it was eaten; 0 until then
    bool OnTheFloor = false;                // state: dropped and not yet grown again
    eng::Ref<eng::SceneObject> myParent;    // state: the branch (the parent at start)

    void onStart() override;
    // Grows again once the regrowing time is over.
    void onFrame() override;
    // Logs "Drop Fruit" and drops the fruit if it can fall.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}

    // Detaches the fruit and lets it fall with its paint zone on; false when it lies on the ground
    // already or is regrowing.
    bool LaunchDrop();
    // Eaten: back under the branch, hidden and still, its shape and zone off, the clock started.
    void isEat();
    // Back on the branch as it was at start, shown, ready to drop again.
    void WakeMeUp();

private:
    bool shown() const;
};
