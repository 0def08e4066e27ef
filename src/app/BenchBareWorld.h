#pragma once
// The bare baseline of `woolvale bench`: the meadow's bodies in a Bullet world and its agents in a
// DetourCrowd, set up here straight on the libraries, with no scene, no behaviours and no engine in
// between. A world left to itself would fall asleep and measure nothing, so the few lines a game written
// straight on the libraries would need move the same things the same way: sheep graze (wait 0 to 10 s,
// then walk the pasture curve for 3 s on a random heading), the shepherd's agent walks the circuit, the
// sheep its whistle touches follow their places as crowd agents, stop-follow zones and wandering too far
// let them go, gates send sheep to their pens as agents that stay, and the river drifts waiting sheep.
// Zones are found from the contact manifolds after each step, as the engine finds its triggers.

#include "app/BenchLevel.h"
#include "engine/nav/NavSettings.h"

#include <memory>
#include <string>
#include <vector>

class btCollisionObject;
class btRigidBody;
class dtCrowd;
class dtNavMeshQuery;

namespace eng {
class NavMesh;
}

namespace app {

class BenchBareWorld {
public:
    // `sleepAfter`: seconds still before a body sleeps, as the game's project settings say.
    BenchBareWorld(const BenchLevel& level, const eng::NavSettings& nav, float physicsStep, float sleepAfter,
                   uint64_t seed);
    ~BenchBareWorld();
    BenchBareWorld(const BenchBareWorld&) = delete;
    BenchBareWorld& operator=(const BenchBareWorld&) = delete;

    // The world, floor, walls, zones, navigation mesh, crowd and the shepherd's agent; "" or the error.
    std::string build();
    // The level's sheep as bodies.
    void addFlock();
    // One frame of `dt` seconds: physics steps at the fixed step (as many as are due, at most eight),
    // then the sheep, then the crowd.
    void frame(float dt);

    // --- counters ---
    size_t followers() const;
    size_t penned() const; // sheep walking to or standing in a pen
    size_t agents() const; // agents in the crowd, the shepherd's included
    size_t awake() const;  // sheep bodies Bullet simulates (not asleep)
    unsigned long long steps() const { return steps_; }

private:
    struct Bullet;
    struct Sheep;
    enum class State : unsigned char { Waiting, Walking, Following, ToPen };

    void step();
    void zonesTouched();
    void graze(float dt);
    void lead();
    void follow();
    void join(size_t sheep);
    void release(size_t sheep);
    void sendToPen(size_t sheep, const BenchLevel::Pen& pen);
    void moved(Sheep& s);
    int addAgent(size_t sheep, float speed);
    void ensureRoom();
    void setFilter(Sheep& s, bool following);
    void startWaiting(Sheep& s);
    float uniform(float a, float b);

    const BenchLevel& level_;
    eng::NavSettings navSettings_;
    float physicsStep_;
    float sleepAfter_;
    uint64_t random_;
    double time_ = 0, accumulator_ = 0;
    unsigned long long steps_ = 0;

    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<eng::NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    std::vector<int> agentOwner_; // crowd index -> sheep index; -1: the shepherd or free

    std::vector<Sheep> sheep_;
    std::vector<size_t> moved_; // sheep whose bodies were moved since the last step
    std::vector<int> slots_;    // whistle place -> sheep index, -1 when empty
    int leader_ = -1;           // the shepherd's crowd index
    size_t corner_ = 0;         // circuit corner walked to
    float heading_[2] = {0, 1}; // the shepherd's facing on the ground (x, z)
};

} // namespace app
