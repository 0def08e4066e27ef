/*
 * Runs a sheep meadow straight on Bullet and DetourCrowd, with plain code in place of game
 * behaviours. build() must succeed first, then addFlock() is called once, then frame() repeatedly.
 * A frame runs the physics steps that are due, turns zone contacts into state changes, grazes the
 * free sheep, steers the shepherd and his chain, updates the crowd, and copies agent positions
 * back onto the bodies. Bodies are moved by writing their transforms, and the moved list hands
 * those sheep to the next step so Bullet learns of it. A sheep's state decides which part moves
 * it.
 */
#include "app/BenchBareWorld.h"

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereBoxPairs.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The sheep template's body and walk, the shepherd template's agent, the sheep's own agent (Sheep.cpp).
constexpr float kSheepRadius = 0.35f;
constexpr float kSheepMass = 120;
constexpr float kPastureSpeed = 0.9f; // units/s on the flat of the pasture curve
constexpr float kPastureRamp = 0.6f;  // seconds to speed up and to slow down
constexpr float kPastureWalk = 3;     // seconds of one walk
constexpr float kWaitingMax = 10;     // seconds
constexpr float kFollowSpeed = 3.5f;  // units/s, before the sheep's own factor
constexpr float kCloseToPlace = 0.5f; // units: a follower this close to its place stands
constexpr float kEscapeDistance = 4;  // units: a follower farther than this from its place leaves
constexpr float kJumpImpulse = 500;   // a sheep jumps as it joins the chain
constexpr float kSheepAgentRadius = 0.25f;
constexpr float kSheepAcceleration = 8;
constexpr float kPenStop = 2; // units short of its point at which a sheep going to a pen stands
constexpr float kShepherdRadius = 0.4f;
constexpr float kShepherdSpeed = 3;
constexpr float kShepherdAcceleration = 14;
constexpr float kWhistleRadius = 1.6f;
constexpr float kSleepLinear = 0.1f, kSleepAngular = 0.1f; // as the engine's bodies
constexpr int kWater = 5, kMud = 6;
constexpr int kFirstCrowd = 64;

// What an object is, in its user index.
enum Kind { kScenery = 0, kSheepBody = 1, kRiver = 2, kGate = 3, kStop = 4, kWhistle = 5 };
// Collision groups: followers pass through the flock, as the layers of the game say.
constexpr int kStaticGroup = 1, kZoneGroup = 2, kFlockGroup = 4, kFollowGroup = 8;

// A trapezoid: it climbs for 0.6 s, holds, and falls for the last 0.6 s. At t = 0.3 or t = 2.7 the
// factor is 0.3 / 0.6, so the speed is 0.45; at 0 and past 3 s it is 0.
float pastureSpeed(float t) {
    return kPastureSpeed * std::clamp(std::min(t, kPastureWalk - t) / kPastureRamp, 0.0f, 1.0f);
}

// The whistle's places in the shepherd's frame, as the bench builds them for the game.
eng::Vec3 placeOffset(int i) {
    // Three places to a row, the middle one a little ahead of its neighbours, with z negative
    // because it is behind the shepherd. Place 4 is row 1, column 1: x = -0.75, z = -1.35 - 0.85 =
    // -2.2.
    const int row = i / 3, column = i % 3;
    static const float x[3] = {0, -0.75f, 0.75f};
    const float z = column == 0 ? -1.0f - 0.85f * float(row) : -1.35f - 0.85f * float(row);
    return {x[column], 0, z};
}

// Fields not set here stay zero, among them the query filter type, which is why the path queries
// below use getFilter(0). The optimisation range is 7.5 units for a sheep (0.25 x 30) and 12 for
// the shepherd.
dtCrowdAgentParams agentParams(float radius, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = 2;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = 0.01f; // no avoidance: no neighbours
    p.pathOptimizationRange = std::max(radius * 30, 1.0f);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS;
    return p;
}

} // namespace

// Member order matters: the world points at the dispatcher, broadphase, solver and configuration,
// so they are declared before it and destroyed after it.
struct BenchBareWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btBoxShape> floorSlab;
    std::unique_ptr<btCompoundShape> floorShape;
    btSphereShape sheepShape{kSheepRadius};
    btSphereShape whistleShape{kWhistleRadius};
    // Bullet objects hold plain pointers to their shapes, so the shapes are owned here and
    // declared before the statics and bodies that use them, to be freed later.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btCollisionObject* whistle = nullptr;
    // One sheep touching one zone in a step: the zone's kind, its index within that kind (pen or
    // stop zone), and the sheep's index.
    struct Touch {
        int kind, index;
        size_t sheep;
    };
    // Cleared and refilled in each step; keeping the vector here reuses its memory.
    std::vector<Touch> touches;

    // Bodies and statics are declared after the world and so die before it. They must leave it
    // first, or it would be left with pointers to freed objects.
    ~Bullet() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }

    // The kind and index go into the user indices, where zonesTouched() reads them back. The
    // returned pointer stays valid as the statics vector grows, since the objects live on the
    // heap.
    btCollisionObject* addStatic(btCollisionShape* shape, const btVector3& at, int kind, int index,
                                 bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Bullet still makes contact manifolds for a trigger but does not push bodies out of it;
        // the zones are found through those manifolds.
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(o->getCollisionFlags() | flags);
        o->setUserIndex(kind);
        o->setUserIndex2(index);
        // Still scenery sleeps, so that bodies asleep on it cost nothing.
        o->forceActivationState(ISLAND_SLEEPING);
        const int group = trigger ? kZoneGroup : kStaticGroup;
        // Statics collide with sheep in or out of the chain, but never with each other, so
        // overlapping zones and walls make no pairs.
        world.addCollisionObject(o.get(), group, kFlockGroup | kFollowGroup);
        statics.push_back(std::move(o));
        return statics.back().get();
    }
    // The flat rectangle becomes a box from the ground to 1 unit up, which a sheep's sphere
    // resting on the floor is inside. The rectangle's y is the world's z.
    btCollisionObject* addZone(const BenchLevel::Rect& r, int kind, int index) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(r.size.x / 2, 0.5f, r.size.y / 2)));
        return addStatic(shapes.back().get(), btVector3(r.center.x, 0.5f, r.center.y), kind, index, true);
    }
};

// The state and the two indices go together: Waiting and Walking have neither agent nor slot,
// Following has both, and ToPen has an agent but no slot. Changing the state without join(),
// release() or sendToPen() breaks this.
struct BenchBareWorld::Sheep {
    btRigidBody* body = nullptr;
    State state = State::Waiting;
    bool moved = false;
    bool standing = false; // a sheep in a pen that reached its point
    double until = 0;      // end of the wait
    float t = 0;           // seconds into the walk
    float dir[2] = {0, 1}; // heading of the walk (x, z)
    float coef = 1;        // own speed factor
    int agent = -1;
    int slot = -1;
    float goal[3] = {0, 0, 0};
};

// The level is kept by reference and must outlive this object. The generator would stay at zero
// for ever if it started there; the + 1 makes seed 0 start at 1.
BenchBareWorld::BenchBareWorld(const BenchLevel& level, const eng::NavSettings& nav, float physicsStep,
                               float sleepAfter, uint64_t seed)
    : level_(level), navSettings_(nav), physicsStep_(physicsStep), sleepAfter_(sleepAfter),
      random_(seed * 2654435761u + 1) {}

BenchBareWorld::~BenchBareWorld() {
    // This body runs before the members are destroyed, so the crowd goes while the navigation mesh
    // it works on still exists. A world that was never built has a null crowd, which dtFreeCrowd
    // accepts.
    dtFreeCrowd(crowd_);
}

float BenchBareWorld::uniform(float a, float b) {
    // xorshift64*: plenty for headings and waits.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    const uint64_t r = random_ * 2685821657736338717ull;
    // The top 24 bits fit a float exactly, so the fraction runs from 0 to just under 1.
    return a + (b - a) * float(r >> 40) / float(1 << 24);
}

// Sets up what frame() relies on: the crowd, the shepherd's agent and the empty whistle places.
// After an error the world is only partly made and must not be run.
std::string BenchBareWorld::build() {
    bullet_ = std::make_unique<Bullet>();
    Bullet& b = *bullet_;
    eng::useSphereBoxPairs(b.dispatcher); // as the engine's world does
    b.world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the bounds of active objects only, which keeps sleepers cheap.
    // Whatever is moved by hand must therefore be woken or have its bounds updated, as step()
    // does.
    b.world.setForceUpdateAllAabbs(false);
    const float h = level_.side / 2;
    // The floor as the engine makes a Plane collider: a slab whose top face is the plane.
    const float slab = eng::MeshCollider::kPlaneThickness / 2;
    b.floorSlab = std::make_unique<btBoxShape>(btVector3(h, slab, h));
    b.floorShape = std::make_unique<btCompoundShape>(false, 1);
    b.floorShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -slab, 0)),
                                b.floorSlab.get());
    b.addStatic(b.floorShape.get(), btVector3(0, 0, 0), kScenery, 0, false);
    // Each wall's centre lies half a thickness outside the edge, so its inner face is on the edge,
    // and the span covers the corners. With a side of 100 and a thickness of 1, centres are at
    // 50.5 and walls are 102 long.
    const float t = BenchLevel::kWallThickness, span = level_.side + 2 * t, w = h + t / 2;
    b.shapes.push_back(std::make_unique<btBoxShape>(btVector3(span / 2, BenchLevel::kWallHeight / 2, t / 2)));
    btCollisionShape* across = b.shapes.back().get();
    b.shapes.push_back(std::make_unique<btBoxShape>(btVector3(t / 2, BenchLevel::kWallHeight / 2, span / 2)));
    btCollisionShape* along = b.shapes.back().get();
    b.addStatic(across, btVector3(0, 1, w), kScenery, 0, false);
    b.addStatic(across, btVector3(0, 1, -w), kScenery, 0, false);
    b.addStatic(along, btVector3(w, 1, 0), kScenery, 0, false);
    b.addStatic(along, btVector3(-w, 1, 0), kScenery, 0, false);
    b.addZone(level_.river, kRiver, 0);
    // The pen's index travels with its gate, so a touch leads straight to the pen to send the
    // sheep to.
    for (size_t i = 0; i < level_.pens.size(); ++i)
        b.addZone(level_.pens[i].gate, kGate, int(i));
    for (size_t i = 0; i < level_.stopZones.size(); ++i)
        b.addZone(level_.stopZones[i], kStop, int(i));
    // Starts one unit behind the shepherd for the initial heading (0, 1); step() moves it along
    // with him.
    b.whistle =
        b.addStatic(&b.whistleShape, btVector3(level_.shepherdStart.x, 0.4f, level_.shepherdStart.y - 1),
                    kWhistle, 0, true);

    // The same navigation areas as the game's NavSurfaces.
    eng::NavGeometry g;
    const eng::Mat4 world(1);
    auto plane = [&](const BenchLevel::Rect& r, int area) {
        g.addPlane(world, {r.center.x, 0, r.center.y}, r.size, area, true);
    };
    plane({{0, 0}, {level_.side, level_.side}}, 0);
    plane(level_.river, kWater);
    for (auto& r : level_.ponds)
        plane(r, kWater);
    for (auto& r : level_.mud)
        plane(r, kMud);
    mesh_ = std::make_unique<eng::NavMesh>();
    if (std::string err = eng::buildNavMesh(g, navSettings_, *mesh_); !err.empty())
        return "navigation: " + err;
    if (mesh_->empty()) return "navigation: the bench meadow gave an empty mesh";

    crowdCapacity_ = kFirstCrowd;
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(crowdCapacity_, 1.0f, mesh_->detour())) return "cannot make a crowd";
    agentOwner_.assign(size_t(crowdCapacity_), -1);
    const float start[3] = {level_.shepherdStart.x, 0, level_.shepherdStart.y};
    const dtCrowdAgentParams p = agentParams(kShepherdRadius, kShepherdSpeed, kShepherdAcceleration);
    leader_ = crowd_->addAgent(start, &p);
    if (leader_ < 0) return "cannot place the shepherd on the mesh";
    slots_.assign(BenchLevel::kWhistlePlaces, -1);
    corner_ = 0;
    return {};
}

void BenchBareWorld::addFlock() {
    Bullet& b = *bullet_;
    btVector3 inertia;
    b.sheepShape.calculateLocalInertia(kSheepMass, inertia);
    // Sized once, before any pointer into it is used: moved() works out a sheep's index from its
    // address.
    sheep_.resize(level_.sheep.size());
    b.bodies.reserve(level_.sheep.size());
    moved_.reserve(level_.sheep.size());
    for (size_t i = 0; i < level_.sheep.size(); ++i) {
        const eng::Vec3 p = level_.sheep[i].position;
        // There is no motion state: the body's own transform is the single record of where a sheep
        // is, read and written directly.
        btRigidBody::btRigidBodyConstructionInfo info(kSheepMass, nullptr, &b.sheepShape, inertia);
        // The level gives the point on the ground; the sphere's centre is one radius above it.
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y + kSheepRadius, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor(0); // sheep never tip over
        body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        body->setUserIndex(kSheepBody);
        body->setUserIndex2(int(i));
        b.world.addRigidBody(body.get(), kFlockGroup, kStaticGroup | kZoneGroup | kFlockGroup);
        Sheep& s = sheep_[i];
        s.body = body.get();
        // Draws from the shared generator happen in flock order, factor first and then wait, so
        // the same seed gives the same flock.
        s.coef = uniform(0.8f, 1.2f);
        startWaiting(s);
        b.bodies.push_back(std::move(body));
    }
}

// Waits are drawn from 0 to 10 s, so the flock does not set off all at once.
void BenchBareWorld::startWaiting(Sheep& s) {
    s.state = State::Waiting;
    s.until = time_ + uniform(0, kWaitingMax);
}

// The flag keeps a sheep in the list once, however many times it moves before the next step.
void BenchBareWorld::moved(Sheep& s) {
    if (s.moved) return;
    s.moved = true;
    moved_.push_back(size_t(&s - sheep_.data()));
}

// --- the frame ---

void BenchBareWorld::frame(float dt) {
    time_ += dt;
    accumulator_ += dt;
    int steps = 0;
    // The small slack stops rounding from putting off a step that is just due. With steps of 0.02
    // s and frames of 1/60 s, the first frame runs none and the second runs one, leaving about
    // 0.013 s.
    while (accumulator_ + 1e-9 >= physicsStep_ && steps < 8) {
        accumulator_ -= physicsStep_;
        ++steps;
        step();
    }
    // After the full eight steps the backlog is cut to one step at most, so one slow frame does
    // not make the following ones slow too.
    if (steps == 8) accumulator_ = std::min(accumulator_, double(physicsStep_));
    // The order counts: lead() sets the heading that follow() places the chain by, and both set
    // targets before the crowd moves its agents.
    graze(dt);
    lead();
    follow();
    crowd_->update(dt, nullptr);
    // Agents carry their sheep.
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        // getAgentCount() is the crowd's capacity, not the number of live agents, so unused
        // entries come up here; they and the shepherd have no owner.
        const int owner = agentOwner_[size_t(i)];
        if (owner < 0) continue;
        const dtCrowdAgent* a = crowd_->getAgent(i);
        Sheep& s = sheep_[size_t(owner)];
        if (!a->active || s.standing) continue;
        // Only x and z come from the agent. Height stays with Bullet, so the jump on joining and
        // gravity still work.
        btVector3& o = s.body->getWorldTransform().getOrigin();
        o.setX(a->npos[0]);
        o.setZ(a->npos[2]);
        moved(s);
    }
}

void BenchBareWorld::step() {
    Bullet& b = *bullet_;
    ++steps_;
    // Hands the moves made since the last step to Bullet. The interpolation transform follows too,
    // as Bullet may take it into the bounds and a stale one would stretch them; waking comes next,
    // since a sleeping body would not be simulated at its new place.
    for (size_t i : moved_) {
        Sheep& s = sheep_[i];
        s.moved = false;
        s.body->setInterpolationWorldTransform(s.body->getWorldTransform());
        s.body->activate(true);
        b.world.updateSingleAabb(s.body);
    }
    moved_.clear();
    // The whistle goes with the shepherd: one unit behind him, 0.4 up.
    const float* at = crowd_->getAgent(leader_)->npos;
    b.whistle->setWorldTransform(
        btTransform(btQuaternion::getIdentity(), btVector3(at[0] - heading_[0], 0.4f, at[2] - heading_[1])));
    // Bullet skips a pair when both its objects sleep, so a sleeping whistle would miss sheep that
    // had gone to sleep in its path.
    b.whistle->setActivationState(ACTIVE_TAG); // for this step, so its pairs are brought up to date
    b.world.updateSingleAabb(b.whistle);
    gDeactivationTime = sleepAfter_; // Bullet's, for every world at once
    // With no substeps allowed, Bullet takes exactly one step of the given length; the accumulator
    // in frame() is the only place that divides time.
    b.world.stepSimulation(physicsStep_, 0, physicsStep_);
    b.whistle->setActivationState(ISLAND_SLEEPING);
    zonesTouched();
}

void BenchBareWorld::zonesTouched() {
    Bullet& b = *bullet_;
    b.touches.clear();
    const int n = b.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = b.dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* zone = m->getBody0();
        const btCollisionObject* body = m->getBody1();
        // Bullet may list the pair either way round; the swap puts the sheep second.
        if (zone->getUserIndex() == kSheepBody) std::swap(zone, body);
        // Relies on the order of Kind: the real zones come after kSheepBody. Two touching sheep
        // are dropped here as well, since after the swap the zone side is still a sheep.
        if (body->getUserIndex() != kSheepBody || zone->getUserIndex() <= kSheepBody) continue;
        b.touches.push_back({zone->getUserIndex(), zone->getUserIndex2(), size_t(body->getUserIndex2())});
    }
    // Applied after the scan: joining and leaving the chain change filters, which drops manifolds.
    for (const Bullet::Touch& t : b.touches) {
        Sheep& s = sheep_[t.sheep];
        switch (t.kind) {
        case kRiver:
            // Only waiting sheep drift, by speed times step toward -z; the others are moved by
            // their walk or their agent.
            if (s.state == State::Waiting) {
                s.body->getWorldTransform().getOrigin() +=
                    btVector3(0, 0, -BenchLevel::kRiverSpeed * physicsStep_);
                moved(s);
            }
            break;
        case kGate:
            // A sheep touches the gate for many steps, so one already on its way is not sent
            // again. If no agent could be had, its state is unchanged and the next touch tries
            // again.
            if (s.state != State::ToPen) sendToPen(t.sheep, level_.pens[size_t(t.index)]);
            break;
        case kStop:
            if (s.state == State::Following) release(t.sheep);
            break;
        case kWhistle:
            if (s.state == State::Waiting || s.state == State::Walking) join(t.sheep);
            break;
        }
    }
}

// A sheep whose wait is over goes on into the walking branch in the same frame, where the curve
// still gives 0, so it first moves a frame later. At full speed, factor 1 and 1/60 s, a frame
// moves it 0.015 units.
void BenchBareWorld::graze(float dt) {
    for (Sheep& s : sheep_) {
        if (s.state == State::Waiting) {
            if (time_ < s.until) continue;
            const float heading = uniform(0, 6.2831853f);
            s.dir[0] = std::sin(heading);
            s.dir[1] = std::cos(heading);
            s.t = 0;
            s.state = State::Walking;
        }
        if (s.state != State::Walking) continue;
        const float step = pastureSpeed(s.t) * s.coef * dt;
        s.t += dt;
        if (step > 0) {
            s.body->getWorldTransform().getOrigin() += btVector3(s.dir[0] * step, 0, s.dir[1] * step);
            moved(s);
        }
        if (s.t > kPastureWalk) startWaiting(s);
    }
}

// --- the chain and the pens ---

void BenchBareWorld::lead() {
    const dtCrowdAgent* a = crowd_->getAgent(leader_);
    const eng::Vec2 corner = level_.circuit[corner_];
    float dx = corner.x - a->npos[0], dz = corner.y - a->npos[2];
    const bool arrived = dx * dx + dz * dz < BenchLevel::kCircuitArrival * BenchLevel::kCircuitArrival;
    // Runs on arrival and when there is no target yet, as in the first frame, which heads for
    // corner 0. The offset is then worked out again, so the shepherd faces the new corner at once.
    if (arrived || a->targetState == DT_CROWDAGENT_TARGET_NONE) {
        if (arrived) corner_ = (corner_ + 1) % level_.circuit.size();
        const eng::Vec2 c = level_.circuit[corner_];
        const float goal[3] = {c.x, 0, c.y}, reach[3] = {2, 2, 2};
        dtPolyRef ref = 0;
        float onMesh[3];
        crowd_->getNavMeshQuery()->findNearestPoly(goal, reach, crowd_->getFilter(0), &ref, onMesh);
        if (ref) crowd_->requestMoveTarget(leader_, ref, onMesh);
        dx = c.x - a->npos[0];
        dz = c.y - a->npos[2];
    }
    const float length = std::sqrt(dx * dx + dz * dz);
    // On top of the corner there is no direction to take, so the last heading is kept.
    if (length > 1e-4f) {
        heading_[0] = dx / length;
        heading_[1] = dz / length;
    }
}

void BenchBareWorld::follow() {
    const float* at = crowd_->getAgent(leader_)->npos;
    const float fx = heading_[0], fz = heading_[1];
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
        const int index = slots_[slot];
        if (index < 0) continue;
        Sheep& s = sheep_[size_t(index)];
        // With the shepherd at (10, 20) facing (0, 1), place 1 has the offset (-0.75, -1.35) and
        // lies at (9.25, 18.65).
        const eng::Vec3 local = placeOffset(int(slot));
        // Right is (fz, -fx) on the ground for a facing (fx, fz).
        const float place[3] = {at[0] + fz * local.x + fx * local.z, 0, at[2] - fx * local.x + fz * local.z};
        const btVector3& o = s.body->getWorldTransform().getOrigin();
        const float dx = place[0] - o.x(), dz = place[2] - o.z();
        const float distance = std::sqrt(dx * dx + dz * dz);
        if (distance > kEscapeDistance) {
            release(size_t(index));
            continue;
        }
        dtCrowdAgent* a = crowd_->getEditableAgent(s.agent);
        // Speed 0 makes a follower stand without losing its target, so it sets off again when the
        // place moves on.
        a->params.maxSpeed = distance < kCloseToPlace ? 0 : kFollowSpeed * s.coef;
        const float reach[3] = {2, 2, 2};
        dtPolyRef ref = 0;
        float onMesh[3];
        crowd_->getNavMeshQuery()->findNearestPoly(place, reach, crowd_->getFilter(0), &ref, onMesh);
        if (!ref) continue;
        // A place that moved a little slides the end of the corridor along; anything else plans anew.
        if (a->targetState == DT_CROWDAGENT_TARGET_VALID && a->state == DT_CROWDAGENT_STATE_WALKING &&
            a->corridor.moveTargetPosition(onMesh, mesh_->query(), crowd_->getFilter(0))) {
            // Keeps the agent's recorded target equal to the corridor's end; ensureRoom() reads
            // these fields when it moves agents to a larger crowd.
            a->targetRef = a->corridor.getLastPoly();
            dtVcopy(a->targetPos, a->corridor.getTarget());
        } else if (a->targetState != DT_CROWDAGENT_TARGET_REQUESTING &&
                   a->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
                   a->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
            // Requests still in progress are left alone: asking again each frame would start them
            // over before they could finish.
            crowd_->requestMoveTarget(s.agent, ref, onMesh);
        }
    }
    // Sheep going to a pen stand once they are close enough to their point.
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        const int owner = agentOwner_[size_t(i)];
        if (owner < 0) continue;
        Sheep& s = sheep_[size_t(owner)];
        if (s.state != State::ToPen || s.standing) continue;
        const dtCrowdAgent* a = crowd_->getAgent(i);
        const float dx = s.goal[0] - a->npos[0], dz = s.goal[2] - a->npos[2];
        if (dx * dx + dz * dz < kPenStop * kPenStop) {
            // The agent stays in the crowd with no target, and standing stops frame() from moving
            // the body. Nothing here leaves ToPen, so a penned sheep stays penned.
            crowd_->resetMoveTarget(i);
            s.standing = true;
        }
    }
}

// The chain has no gaps, so the first free place is the one behind the last follower. The agent is
// taken before anything is changed; when there is no place or no agent, the sheep stays as it was.
void BenchBareWorld::join(size_t index) {
    auto free = std::find(slots_.begin(), slots_.end(), -1);
    if (free == slots_.end()) return;
    Sheep& s = sheep_[index];
    const int agent = addAgent(index, kFollowSpeed * s.coef);
    if (agent < 0) return;
    s.agent = agent;
    s.slot = int(free - slots_.begin());
    *free = int(index);
    s.state = State::Following;
    setFilter(s, true);
    // A sleeping body would not be moved by the impulse, so it is woken first. 500 on a mass of
    // 120 gives about 4.2 units/s, a hop of roughly 0.9 units.
    s.body->activate(true);
    s.body->applyCentralImpulse(btVector3(0, kJumpImpulse, 0));
}

void BenchBareWorld::release(size_t index) {
    Sheep& s = sheep_[index];
    if (s.slot >= 0) {
        // Those behind move up a place each, so the chain stays closed and keeps its order.
        slots_.erase(slots_.begin() + s.slot);
        // Refills the end so the number of places stays the same. Releasing sheep 3 from {7, 3, 9,
        // -1} gives {7, 9, -1, -1}, and sheep 9 then records slot 1.
        slots_.push_back(-1);
        for (size_t i = size_t(s.slot); i < slots_.size(); ++i)
            if (slots_[i] >= 0) sheep_[size_t(slots_[i])].slot = int(i);
        s.slot = -1;
    }
    if (s.agent >= 0) {
        crowd_->removeAgent(s.agent);
        // The crowd can give this index to another agent, so the old owner must not stay on it.
        agentOwner_[size_t(s.agent)] = -1;
        s.agent = -1;
    }
    setFilter(s, false);
    startWaiting(s);
}

void BenchBareWorld::sendToPen(size_t index, const BenchLevel::Pen& pen) {
    Sheep& s = sheep_[index];
    // Leaves the chain first, which frees the whistle place and the follower's agent and puts back
    // the flock's collision filter; the pen walk then gets an agent of its own.
    if (s.state == State::Following) release(index);
    const int agent = addAgent(index, kFollowSpeed * s.coef);
    if (agent < 0) return;
    s.agent = agent;
    s.state = State::ToPen;
    const float goal[3] = {pen.target.x + uniform(-pen.spread, pen.spread), 0,
                           pen.target.y + uniform(-pen.spread, pen.spread)};
    const float reach[3] = {2, 2, 2};
    dtPolyRef ref = 0;
    crowd_->getNavMeshQuery()->findNearestPoly(goal, reach, crowd_->getFilter(0), &ref, s.goal);
    if (ref) crowd_->requestMoveTarget(agent, ref, s.goal);
}

int BenchBareWorld::addAgent(size_t index, float speed) {
    // May replace the crowd and renumber its agents, so agent pointers and indices taken before
    // this call must not be used after it.
    ensureRoom();
    const btVector3& o = sheep_[index].body->getWorldTransform().getOrigin();
    const float at[3] = {o.x(), 0, o.z()};
    const dtCrowdAgentParams p = agentParams(kSheepAgentRadius, speed, kSheepAcceleration);
    const int agent = crowd_->addAgent(at, &p);
    if (agent >= 0) agentOwner_[size_t(agent)] = int(index);
    return agent;
}

void BenchBareWorld::ensureRoom() {
    int live = 0;
    for (int i = 0; i < crowd_->getAgentCount(); ++i)
        live += crowd_->getAgent(i)->active;
    if (live < crowdCapacity_) return;
    // Full: a crowd twice the size, with every agent moved over and sent on again.
    dtCrowd* bigger = dtAllocCrowd();
    if (!bigger->init(crowdCapacity_ * 2, 1.0f, mesh_->detour())) {
        // On failure the old, full crowd stays in use; addAgent() then returns -1 and the callers
        // leave the sheep without an agent.
        dtFreeCrowd(bigger);
        return;
    }
    std::vector<int> owners(size_t(crowdCapacity_) * 2, -1);
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        if (!a->active) continue;
        const int j = bigger->addAgent(a->npos, &a->params);
        if (j < 0) continue;
        // Positions and parameters are carried over, but paths are not, so they are asked for
        // again. Sheep standing in a pen have no target and stay put.
        if (a->targetState != DT_CROWDAGENT_TARGET_NONE)
            bigger->requestMoveTarget(j, a->targetRef, a->targetPos);
        owners[size_t(j)] = agentOwner_[size_t(i)];
        if (i == leader_)
            leader_ = j;
        else if (owners[size_t(j)] >= 0)
            sheep_[size_t(owners[size_t(j)])].agent = j;
    }
    dtFreeCrowd(crowd_);
    crowd_ = bigger;
    crowdCapacity_ *= 2;
    agentOwner_ = std::move(owners);
}

// Followers ignore the flock and each other but keep the static and zone groups, so floors, walls,
// gates and stop zones still work on them.
void BenchBareWorld::setFilter(Sheep& s, bool following) {
    btBroadphaseProxy* proxy = s.body->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = following ? kFollowGroup : kFlockGroup;
    proxy->m_collisionFilterMask =
        following ? kStaticGroup | kZoneGroup : kStaticGroup | kZoneGroup | kFlockGroup;
    // Bullet applies the filter when a pair is made, so changing the mask alone would leave
    // existing pairs colliding. The refresh drops them and makes a new proxy.
    bullet_->world.refreshBroadphaseProxy(s.body);
}

// --- counters ---

size_t BenchBareWorld::followers() const {
    return size_t(std::count_if(slots_.begin(), slots_.end(), [](int s) { return s >= 0; }));
}

size_t BenchBareWorld::penned() const {
    return size_t(
        std::count_if(sheep_.begin(), sheep_.end(), [](const Sheep& s) { return s.state == State::ToPen; }));
}

size_t BenchBareWorld::agents() const {
    size_t n = 0;
    for (int i = 0; i < crowd_->getAgentCount(); ++i)
        n += crowd_->getAgent(i)->active;
    return n;
}

// Bodies that are still but have not yet been put to sleep count as awake.
size_t BenchBareWorld::awake() const {
    return size_t(
        std::count_if(sheep_.begin(), sheep_.end(), [](const Sheep& s) { return s.body->isActive(); }));
}

} // namespace app
