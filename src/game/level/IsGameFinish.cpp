/*
 * Decides at start whether the whole game is won, by looking at the markers rather than at the
 * record of wins.
 */
#include "game/level/IsGameFinish.h"

void IsGameFinish::describe(eng::ClassBuilder<IsGameFinish>& c) {
    // After CheckLevelFinished has switched the markers.
    c.order(-40);
    c.field("levelsWin", &IsGameFinish::levelsWin, "markers of won levels");
    c.field("target", &IsGameFinish::target, "end-of-game object");
    c.field("toDisbale", &IsGameFinish::toDisbale, "object hidden when the game is finished");
}
ENG_REGISTER(IsGameFinish)

void IsGameFinish::onStart() {
    for (auto& marker : levelsWin) {
        eng::SceneObject* o = marker.get();
        // An absent marker, or one under an inactive parent, counts as a level not yet won and
        // leaves both objects as they are.
        if (!o || !o->activeInHierarchy()) return;
    }
    if (eng::SceneObject* t = target.get()) t->setActive(true);
    if (eng::SceneObject* t = toDisbale.get()) t->setActive(false);
}
