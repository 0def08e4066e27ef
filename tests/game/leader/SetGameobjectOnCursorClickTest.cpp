// Moving an object to a tapped point of the floor, and the message to its first child.

#include "game/leader/SetGameobjectOnCursorClick.h"
#include "engine/core/Engine.h"
#include "game/HerdingFixture.h"

using namespace herdtest;

namespace {

// Presses on screen points and checks that a pin object jumps to the floor point under the
// pointer, or stays when the ray meets something else first. Flag is the receiver on the pin's
// first child: it registers Wave under its name, so the mover can call it through the text in
// functionToCall, and counts the calls. The fixture runs one step before a test starts, which
// gives the mover time to turn its layer name into maskFloor.
struct Flag : eng::Behaviour {
    static void describe(eng::ClassBuilder<Flag>& c) { c.op("Wave", &Flag::Wave); }
    int waves = 0;
    void Wave() { ++waves; }
};
ENG_REGISTER(Flag)

class CursorClick : public HerdingTest {
protected:
    CursorClick() {
        meadow();
        cam = camera();
        pin = scene->createObject("Pin");
        flag = scene->createObject("Flag", pin)->addComponent<Flag>();
        mover = scene->createObject("Mover")->addComponent<SetGameobjectOnCursorClick>();
        mover->ObjectToPosition = pin;
        mover->layersInclude = "Floor";
        mover->functionToCall = "Wave";
        step();
    }
    // Presses, steps, releases and steps again, so the pointer is up when the next call starts and
    // its press counts as a new one.
    void pressOn(const Vec3& world) {
        const Vec3 p = cam->worldToScreenPoint(world);
        engine.input().queuePointer(eng::PointerEvent::Press, {p.x, p.y});
        step();
        engine.input().queuePointer(eng::PointerEvent::Release, {p.x, p.y});
        step();
    }

    eng::Camera* cam = nullptr;
    eng::SceneObject* pin = nullptr;
    Flag* flag = nullptr;
    SetGameobjectOnCursorClick* mover = nullptr;
};

TEST_F(CursorClick, APressOnTheFloorMovesTheObjectThereAndMessagesItsFirstChildWhenAsked) {
    // Nothing in the test sets maskFloor; it was looked up from layersInclude.
    EXPECT_EQ(mover->maskFloor, engine.settings().layer("Floor"));
    pressOn(Vec3(4, 0, 3));
    EXPECT_LT(glm::distance(pin->position(), Vec3(4, 0, 3)), 0.01f);
    EXPECT_EQ(flag->waves, 0) << "not asked to";

    mover->CallFunctionOnObjectWhenMove = true;
    pressOn(Vec3(-2, 0, 1));
    EXPECT_LT(glm::distance(pin->position(), Vec3(-2, 0, 1)), 0.01f);
    // One press gives one call, although the pointer went through two steps.
    EXPECT_EQ(flag->waves, 1);
}

TEST_F(CursorClick, APressThatFirstMeetsAnythingButTheFloorMovesNothing) {
    eng::SceneObject* rock = scene->createObject("Rock");
    // With a size of 2 the rock covers x and z from 4 to 6 and stands on the floor, hiding the
    // point pressed below.
    rock->setPosition(Vec3(5, 1, 5));
    rock->addComponent<eng::BoxCollider>()->setSize(Vec3(2, 2, 2));
    mover->CallFunctionOnObjectWhenMove = true;
    pressOn(Vec3(5, 0, 5));
    EXPECT_EQ(pin->position(), Vec3(0));
    EXPECT_EQ(flag->waves, 0);

    // The second press does reach the floor, so the empty reference alone is what stops it,
    // without an error.
    mover->ObjectToPosition.reset();
    pressOn(Vec3(1, 0, 1)); // nothing to move: nothing happens
    EXPECT_EQ(pin->position(), Vec3(0));
    EXPECT_TRUE(errors().empty());
}

} // namespace
