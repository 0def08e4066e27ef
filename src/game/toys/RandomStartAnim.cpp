/*
 * Each launch replays the controller's current state, or without a controller moves the clip
 * player, from a point drawn from a random stream that is made on the first launch.
 */
#include "game/toys/RandomStartAnim.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Random.h"
#include "game/toys/PropRandom.h"

void RandomStartAnim::describe(eng::ClassBuilder<RandomStartAnim>& c) {
    c.field("expend", &RandomStartAnim::expend, "allow the variation trigger; default false");
    c.field("triggerExpend", &RandomStartAnim::triggerExpend, "its trigger parameter");
    c.op("Launch", &RandomStartAnim::Launch);
}
ENG_REGISTER(RandomStartAnim)

void RandomStartAnim::Launch() {
    // Kept between launches: propRandom seeds from the run and the path alone, so a stream made
    // afresh would give the same phase each time.
    if (!rng_) rng_ = propRandom(*this);
    eng::Random& random = *rng_;
    auto* anim = object().getComponent<eng::AnimationController>();
    if (anim) {
        const auto state = anim->currentState(0);
        if (!state.name.empty()) anim->play(state.name, -1, random.range(0.1f, 1.0f));
    } else if (auto* player = object().getComponent<eng::AnimationPlayer>()) {
        player->setTime(random.range(0.0f, player->length()));
    }
    if (expend && anim && random.range(0, 2) == 1) anim->setTrigger(triggerExpend);
}
