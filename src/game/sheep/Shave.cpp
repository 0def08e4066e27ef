/*
 * Takes sheep into a shearing house one at a time and throws them out shorn. onTriggerStay hides
 * each arriving sheep, then either passes it to takeIn or queues it in `waiting` while `holding`
 * is on. startShearing decides whether the animation is needed; if it is, the sheep stays inside
 * until ReleaseSheep is called. ReleaseSheep lets it out and works through the queue until another
 * sheep needs the animation or the queue is empty.
 */
#include "game/sheep/Shave.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/sheep/Sheep.h"
#include "game/sheep/Speedwalk.h"

#include <algorithm>

namespace {

// Compares names, not pointers, so two sprite objects with one name count as the same wool. A
// missing renderer or sprite never matches.
bool sameName(const eng::SpriteRenderer* r, const std::shared_ptr<eng::Sprite>& s) {
    return r && s && r->spriteName() == s->name;
}

} // namespace

void Shave::describe(eng::ClassBuilder<Shave>& c) {
    c.field("toShave", &Shave::toShave, "the house's animation controller");
    c.field("hotspotOut", &Shave::hotspotOut, "where shorn sheep come out");
    c.field("blackSheep", &Shave::blackSheep, "plain black wool");
    c.field("whiteSheep", &Shave::whiteSheep, "plain white wool");
    c.field("speedWalk", &Shave::speedWalk, "the speed walk that brings sheep in");
    c.state("sheep", &Shave::sheep);
    c.state("holding", &Shave::holding);
    c.state("waiting", &Shave::waiting);
    c.op("ReleaseSheep", &Shave::ReleaseSheep);
}
ENG_REGISTER(Shave)

void Shave::onTriggerStay(eng::Collider& other) {
    eng::SceneObject& o = other.object();
    if (!o.compareTag("Sheep")) return;
    Sheep* s = o.getComponent<Sheep>();
    if (!s) return;
    // The speed walk must let go first, or it would still hold a sheep that is now inside the
    // house.
    forgetOnWalk(*s);
    // Collider, gravity and object all go off here and are put back by letOut; a change to one
    // place needs the same change in the other.
    other.setEnabled(false);
    if (eng::PhysicsBody* b = s->rigidbody.get()) b->setUseGravity(false);
    o.setActive(false);
    if (holding) {
        // One at a time: this one waits inside for its turn.
        if (std::none_of(waiting.begin(), waiting.end(),
                         [s](const eng::Ref<Sheep>& w) { return w.get() == s; }))
            waiting.emplace_back(s);
        return;
    }
    takeIn(*s);
}

void Shave::takeIn(Sheep& s) {
    sheep = &s;
    // Set before startShearing because ReleaseSheep does nothing unless `holding` is on, and a
    // sheep that needs no shearing is released right away.
    holding = true;
    if (!startShearing(s)) ReleaseSheep();
}

// True means the animation has started and the sheep stays until ReleaseSheep. False means the
// caller must let it out itself, as for a sheep already in plain black or white wool.
bool Shave::startShearing(Sheep& s) {
    const eng::SpriteRenderer* w = s.whool.get();
    if (sameName(w, blackSheep) || sameName(w, whiteSheep)) return false;
    if (eng::AnimationController* a = toShave.get()) {
        a->play("TrimmerHouse_Working", -1, 0.0f);
        return true;
    }
    log().error("Can't find toShave of " + object().name());
    return false; // nothing would ever call ReleaseSheep: let it out shorn at once
}

void Shave::ReleaseSheep() {
    // Only a sheep that is inside comes out: a stray call must not pull the last one back from a pen.
    if (!holding) return;
    holding = false;
    if (Sheep* s = sheep.get()) letOut(*s);
    // With a plain white sheep and then a dyed one waiting, the white one is let out at once, the
    // dyed one starts the animation, and the loop returns with `holding` still on. References to
    // sheep that no longer exist are dropped.
    while (!waiting.empty()) {
        Sheep* next = waiting.front().get();
        waiting.erase(waiting.begin());
        if (!next) continue;
        sheep = next;
        holding = true;
        if (startShearing(*next)) return;
        holding = false;
        letOut(*next);
    }
}

void Shave::letOut(Sheep& s) {
    forgetOnWalk(s);
    eng::SceneObject& o = s.object();
    o.setActive(true);
    if (auto* c = o.getComponent<eng::Collider>()) c->setEnabled(true);
    if (eng::PhysicsBody* b = s.rigidbody.get()) b->setUseGravity(true);
    if (eng::SpriteRenderer* w = s.whool.get()) {
        // The wool follows the sheep's own colour, not its dye. A sheepColor other than White or
        // Black keeps its present sprite.
        if (s.sheepColor == Sheep::SheepColor::White) w->setSprite(whiteSheep);
        if (s.sheepColor == Sheep::SheepColor::Black) w->setSprite(blackSheep);
    }
    if (eng::SceneObject* out = hotspotOut.get())
        o.setPosition(out->position());
    else
        log().error("Can't find hotspotOut of " + object().name());
    // The identity rotation, so the sheep comes out upright and the throw below, turned by this
    // rotation, follows kThrowOut unchanged.
    o.setRotation(eng::Quat(1, 0, 0, 0));
    for (size_t i = 0; i < o.childCount(); ++i)
        o.child(i)->setActive(true);
    // Pushed last, once the sheep is active and stands at the exit, so the impulse starts from
    // there.
    if (eng::PhysicsBody* b = s.rigidbody.get())
        b->addForce(o.rotation() * kThrowOut, eng::ForceMode::Impulse);
}

void Shave::forgetOnWalk(Sheep& s) {
    if (Speedwalk* walk = speedWalk.get()) walk->ForceReleaseObject(&s.object());
}
