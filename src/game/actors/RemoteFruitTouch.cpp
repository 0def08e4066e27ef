/*
 * A tap on the trunk is handed to one randomly chosen child of `fruitPool`, and the release goes
 * to the same fruit through `_target`.
 */
#include "game/actors/RemoteFruitTouch.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void RemoteFruitTouch::describe(eng::ClassBuilder<RemoteFruitTouch>& c) {
    c.base<Touchable>();
    c.field("fruitPool", &RemoteFruitTouch::fruitPool, "the object whose children are the fruits");
    c.state("_target", &RemoteFruitTouch::_target);
}
ENG_REGISTER(RemoteFruitTouch)

void RemoteFruitTouch::OnTouch() {
    eng::SceneObject* pool = fruitPool.get();
    if (!pool || pool->childCount() == 0) return;
    eng::SceneObject* picked = pool->child(size_t(random().range(0, int(pool->childCount()))));
    // This replaces the earlier target; a child without a Fruit leaves it empty, so the release
    // that follows does nothing.
    _target = picked->getComponent<Fruit>();
    if (Fruit* f = _target.get())
        f->OnTouch();
    else
        log().error("No Fruit on " + picked->name() + ", a child of " + pool->name());
}

void RemoteFruitTouch::OnRelease() {
    if (Fruit* f = _target.get()) {
        f->OnRelease();
        _target = nullptr;
    }
}
