#include "engine/physics/PhysicsEvents.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace eng {

namespace {

constexpr uint32_t kTriggerMoments = kTriggerEnter | kTriggerStay | kTriggerExit;
constexpr uint32_t kContactMoments = kContactBegin | kContactStay;

SceneObject& receiverOf(const Collider& c) {
    return c.hitObject();
}

} // namespace

Collider* PhysicsEvents::colliderAt(const btCollisionObject* o, int childIndex) {
    // The object's own collider, or the part of a body made of several.
    const PhysicsProxy* p = proxyOf(o);
    if (!p) return nullptr;
    if (p->collider) return p->collider;
    if (p->body && childIndex >= 0 && size_t(childIndex) < p->body->parts_.size())
        return p->body->parts_[size_t(childIndex)];
    return nullptr;
}

// Set beside the moments in a Bullet object's cached listeners: the object is a trigger zone.
constexpr uint32_t kTriggerObject = 1u << 30;

uint32_t PhysicsEvents::listeners(const btCollisionObject* co) {
    // Which moments the behaviours of the receivers define (enabled or not): the objects of the
    // colliders it stands for and its body's object. Kept on the Bullet object itself until a behaviour
    // is added or removed anywhere, so a step reads nothing else.
    auto* o = const_cast<btCollisionObject*>(co);
    if (uint32_t(o->getUserIndex2()) != epoch_) {
        uint32_t m = 0;
        if (const PhysicsProxy* p = proxyOf(o)) {
            const SceneObject* bodyObject = p->body ? &p->body->object() : nullptr;
            if (bodyObject) m |= listeningOn(*bodyObject).moments;
            if (p->collider && &p->collider->object() != bodyObject)
                m |= listeningOn(p->collider->object()).moments;
            if (!p->collider && p->body)
                for (const Collider* part : p->body->parts_)
                    if (&part->object() != bodyObject) m |= listeningOn(part->object()).moments;
            if (p->trigger) m |= kTriggerObject;
        }
        o->setUserIndex(int(m));
        o->setUserIndex2(int(epoch_));
    }
    return uint32_t(o->getUserIndex());
}

const PhysicsEvents::Listening& PhysicsEvents::listeningOn(const SceneObject& o) {
    // Looked up once per object until a behaviour is added or removed anywhere: walking all its
    // behaviours for every touch cost an object with many colliders (each a component of it) the
    // square of their number.
    const uint64_t epoch = o.scene().behaviourEpoch();
    if (epoch != listeningEpoch_) {
        listening_.clear();
        listeningEpoch_ = epoch;
    }
    auto [it, fresh] = listening_.try_emplace(&o);
    if (fresh)
        for (auto& b : o.behaviours())
            if (const uint32_t m = b->moments() & (kTriggerMoments | kContactMoments)) {
                it->second.moments |= m;
                it->second.behaviours.emplace_back(b.get());
            }
    return it->second;
}

Vec3 PhysicsEvents::velocityOf(const Collider& c) {
    const PhysicsBody* b = c.body_;
    if (!b || !b->rigid_) return Vec3(0);
    // A dynamic body's velocity from before the solver pushed the pair apart; a kinematic one's from its
    // move.
    return b->kinematic_ ? toVec3(b->rigid_->getLinearVelocity()) : b->stepVelocity_;
}

void PhysicsEvents::collect(btDispatcher& dispatcher, uint32_t behaviourEpoch) {
    epoch_ = behaviourEpoch;
    current_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (!points) continue;
        const uint32_t listening = listeners(m->getBody0()) | listeners(m->getBody1());
        if (!(listening & ((listening & kTriggerObject) ? kTriggerMoments : kContactMoments))) continue;
        Collider* last0 = nullptr;
        Collider* last1 = nullptr;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points of shapes that are merely close; only a penetration counts as touching.
            if (!(pt.getDistance() < 0)) continue;
            Collider* c0 = colliderAt(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderAt(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || !c0->serial_ || !c1->serial_ || (c0->body_ && c0->body_ == c1->body_)) continue;
            if (c0 == last0 && c1 == last1 && pt.getDistance() >= current_.back().depth) continue;
            const bool trigger = c0->isTrigger_ || c1->isTrigger_;
            const bool swap = c1->serial_ < c0->serial_;
            Touch t;
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = (uint64_t(t.a->serial_) << 32) | t.b->serial_;
            t.trigger = trigger;
            t.depth = pt.getDistance();
            t.point = toVec3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 towards body 0.
            t.normal = toVec3(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            t.velocityA = velocityOf(*t.a);
            t.velocityB = velocityOf(*t.b);
            if (c0 == last0 && c1 == last1)
                current_.back() = t;
            else
                current_.push_back(t);
            last0 = c0;
            last1 = c1;
        }
    }

    // One entry per pair, the deepest point kept.
    std::sort(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   current_.end());

    std::sort(retired_.begin(), retired_.end());
    auto retired = [&](const Touch& t) {
        return std::binary_search(retired_.begin(), retired_.end(), uint32_t(t.key >> 32)) ||
               std::binary_search(retired_.begin(), retired_.end(), uint32_t(t.key));
    };

    exits_.clear();
    enters_.clear();
    stays_.clear();
    begins_.clear();
    contactStays_.clear();
    // The two lists change places below; the entries stay where they are.
    previous_.swap(current_);
    const std::vector<Touch>& before = current_;
    const std::vector<Touch>& now = previous_;
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
            const Touch& ended = before[i++];
            if (ended.trigger && !retired(ended)) exits_.push_back(&ended);
        } else if (i == before.size() || now[j].key < before[i].key) {
            const Touch& began = now[j++];
            (began.trigger ? enters_ : begins_).push_back(&began);
        } else {
            const Touch& was = before[i++];
            const Touch& is = now[j++];
            if (was.trigger == is.trigger)
                (is.trigger ? stays_ : contactStays_).push_back(&is);
            else if (was.trigger) {
                exits_.push_back(&was);
                begins_.push_back(&is);
            } else {
                enters_.push_back(&is);
            }
        }
    }
    retired_.clear();
}

bool PhysicsEvents::stillValid(const Touch& t) const {
    // Both colliders are still in the world as the same entries (a callback may have switched one off).
    return t.a->serial_ == uint32_t(t.key >> 32) && t.b->serial_ == uint32_t(t.key);
}

void PhysicsEvents::deliver() {
    for (const Touch* t : exits_)
        sendTrigger(kTriggerExit, *t);
    for (const Touch* t : enters_)
        sendTrigger(kTriggerEnter, *t);
    for (const Touch* t : stays_)
        sendTrigger(kTriggerStay, *t);
    for (const Touch* t : begins_)
        sendContact(kContactBegin, *t);
    for (const Touch* t : contactStays_)
        sendContact(kContactStay, *t);
}

template <class Message>
bool PhysicsEvents::sendToSide(Moment m, const Touch& t, Collider& self, Message& message) {
    // The collider's own object, then its body's object when that is another one; false once the pair
    // is no longer in the world.
    SceneObject& own = self.object();
    SceneObject& body = receiverOf(self);
    if (!stillValid(t)) return false;
    send(own, m, message);
    if (&body == &own) return true;
    if (!stillValid(t)) return false;
    send(body, m, message);
    return true;
}

void PhysicsEvents::sendTrigger(Moment m, const Touch& t) {
    if (sendToSide(m, t, *t.a, *t.b)) sendToSide(m, t, *t.b, *t.a);
}

void PhysicsEvents::sendContact(Moment m, const Touch& t) {
    const Contact forA{t.a, t.b, &receiverOf(*t.b), t.velocityB - t.velocityA, t.point, t.normal};
    if (!sendToSide(m, t, *t.a, forA)) return;
    const Contact forB{t.b, t.a, &receiverOf(*t.a), t.velocityA - t.velocityB, t.point, -t.normal};
    sendToSide(m, t, *t.b, forB);
}

bool PhysicsEvents::snapshot(SceneObject& receiver, Moment m) {
    // A callback may add or remove behaviours; call the ones there now, if they still run when their turn
    // comes.
    const Listening& listening = listeningOn(receiver);
    receivers_.clear();
    for (const Ref<Behaviour>& r : listening.behaviours)
        if (Behaviour* b = r.get(); b && b->defines(m)) receivers_.emplace_back(b);
    return !receivers_.empty();
}

void PhysicsEvents::send(SceneObject& receiver, Moment m, Collider& other) {
    if (!snapshot(receiver, m)) return;
    for (size_t i = 0; i < receivers_.size(); ++i) {
        Behaviour* b = receivers_[i].get();
        if (!b || !b->isActiveAndEnabled() || !other.inWorld()) continue;
        switch (m) {
        case kTriggerEnter:
            b->onTriggerEnter(other);
            break;
        case kTriggerStay:
            b->onTriggerStay(other);
            break;
        case kTriggerExit:
            b->onTriggerExit(other);
            break;
        default:
            break;
        }
    }
}

void PhysicsEvents::send(SceneObject& receiver, Moment m, const Contact& contact) {
    if (!snapshot(receiver, m)) return;
    for (size_t i = 0; i < receivers_.size(); ++i) {
        Behaviour* b = receivers_[i].get();
        if (!b || !b->isActiveAndEnabled() || !contact.otherCollider->inWorld()) continue;
        if (m == kContactBegin)
            b->onContactBegin(contact);
        else
            b->onContactStay(contact);
    }
}

} // namespace eng
