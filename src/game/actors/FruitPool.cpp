/*
 * Drops go round the list in order, with LaunchDrop's result telling a fruit that fell from one
 * that could not.
 */
#include "game/actors/FruitPool.h"

void FruitPool::describe(eng::ClassBuilder<FruitPool>& c) {
    c.field("myChild", &FruitPool::myChild, "the tree's fruits; default all below this object");
    c.state("currentToDrop", &FruitPool::currentToDrop);
    c.op("OnTouch", &FruitPool::OnTouch);
}
ENG_REGISTER(FruitPool)

namespace {
// An object's own fruits come before those of its children, and this becomes the dropping order.
void collect(eng::SceneObject& o, std::vector<eng::Ref<Fruit>>& out) {
    for (Fruit* f : o.getComponents<Fruit>())
        out.emplace_back(f);
    for (auto& c : o.children())
        if (c->activeInHierarchy()) collect(*c, out);
}
} // namespace

void FruitPool::onStart() {
    if (myChild.empty()) collect(object(), myChild);
    currentToDrop = 0;
}

void FruitPool::OnTouch() {
    const int32_t n = int32_t(myChild.size());
    const int32_t s = currentToDrop;
    for (int32_t i = 0; i < n; ++i) {
        // With 3 fruits and s = 2 the search tries 2, 0, 1; if 0 drops, the next search starts at
        // 1.
        currentToDrop = (s + i) % n;
        Fruit* f = myChild[size_t(currentToDrop)].get();
        if (f && f->LaunchDrop()) {
            currentToDrop = (currentToDrop + 1) % n;
            return;
        }
    }
}
