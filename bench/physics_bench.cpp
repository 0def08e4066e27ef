// Physics costs: one physics step of 10,000 dynamic balls dropped onto a static floor among 100 trigger
// zones, through the engine and in a bare Bullet world built here with the same content, and 1,000 rays.
//
//   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/rel --target
//   woolvale_bench build/rel/woolvale_bench --benchmark_filter=Physics
//
// Targets: the engine's step at most 1.2 x the bare step; 1,000 rays at most 1 ms. Each step benchmark
// runs the same 100 steps (2 s of play: the balls fall, bounce, collide and settle) from a fresh world.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 100; // 100 x 100 balls
constexpr float kSpacing = 1.5f;
constexpr int kZoneSide = 10; // 10 x 10 zones
constexpr float kFloorSize = 200;
constexpr float kStep = 0.02f;
constexpr int kSteps = 100;

struct Ball {
    eng::Vec3 position, velocity;
};

// The same starting state for both worlds.
std::vector<Ball> startingBalls() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(1.0f, 3.0f), push(-1.0f, 1.0f);
    std::vector<Ball> balls;
    const float half = kSide * kSpacing * 0.5f;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            balls.push_back(
                {{i * kSpacing - half, height(rng), j * kSpacing - half}, {push(rng), 0, push(rng)}});
    return balls;
}

eng::Vec3 zoneAt(int i, int j) {
    const float span = kSide * kSpacing, half = span * 0.5f;
    return {(i + 0.5f) * span / kZoneSide - half, 1, (j + 0.5f) * span / kZoneSide - half};
}

const eng::Vec3 kZoneSize{4, 2, 4};

// Counts what its zone reports, as a game zone would look at it.
class ZoneCounter : public eng::Behaviour {
public:
    long moments = 0;
    void onTriggerEnter(eng::Collider&) override { ++moments; }
    void onTriggerStay(eng::Collider&) override { ++moments; }
    void onTriggerExit(eng::Collider&) override { ++moments; }
};

struct EngineWorld {
    eng::Engine engine;
    eng::Scene* scene;

    EngineWorld() {
        scene = &engine.newScene("bench");
        eng::SceneObject* floor = scene->createObject("Floor");
        auto* mesh = floor->addComponent<eng::MeshCollider>();
        mesh->setShape(eng::MeshCollider::Shape::Plane);
        mesh->setSize(eng::Vec3(kFloorSize, 0, kFloorSize));
        for (int i = 0; i < kZoneSide; ++i)
            for (int j = 0; j < kZoneSide; ++j) {
                eng::SceneObject* zone = scene->createObject("Zone");
                zone->setPosition(zoneAt(i, j));
                auto* box = zone->addComponent<eng::BoxCollider>();
                box->setSize(kZoneSize);
                box->setTrigger(true);
                zone->addComponent<ZoneCounter>();
            }
        for (const Ball& b : startingBalls()) {
            eng::SceneObject* o = scene->createObject("Ball");
            o->setPosition(b.position);
            o->addComponent<eng::SphereCollider>();
            auto* body = o->addComponent<eng::PhysicsBody>();
            body->setAngularDrag(0);
            body->setVelocity(b.velocity);
        }
        eng::Physics::world(*scene)->syncTransforms(); // build everything before timing
    }
    void step() { engine.frame(kStep); }
};

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh floorMesh;
    std::unique_ptr<btBvhTriangleMeshShape> floorShape;
    btSphereShape ballShape{0.5f};
    btBoxShape zoneShape{btVector3(kZoneSize.x, kZoneSize.y, kZoneSize.z) * 0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> balls;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        const float h = kFloorSize / 2;
        floorMesh.addTriangle({-h, 0, -h}, {h, 0, h}, {h, 0, -h});
        floorMesh.addTriangle({-h, 0, -h}, {-h, 0, h}, {h, 0, h});
        floorShape = std::make_unique<btBvhTriangleMeshShape>(&floorMesh, true);
        auto addStatic = [&](btCollisionShape* shape, const btVector3& at, int flags) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            o->setCollisionFlags(o->getCollisionFlags() | flags);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(o));
        };
        addStatic(floorShape.get(), btVector3(0, 0, 0), btCollisionObject::CF_STATIC_OBJECT);
        for (int i = 0; i < kZoneSide; ++i)
            for (int j = 0; j < kZoneSide; ++j) {
                eng::Vec3 p = zoneAt(i, j);
                addStatic(&zoneShape, btVector3(p.x, p.y, p.z),
                          btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            }
        btVector3 inertia;
        ballShape.calculateLocalInertia(1, inertia);
        for (const Ball& b : startingBalls()) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &ballShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(btVector3(b.velocity.x, b.velocity.y, b.velocity.z));
            body->setSleepingThresholds(0.1f, 0.1f); // as the engine's bodies
            world.addRigidBody(body.get());
            balls.push_back(std::move(body));
        }
    }
    ~BareWorld() {
        for (auto& b : balls)
            world.removeRigidBody(b.get());
        for (auto& s : statics)
            world.removeCollisionObject(s.get());
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
};

template <class World> void BM_PhysicsStep(benchmark::State& state) {
    auto world = std::make_unique<World>();
    for (auto _ : state)
        world->step();
}
BENCHMARK_TEMPLATE(BM_PhysicsStep, EngineWorld)
    ->Name("PhysicsStep/engine")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PhysicsStep, BareWorld)
    ->Name("PhysicsStep/bareBullet")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

// Both worlds stepped in turn, so they share the machine's state; reports the ratio.
void BM_PhysicsStepSideBySide(benchmark::State& state) {
    auto ours = std::make_unique<EngineWorld>();
    auto bare = std::make_unique<BareWorld>();
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours->step();
        auto t1 = Clock::now();
        bare->step();
        auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_ms"] = 1000 * oursSeconds / double(state.iterations());
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["ratio"] = oursSeconds / bareSeconds;
}
BENCHMARK(BM_PhysicsStepSideBySide)
    ->Name("PhysicsStep/sideBySide")
    ->Iterations(kSteps)
    ->Unit(benchmark::kMillisecond);

// 1,000 rays down onto the balls, zones and floor: /0 with the world still in the caches from the rays
// before, /1 straight after a physics step (as rays of a frame come after its steps).
void BM_PhysicsRays(benchmark::State& state) {
    EngineWorld w;
    for (int i = 0; i < 30; ++i)
        w.step();
    std::mt19937 rng(11);
    const float half = kSide * kSpacing * 0.5f;
    std::uniform_real_distribution<float> across(-half, half), tilt(-0.3f, 0.3f);
    std::vector<std::pair<eng::Vec3, eng::Vec3>> rays;
    for (int i = 0; i < 1000; ++i)
        rays.push_back({{across(rng), 20, across(rng)}, {tilt(rng), -1, tilt(rng)}});
    const bool afterStep = state.range(0) != 0;
    long hits = 0;
    for (auto _ : state) {
        if (afterStep) {
            state.PauseTiming();
            w.step();
            state.ResumeTiming();
        }
        for (auto& [origin, dir] : rays)
            hits += eng::Physics::raycast(*w.scene, origin, dir, 100).has_value();
    }
    state.counters["hits_per_batch"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRays)
    ->Name("PhysicsRays/1000")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

} // namespace
