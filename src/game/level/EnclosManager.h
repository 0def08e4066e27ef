#pragma once
// A pen with a gate. Its trigger zone sits in the gate: a sheep that leaves the zone on the inner side
// (greater world z than the pen's own origin) is counted in, set to its final state and shown on the
// counter icons. When the count reaches the capacity the pen logs "<name> is full", plays its full
// animation and reports to the level's VictoryManager.
//
// Operations: SheepExit, UpdateSprite

#include "engine/anim/AnimationController.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "game/sheep/Sheep.h"

class VictoryManager;

class EnclosManager : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<EnclosManager>& c);
    static constexpr size_t kIcons = 10; // counter icons updated, whatever the capacity

    std::shared_ptr<eng::Sprite> on;                    // level data: icon of a counted place
    std::shared_ptr<eng::Sprite> off;                   // level data: icon of an empty place
    std::vector<eng::Ref<eng::SpriteRenderer>> sprites; // level data: the ten counter icons, in place order
    int32_t max = 10;                            // level data: sheep that make the pen full; default 10
    eng::Ref<eng::AnimationController> animator; // level data: the pen's controller
    std::string animationToPlayWhenFull;         // level data: state played once full
    std::string animationToPlayWhenSheepEnter;   // level data: state restarted per counted sheep
    eng::Ref<VictoryManager> manager;            // found at start or set by the victory manager
    std::vector<eng::Ref<Sheep>> mySheep;        // level data: sheep counted in (may start filled)
    int32_t nbSheep = 0;                         // state: number counted in

    void onStart() override;
    void onTriggerExit(eng::Collider& other) override;

private:
    void SheepExit(eng::SceneObject& sheepObject);
    void UpdateSprite();
};
