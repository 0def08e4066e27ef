#pragma once
// A navigation agent: walks its object over the scene's navigation mesh to a destination.
//
// The agent joins the scene's crowd while it is enabled: enabling it places it (and, with
// updatePosition, its object) on the nearest mesh point within the settings' snapDistance. Setting a
// destination plans the whole path at once; the agent then advances after the frame steps, keeps to
// the mesh surface, slows and stops by itself at stoppingDistance before the end, and reports what it
// is doing (remaining distance, corners, velocity ...). A disabled agent leaves the crowd, stands, and
// keeps reading its last destination.
//
// Remaining distance: along the path, from the agent to the end; exactly 0 once the agent has reached
// the end; +infinity while it has no path (none asked for, the destination had no mesh near it, or the
// agent is disabled or off the mesh), so a missing path never reads as an arrival. In the dump
// +infinity shows as null.

#include "engine/core/Registry.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"

#include <vector>

namespace eng {

class NavigationWorld;

enum class NavPathStatus {
    None,     // no path: none asked for, reset, or the agent was disabled
    Complete, // the path reaches the destination
    Partial,  // the destination cannot be reached; the path ends at the closest place to it
    Invalid,  // a waiting destination had no mesh near it, or no path starts where the agent stands
};

class NavAgent : public Behaviour {
public:
    static void describe(ClassBuilder<NavAgent>& c);

    // --- level data ---
    float speed = 3.5f;            // units/s, top walking speed; default 3.5
    float acceleration = 8;        // units/s², how fast it speeds up and brakes; default 8
    float angularSpeed = 120;      // degrees/s, turn rate with updateRotation; default 120
    float stoppingDistance = 0;    // units along the path, stops this short of the end; default 0
    float radius = 0.5f;           // units, body size for avoiding other agents; default 0.5
    float height = 2;              // units, body height; default 2
    float baseOffset = 0;          // units, height of the object's origin above the mesh; default 0
    bool autoBraking = true;       // slow down to stop gently rather than halt at full speed; default true
    bool autoRepath = true;        // re-plan when the path is cut (teleport, mesh rebuilt); default true
    bool obstacleAvoidance = true; // steer around other agents; default true
    bool autoTraverseOffMeshLink = true; // walk over links; false: its paths never use links; default true
    bool updatePosition = true;          // move the object; false: only nextPosition advances; default true
    bool updateRotation = true;          // turn the object (about the up axis) the way it walks; default true

    // --- destination and path ---
    // The last destination asked for, moved onto the mesh once planned; kept while disabled.
    const Vec3& destination() const { return destination_; }
    // Plans a path to the nearest mesh point of `target` (within snapDistance). While the agent is
    // disabled or off the mesh the request waits and is planned when it is placed. Returns false, and
    // leaves the current path alone, when no mesh point lies near `target`.
    bool setDestination(const Vec3& target);
    // Drops the path; the agent stops where it is.
    void resetPath();
    // Moves the agent (and its object) to the mesh point nearest `position`, keeping its destination;
    // false when it is not enabled or no mesh is near.
    bool warp(const Vec3& position);

    // True while it follows a path it has not finished (standing at the stopping distance counts).
    bool hasPath() const;
    NavPathStatus pathStatus() const { return status_; }
    // See the top of this file.
    float remainingDistance() const;
    // The end of the current path (differs from the destination for a partial path); the agent's own
    // position while it has no path.
    Vec3 pathEndPosition() const;
    // The path's corner points, from the agent's position to the end; empty without a path.
    const std::vector<Vec3>& corners() const;
    // Units/s; zero while it stands.
    const Vec3& velocity() const { return velocity_; }
    // The simulated position (with baseOffset); the object's when updatePosition is on.
    const Vec3& nextPosition() const { return nextPosition_; }
    // Whether the agent stands on the mesh (enabled and placed).
    bool isOnNavMesh() const { return crowdAgent() != nullptr; }
    // Area mask (1 << area) of the mesh under the agent; 0 while off the mesh.
    int areaMask() const { return areaMask_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavigationWorld;

    // Steps the world runs each frame, in this order.
    void syncIn();          // notice moves by others, retry placement, push settings to the crowd
    void steer(float step); // brake and stop at the stopping distance (per crowd step)
    void syncOut(float dt); // read the crowd back, move and turn the object
    void meshRebuilt();     // the crowd was replaced: place again

    dtCrowdAgent* crowdAgent() const;
    bool place(); // joins the crowd at the mesh point nearest the object
    void leaveCrowd();
    void leaveMesh();                                   // leaves the crowd, remembering to re-plan a cut path
    bool plan(const Vec3& goal, dtPolyRef goalPolygon); // plans to a mesh point now
    void planPending();                                 // plans the destination that waited
    NavHit snapGoal(const Vec3& target) const;          // the mesh point a destination stands for
    bool slideGoal(dtCrowdAgent& a, const Vec3& goal);  // moves the end of the current path a little
    // Hands the crowd route[from..] up to the next link.
    void startLeg(dtCrowdAgent& a, const std::vector<dtPolyRef>& route, size_t from);
    void dropPath(dtCrowdAgent* a);
    void follow(const Vec3& groundPos);          // the object was moved by someone else
    void teleport(const Vec3& groundPos);        // re-joins the crowd elsewhere
    void hold(dtCrowdAgent& a);                  // keeps the agent where it stands this step
    void finishAt(dtCrowdAgent& a, float along); // moves it `along` the path and holds it there
    void stepLink(dtCrowdAgent& a, float step);
    void reportOffMesh(const Vec3& where);
    dtCrowdAgentParams crowdParams() const;
    float distanceToEnd(const dtCrowdAgent& a, float enough) const;
    void refreshPathCache() const;
    void writeObject(const dtCrowdAgent& a, float dt);

    NavigationWorld* world_ = nullptr;
    NavCrowd::Handle handle_;
    Vec3 destination_{0};
    bool pending_ = false; // a destination waits for the agent to be placed
    NavPathStatus status_ = NavPathStatus::None;
    bool arrived_ = false;
    Vec3 pathEnd_{0};
    // The crowd only ever walks the part of the route before the next link (it cannot be trusted
    // with links); the rest waits here, starting with that link's polygon.
    std::vector<dtPolyRef> rest_;
    struct LinkCrossing {
        bool active = false;
        Vec3 start{0}, end{0};
        float t = 0, duration = 0;
    } link_;
    Vec3 velocity_{0};
    Vec3 nextPosition_{0};
    int areaMask_ = 0;
    bool reportedOffMesh_ = false;
    Vec3 written_{0}; // where we last put the object (world)
    bool wrote_ = false;
    float lift_ = 0; // height others (a jump) added above the mesh, kept while walking

    // Path readings computed on demand, at most once per change.
    uint64_t stamp_ = 1;
    mutable uint64_t cacheStamp_ = 0;
    mutable float remaining_ = 0;
    mutable std::vector<Vec3> corners_;
};

} // namespace eng
