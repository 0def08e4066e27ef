// The tappable animation: a trigger fired or a bool flipped on the target's controller, by a tap or by
// another behaviour's direct call.

#include "game/toys/PlayAnimationTouch.h"
#include "engine/anim/AnimatorController.h"
#include "game/input/TouchEventManager.h"
#include "support/TestEngine.h"

using namespace eng;

namespace {

class TappableAnimation : public test::EngineTest {
protected:
    TappableAnimation() {
        scene = &engine.newScene("toys");
        manager = scene->createObject("Touch")->addComponent<TouchEventManager>();
        controller = std::make_shared<AnimatorController>();
        EXPECT_EQ(readAnimatorController(engine, Json::parse(R"({"kind": "animator",
            "parameters": [{"name": "Click", "type": "trigger"}, {"name": "Open", "type": "bool"}],
            "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "loop": true}]}]})"),
                                         "door", *controller),
                  "");
    }
    // A door whose controller is on `Door/Leaf`, and the responder on the door itself.
    PlayAnimationTouch* door(bool isTrigger, bool byClick = true, bool targetLeaf = true) {
        SceneObject* d = scene->createObject("Door");
        d->setActive(false); // configured before it is enabled, as a level file does
        SceneObject* leaf = scene->createObject("Leaf", d);
        anim = (targetLeaf ? leaf : d)->addComponent<AnimationController>();
        anim->setController(controller);
        auto* t = d->addComponent<PlayAnimationTouch>();
        t->isTrigger = isTrigger;
        t->isRealyTriggerByClick = byClick;
        if (!isTrigger) t->nameAnimationTrigger = "Open";
        if (targetLeaf) t->animationTarget = leaf;
        d->setActive(true);
        frames(1);
        return t;
    }
    Scene* scene = nullptr;
    TouchEventManager* manager = nullptr;
    std::shared_ptr<AnimatorController> controller;
    AnimationController* anim = nullptr;
};

TEST_F(TappableAnimation, InTriggerModeEachTapFiresTheTriggerAndValStillAlternates) {
    for (bool onOwnObject : {false, true}) {
        SCOPED_TRACE(onOwnObject);
        PlayAnimationTouch* t = door(true, true, !onOwnObject);
        EXPECT_EQ(t->pAnim.get(), anim); // the own object's controller when no target is set
        EXPECT_EQ(t->AnimationTarget(), &anim->object());
        for (bool open : {true, false, true}) {
            anim->resetTrigger("Click");
            t->OnTouch();
            EXPECT_TRUE(anim->getTrigger("Click"));
            EXPECT_EQ(t->IsOpen(), open);
        }
        t->object().destroy();
        frames(1);
    }
}

TEST_F(TappableAnimation, InBoolModeTapsAlternateTheBoolWhichSurvivesSwitchingTheObjectOffAndOn) {
    PlayAnimationTouch* t = door(false);
    t->OnTouch();
    EXPECT_TRUE(anim->getBool("Open"));
    t->OnTouch();
    EXPECT_FALSE(anim->getBool("Open"));
    t->OnTouch();
    t->object().setActive(false); // the controller falls back to its defaults
    EXPECT_FALSE(anim->getBool("Open"));
    t->object().setActive(true);
    EXPECT_TRUE(anim->getBool("Open"));
    EXPECT_TRUE(t->IsOpen());
}

TEST_F(TappableAnimation, WithoutClickTriggeringItIsNotListedForTapsButAnswersDirectCalls) {
    PlayAnimationTouch* listed = door(true);
    EXPECT_TRUE(manager->isPressListed(listed));
    PlayAnimationTouch* t = door(false, false);
    EXPECT_FALSE(manager->isPressListed(t));
    t->object().sendMessage("OnTouch"); // as the boat or a touch relay would
    EXPECT_TRUE(anim->getBool("Open"));
    t->setEnabled(false);
    t->setEnabled(true);
    EXPECT_FALSE(manager->isPressListed(t));
}

TEST_F(TappableAnimation, ATargetWithoutControllerIsReportedAndTheTapStillCounts) {
    SceneObject* bare = scene->createObject("Bare");
    auto* t = bare->addComponent<PlayAnimationTouch>();
    frames(1);
    t->OnTouch();
    EXPECT_TRUE(loggedError("No animator on Bare"));
    EXPECT_TRUE(t->IsOpen());
}

} // namespace
