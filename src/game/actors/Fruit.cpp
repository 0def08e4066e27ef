/*
 * A fruit cycles through hanging, fallen and regrowing, and its state is read from `OnTheFloor`
 * and the renderer's enabled flag. LaunchDrop starts the fall, isEat hides the fruit and stamps
 * `whenEat`, and onFrame calls WakeMeUp once the wait is over. The pose saved in onStart is local
 * to the parent, so it fits only while the fruit hangs under `myParent`; isEat therefore
 * reattaches it before regrowing starts.
 */
#include "game/actors/Fruit.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/sheep/ChangeWhool.h"

void Fruit::describe(eng::ClassBuilder<Fruit>& c) {
    c.base<Touchable>();
    c.field("myRenderer", &Fruit::myRenderer, "the fruit's picture");
    c.field("timeToRepop", &Fruit::timeToRepop, "seconds from eaten to back on the branch; default 10");
    c.state("pCHild", &Fruit::pCHild);
    c.state("coll", &Fruit::coll);
    c.state("originalPosition", &Fruit::originalPosition);
    c.state("originalRotation", &Fruit::originalRotation);
    c.state("orginalScale", &Fruit::orginalScale);
    c.state("body", &Fruit::body);
    c.state("whenEat", &Fruit::whenEat, "game time, seconds");
    c.state("OnTheFloor", &Fruit::OnTheFloor);
    c.state("myParent", &Fruit::myParent);
    c.op("LaunchDrop", &Fruit::LaunchDrop);
    c.op("isEat", &Fruit::isEat);
    c.op("WakeMeUp", &Fruit::WakeMeUp);
}
ENG_REGISTER(Fruit)

namespace {
// The first paint zone on `o` or its active descendants, depth first.
ChangeWhool* findZone(eng::SceneObject& o) {
    // The object itself is checked before its children, so a zone on the fruit wins over one below
    // it.
    if (auto* z = o.getComponent<ChangeWhool>()) return z;
    for (auto& c : o.children())
        if (c->activeInHierarchy())
            if (auto* z = findZone(*c)) return z;
    return nullptr;
}
} // namespace

void Fruit::onStart() {
    myParent = object().parent();
    OnTheFloor = false;
    pCHild = findZone(object());
    body = object().getComponent<eng::PhysicsBody>();
    coll = object().getComponent<eng::Collider>();
    originalPosition = object().localPosition();
    originalRotation = object().localRotation();
    orginalScale = object().localScale();
}

bool Fruit::shown() const {
    // Without a renderer the fruit counts as shown, so a missing picture does not block a drop.
    eng::SpriteRenderer* r = myRenderer.get();
    return !r || r->enabled();
}

void Fruit::OnTouch() {
    log().info("Drop Fruit");
    LaunchDrop();
}

bool Fruit::LaunchDrop() {
    // FruitPool relies on this false result to move on to the next fruit.
    if (OnTheFloor || !shown()) return false;
    object().setParent(nullptr, true);
    if (eng::PhysicsBody* b = body.get()) {
        b->setKinematic(false);
        b->setUseGravity(true);
    }
    OnTheFloor = true;
    if (eng::Collider* c = coll.get()) c->setEnabled(true);
    if (ChangeWhool* z = pCHild.get()) z->setEnabled(true);
    return true;
}

void Fruit::isEat() {
    object().setParent(myParent.get(), true);
    if (eng::PhysicsBody* b = body.get()) {
        b->setKinematic(true);
        b->setUseGravity(false);
    }
    if (eng::Collider* c = coll.get()) c->setEnabled(false);
    if (eng::SpriteRenderer* r = myRenderer.get()) r->setEnabled(false);
    if (ChangeWhool* z = pCHild.get()) z->setEnabled(false);
    whenEat = time().gameTime;
}

void Fruit::onFrame() {
    // Eaten at 30 s with timeToRepop at 10, the fruit wakes in the first frame after 40 s.
    if (!shown() && time().gameTime > whenEat + double(timeToRepop)) WakeMeUp();
}

// The body stays as isEat left it, kinematic and without gravity, which holds the fruit on its
// branch until LaunchDrop frees it. The paint zone stays off until then too.
void Fruit::WakeMeUp() {
    OnTheFloor = false;
    if (eng::Collider* c = coll.get()) c->setEnabled(true);
    if (eng::SpriteRenderer* r = myRenderer.get()) r->setEnabled(true);
    object().setLocalScale(orginalScale);
    object().setLocalRotation(originalRotation);
    object().setLocalPosition(originalPosition);
}
