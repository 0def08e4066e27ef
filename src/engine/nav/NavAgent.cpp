/*
 * Walks a scene object over the navigation mesh as an agent of a Detour crowd, planning whole
 * routes itself and leaving the crowd the local steering. In a frame, syncIn takes in moves others
 * made to the object, steer sets the speed limit or moves the agent by hand near ends and on
 * links, and syncOut copies the crowd's result back to the object. A route is cut at its links:
 * the crowd's corridor holds the leg being walked, and rest_ holds what follows, starting with the
 * link's polygon. A goal given while the agent can't plan waits in pending_. Changes to the place
 * or path raise stamp_, which tells the cached corners and remaining distance that they are stale.
 */
#include "engine/nav/NavAgent.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavigationWorld.h"

#include <DetourCommon.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace eng {

ENG_ENUM(NavPathStatus, "NavPathStatus", {{"None", 0}, {"Complete", 1}, {"Partial", 2}, {"Invalid", 3}})

namespace {

constexpr float kArrived = 0.01f;      // units: this close to the end counts as there (the crowd's own limit)
constexpr float kNudgeReach = 1.0f;    // units: a move by others up to this far slides the agent along
constexpr float kSlideReach = 3.0f;    // units: a new goal this close to the old one moves the path's end
constexpr int kMaxRoute = 255;         // polygons; the crowd's corridors hold fewer than 256
constexpr float kNoNeighbours = 0.01f; // units: query range of an agent that ignores the others
constexpr float kTurnSpeed = 0.05f;    // units/s: slower than this the agent keeps its facing
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vec3 toVec(const float* p) {
    return Vec3(p[0], p[1], p[2]);
}

// Clears the actual, desired and avoidance-adjusted velocities together; one left over would carry
// the agent on in the next crowd step.
void zeroVelocity(dtCrowdAgent& a) {
    dtVset(a.vel, 0, 0, 0);
    dtVset(a.dvel, 0, 0, 0);
    dtVset(a.nvel, 0, 0, 0);
    a.desiredSpeed = 0;
}

// %g prints 0.5 where std::to_string would print 0.500000, which keeps the messages short.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

std::string point(const Vec3& p) {
    return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

// Signed difference a - b of two headings in degrees, in (-180, 180].
float headingDelta(float a, float b) {
    // fmod keeps the difference within 360 either way, so one correction is enough: 350 against 10
    // gives 340, then -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

} // namespace

void NavAgent::describe(ClassBuilder<NavAgent>& c) {
    c.field("speed", &NavAgent::speed, "units/s, top walking speed; default 3.5");
    c.field("acceleration", &NavAgent::acceleration, "units/s², speeding up and braking; default 8");
    c.field("angularSpeed", &NavAgent::angularSpeed, "degrees/s, turn rate with updateRotation; default 120");
    c.field("stoppingDistance", &NavAgent::stoppingDistance,
            "units along the path short of the end; default 0");
    c.field("radius", &NavAgent::radius, "units, body size for avoiding other agents; default 0.5");
    c.field("height", &NavAgent::height, "units, body height; default 2");
    c.field("baseOffset", &NavAgent::baseOffset, "units, object origin above the mesh surface; default 0");
    c.field("autoBraking", &NavAgent::autoBraking, "slow down to stop gently; default true");
    c.field("autoRepath", &NavAgent::autoRepath, "re-plan when the path is cut; default true");
    c.field("obstacleAvoidance", &NavAgent::obstacleAvoidance, "steer around other agents; default true");
    c.field("autoTraverseOffMeshLink", &NavAgent::autoTraverseOffMeshLink, "walk over links; default true");
    c.field("updatePosition", &NavAgent::updatePosition, "the agent moves its object; default true");
    c.field("updateRotation", &NavAgent::updateRotation, "the agent turns its object; default true");
    // The setter drops setDestination's result, so a goal that can't be reached shows up in
    // pathStatus or as an unchanged destination, not as an error here.
    c.property<Vec3>(
        "destination", [](const NavAgent& a) { return a.destination(); },
        [](NavAgent& a, Vec3 v) { a.setDestination(v); }, true,
        "world point to walk to once enabled; default none (stands)");
    c.property<bool>(
        "hasPath", [](const NavAgent& a) { return a.hasPath(); }, nullptr, false);
    c.property<NavPathStatus>(
        "pathStatus", [](const NavAgent& a) { return a.pathStatus(); }, nullptr, false);
    c.property<float>(
        "remainingDistance", [](const NavAgent& a) { return a.remainingDistance(); }, nullptr, false,
        "units along the path; 0 on arrival; null (infinite) without a path");
    c.property<Vec3>(
        "pathEndPosition", [](const NavAgent& a) { return a.pathEndPosition(); }, nullptr, false);
    c.property<std::vector<Vec3>>(
        "corners", [](const NavAgent& a) { return a.corners(); }, nullptr, false);
    c.property<Vec3>(
        "velocity", [](const NavAgent& a) { return a.velocity(); }, nullptr, false, "units/s");
    c.property<Vec3>(
        "nextPosition", [](const NavAgent& a) { return a.nextPosition(); }, nullptr, false);
    c.property<bool>(
        "isOnNavMesh", [](const NavAgent& a) { return a.isOnNavMesh(); }, nullptr, false);
    c.property<int>(
        "areaMask", [](const NavAgent& a) { return a.areaMask(); }, nullptr, false,
        "1 << area of the mesh under the agent; 0 off the mesh");
    c.op("ResetPath", &NavAgent::resetPath);
    c.validate([](const NavAgent& a) -> std::string {
        // isfinite refuses NaN and infinity before the sign is looked at. Zero is fine for speeds
        // and distances but not for a body size; baseOffset is checked apart because it may be
        // negative.
        auto bad = [](float v, bool zeroOk) { return !std::isfinite(v) || v < 0 || (!zeroOk && v == 0); };
        if (bad(a.speed, true)) return "speed: expected units/s of 0 or more, got " + number(a.speed);
        if (bad(a.acceleration, true))
            return "acceleration: expected units/s² of 0 or more, got " + number(a.acceleration);
        if (bad(a.angularSpeed, true))
            return "angularSpeed: expected degrees/s of 0 or more, got " + number(a.angularSpeed);
        if (bad(a.stoppingDistance, true))
            return "stoppingDistance: expected units of 0 or more, got " + number(a.stoppingDistance);
        if (bad(a.radius, false)) return "radius: expected units above 0, got " + number(a.radius);
        if (bad(a.height, false)) return "height: expected units above 0, got " + number(a.height);
        if (!std::isfinite(a.baseOffset)) return "baseOffset: expected a finite number of units";
        return {};
    });
}
ENG_REGISTER(NavAgent)

// --- game-facing operations ---

bool NavAgent::setDestination(const Vec3& target) {
    // True here means the goal was accepted, not that a way to it exists; if planning fails later,
    // the status becomes Invalid.
    if (!crowdAgent() || link_.active) {
        // Planned once the agent stands on the mesh (or has landed from its link).
        destination_ = target;
        pending_ = true;
        return true;
    }
    NavHit goal = snapGoal(target);
    // With no mesh near the target, the current path and destination stay as they were.
    if (!goal.found) return false;
    destination_ = goal.position;
    return plan(goal.position, goal.polygon);
}

// Needs an agent in the crowd, since it reads the crowd's target without a null check.
NavHit NavAgent::snapGoal(const Vec3& target) const {
    // A chased goal mostly stays over the polygon the path already ends in: the point straight
    // under it is then the nearest one, without a search.
    const dtCrowdAgent* a = crowdAgent();
    // rest_ has to be empty: with a link still ahead, targetRef is the last polygon before that
    // link, not the one the goal lies in.
    if (status_ == NavPathStatus::Complete && rest_.empty() && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float h = 0;
        // getPolyHeight fails when the point lies outside the polygon seen from above. The climb
        // limit then keeps a target on another floor over the same spot from snapping to this one.
        if (dtStatusSucceed(world_->mesh().query()->getPolyHeight(a->targetRef, &target.x, &h)) &&
            std::abs(h - target.y) <= world_->settings().maxClimb) {
            NavHit hit;
            hit.found = true;
            hit.position = Vec3(target.x, h, target.z);
            hit.distance = std::abs(h - target.y);
            hit.polygon = a->targetRef;
            return hit;
        }
    }
    return world_->samplePosition(target, world_->settings().snapDistance);
}

// Clears pending_ as well, because dropPath leaves it alone and a waiting goal would otherwise
// start the agent again.
void NavAgent::resetPath() {
    pending_ = false;
    dropPath(crowdAgent());
}

bool NavAgent::warp(const Vec3& position) {
    if (!isActiveAndEnabled() || !world_ || !world_->hasMesh()) return false;
    // The caller gives the place of the object's origin, so the base offset comes off before the
    // mesh is searched.
    NavHit hit = world_->samplePosition(position - kUp * baseOffset, world_->settings().snapDistance);
    if (!hit.found) return false;
    teleport(hit.position);
    return true;
}

bool NavAgent::hasPath() const {
    return (status_ == NavPathStatus::Complete || status_ == NavPathStatus::Partial) && !arrived_ &&
           crowdAgent();
}

float NavAgent::remainingDistance() const {
    // Tested first because hasPath is false after arrival too, which would turn the 0 into
    // infinity.
    if (arrived_ && crowdAgent()) return 0;
    if (!hasPath()) return kInfinity;
    refreshPathCache();
    return remaining_;
}

// Doesn't look at arrived_, so the end can still be read once the agent stands on it.
Vec3 NavAgent::pathEndPosition() const {
    return status_ == NavPathStatus::Complete || status_ == NavPathStatus::Partial ? pathEnd_ : nextPosition_;
}

// The reference points into the cache, which a later refresh rewrites; copy the list to keep it.
const std::vector<Vec3>& NavAgent::corners() const {
    static const std::vector<Vec3> none;
    if (!hasPath()) return none;
    refreshPathCache();
    return corners_;
}

// --- enabled and disabled ---

void NavAgent::onEnable() {
    world_ = scene().system<NavigationWorld>();
    // With updatePosition off, place searches from nextPosition_, so it has to start at the
    // object.
    nextPosition_ = object().position();
    if (world_) world_->attach(*this);
}

// A path being walked is given up here, but pending_ and destination_ are kept, so a goal that was
// still waiting gets planned after the next enable.
void NavAgent::onDisable() {
    if (world_) world_->detach(*this);
    leaveCrowd();
    status_ = NavPathStatus::None;
    arrived_ = false;
    velocity_ = Vec3(0);
    wrote_ = false;
    ++stamp_;
}

// --- the crowd ---

dtCrowdAgent* NavAgent::crowdAgent() const {
    return world_ ? world_->crowd().agent(handle_) : nullptr;
}

// Leaves status_ alone; callers decide what becomes of the path.
void NavAgent::leaveCrowd() {
    if (world_) world_->crowd().remove(handle_);
    handle_ = {};
    rest_.clear();
    link_.active = false;
}

void NavAgent::reportOffMesh(const Vec3& where) {
    // syncIn tries to place a lost agent again each frame, so without this flag the same error
    // would be logged each time. A successful teleport clears it.
    if (reportedOffMesh_) return;
    reportedOffMesh_ = true;
    std::string why = world_->hasMesh()
                          ? "no navigation mesh within " + number(world_->settings().snapDistance) +
                                " units of " + point(where)
                          : "the scene has no navigation mesh";
    log().error("NavAgent on \"" + object().path() + "\": " + why);
}

bool NavAgent::place() {
    if (!world_) return false;
    // An agent that doesn't move its object looks for the mesh at its own last position, since the
    // object may be elsewhere.
    const Vec3 from = (updatePosition ? object().position() : nextPosition_) - kUp * baseOffset;
    NavHit hit = world_->samplePosition(from, world_->settings().snapDistance);
    if (!hit.found) {
        reportOffMesh(from);
        areaMask_ = 0;
        return false;
    }
    teleport(hit.position);
    return crowdAgent() != nullptr;
}

void NavAgent::leaveMesh() {
    // Read before leaveCrowd, which clears the link and the handle that hasPath depends on.
    const bool walking = hasPath() || link_.active;
    leaveCrowd();
    // The path is cut; with autoRepath it is planned again once the agent stands somewhere.
    if (walking) {
        status_ = NavPathStatus::None;
        // A goal that was already waiting stays waiting even with autoRepath off.
        pending_ = pending_ || autoRepath;
    }
}

// Takes a point on the surface and joins the crowd afresh there, so corridor, corners and velocity
// from the old place don't carry over. A walking agent with autoRepath keeps its goal and plans
// again from the new spot.
void NavAgent::teleport(const Vec3& meshPoint) {
    leaveMesh();
    handle_ = world_->crowd().add(meshPoint, crowdParams());
    // Without a handle the agent counts as off the mesh, and syncIn tries again next frame.
    if (!handle_) return;
    reportedOffMesh_ = false;
    lift_ = 0;
    arrived_ = false;
    velocity_ = Vec3(0);
    nextPosition_ = meshPoint + kUp * baseOffset;
    const int area = world_->mesh().areaOf(crowdAgent()->corridor.getFirstPoly());
    areaMask_ = area >= 0 ? nav::areaMask(area) : 0;
    ++stamp_;
    if (updatePosition) {
        object().setPosition(nextPosition_);
        // Read back rather than copied, so that rounding in the object's transform isn't taken for
        // a push by the next syncIn.
        written_ = object().position();
        wrote_ = true;
    }
    // Comes last because planning needs the new handle and position.
    if (pending_) planPending();
}

// Call it with the agent in the crowd and off a link; otherwise setDestination would just put the
// goal back to waiting.
void NavAgent::planPending() {
    pending_ = false;
    if (!setDestination(destination_)) {
        dropPath(crowdAgent());
        // Set after dropPath, which resets the status to None. A failed snap leaves the status
        // untouched, so it has to be set here.
        status_ = NavPathStatus::Invalid;
    }
}

dtCrowdAgentParams NavAgent::crowdParams() const {
    dtCrowdAgentParams p{};
    // The fields may change after validation, so the limits are enforced again. A radius of 0
    // would also make steer divide by zero in its slow-down scale.
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = std::max(speed, 0.0f);
    // At the default radius of 0.5 an avoiding agent looks for others within 4 units.
    p.collisionQueryRange = obstacleAvoidance ? p.radius * 8 : kNoNeighbours;
    p.pathOptimizationRange = std::max(p.radius * 30, 1.0f);
    p.separationWeight = obstacleAvoidance ? 2.0f : 0.0f;
    // No topology optimisation: it re-plans the corridor's start with a short search that can bend a
    // straight path; our paths are planned whole.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS;
    // Separation alone is switched on here; syncIn adds the costlier velocity sampling when others
    // are near.
    if (obstacleAvoidance) p.updateFlags |= DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = NavCrowd::kFilterWalk;
    return p;
}

// --- planning ---

bool NavAgent::plan(const Vec3& goal, dtPolyRef goalPolygon) {
    dtCrowdAgent* a = crowdAgent();
    pending_ = false;
    // The goal is the one already planned, to within 0.00001 units. Asking for it again each frame
    // costs no search and doesn't undo an arrival.
    if (status_ == NavPathStatus::Complete && rest_.empty() && dtVdistSqr(&goal.x, &pathEnd_.x) < 1e-10f)
        return true;
    // Tried before the full search, so that chasing a slowly moving goal stays cheap.
    if (slideGoal(*a, goal)) return true;
    const NavMesh& mesh = world_->mesh();
    NavRoute route;
    if (!mesh.findRoute(a->corridor.getFirstPoly(), toVec(a->npos), goalPolygon, goal,
                        mesh.walkFilter(autoTraverseOffMeshLink), kMaxRoute, route)) {
        dropPath(a);
        status_ = NavPathStatus::Invalid;
        return false;
    }
    status_ = route.partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    // startLeg aims the last leg at pathEnd_, so the end has to be known before it runs.
    pathEnd_ = route.end;
    arrived_ = false;
    startLeg(*a, route.polygons, 0);
    return true;
}

// Moves the end of a finished plan along the surface instead of searching again. It needs a
// walking agent on its last leg and a goal at most kSlideReach from the old one. After some false
// returns the corridor's end has already moved, so the caller must then plan or drop the path.
bool NavAgent::slideGoal(dtCrowdAgent& a, const Vec3& goal) {
    if (status_ != NavPathStatus::Complete || !rest_.empty() || a.state != DT_CROWDAGENT_STATE_WALKING ||
        a.targetState != DT_CROWDAGENT_TARGET_VALID || dtVdist(a.targetPos, &goal.x) > kSlideReach)
        return false;
    const NavMesh& mesh = world_->mesh();
    if (!a.corridor.moveTargetPosition(&goal.x, mesh.query(), &mesh.walkFilter(false))) return false;
    const float* t = a.corridor.getTarget();
    // A wall in the way stops the slide short: plan afresh then.
    if (dtVdistSqr(t, &goal.x) > 1e-6f) return false;
    // The crowd keeps its own copy of the goal beside the corridor; both must name the same place.
    a.targetRef = a.corridor.getLastPoly();
    dtVcopy(a.targetPos, t);
    // distanceToEnd measures to this last corner, so leaving the old end in it would give steer
    // the wrong distance this frame.
    if (a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END))
        dtVcopy(&a.cornerVerts[(a.ncorners - 1) * 3], t);
    else if (a.ncorners == 0)
        // An agent that had arrived has no corners left, which steering reads as "at the end": give it
        // the way to the new end, or it would finish there in one step.
        a.ncorners = a.corridor.findCorners(a.cornerVerts, a.cornerFlags, a.cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, mesh.query(), &mesh.walkFilter(false));
    pathEnd_ = toVec(t);
    arrived_ = false;
    ++stamp_;
    return true;
}

// Gives the crowd the route from index from up to the next link and keeps the remainder. For
// polygons A, B, L, C with L a link, the corridor gets A, B and rest_ gets L, C; after the
// crossing stepLink calls this with from = 1, and the corridor gets C.
void NavAgent::startLeg(dtCrowdAgent& a, const std::vector<dtPolyRef>& route, size_t from) {
    const NavMesh& mesh = world_->mesh();
    size_t link = from;
    while (link < route.size() && !mesh.isLink(route[link]))
        ++link;
    if (link == from) return dropPath(&a); // a route never starts on a link; refuse one that does
    Vec3 target = pathEnd_, linkEnd;
    if (link < route.size() && !mesh.linkEnds(route[link - 1], route[link], target, linkEnd))
        link = route.size();
    a.corridor.setCorridor(&target.x, route.data() + from, int(link - from));
    rest_.assign(route.begin() + long(link), route.end());
    a.targetRef = route[link - 1];
    dtVcopy(a.targetPos, &target.x);
    // Marking the target valid by hand keeps the crowd from queueing a path search of its own over
    // the route just set.
    a.targetState = DT_CROWDAGENT_TARGET_VALID;
    a.targetReplan = false;
    a.targetReplanTime = 0;
    a.targetPathqRef = DT_PATHQ_INVALID;
    a.partial = false;
    // Makes the crowd gather the nearby walls again for the new corridor.
    a.boundary.reset();
    // steer reads the corners before the next crowd step could fill them, and would take an empty
    // list for the end of the path.
    a.ncorners = a.corridor.findCorners(a.cornerVerts, a.cornerFlags, a.cornerPolys,
                                        DT_CROWDAGENT_MAX_CORNERS, mesh.query(), &mesh.walkFilter(false));
    ++stamp_;
}

// Stops the agent on the spot, without braking. Takes null for an agent outside the crowd, whose
// status and remaining route are still cleared.
void NavAgent::dropPath(dtCrowdAgent* a) {
    status_ = NavPathStatus::None;
    arrived_ = false;
    rest_.clear();
    if (a) {
        world_->crowd().detour()->resetMoveTarget(world_->crowd().index(handle_));
        // The crowd doesn't refresh the corners of an agent without a target, so the old ones have
        // to go here.
        a->ncorners = 0;
        zeroVelocity(*a);
    }
    ++stamp_;
}

// --- moves made by others ---

void NavAgent::follow(const Vec3& groundPos) {
    dtCrowdAgent* a = crowdAgent();
    const NavMesh& mesh = world_->mesh();
    // Small pushes slide the agent along the surface; it keeps its path.
    Vec3 p(groundPos.x, a->npos[1], groundPos.z);
    if (dtVdist2D(a->npos, &p.x) <= kNudgeReach) {
        a->corridor.movePosition(&p.x, mesh.query(), &mesh.walkFilter(false));
        const float* r = a->corridor.getPos();
        NavHit there = mesh.nearest(p, world_->settings().maxClimb + 0.05f);
        // Within 1 cm from above. A point that is on the mesh but that the slide couldn't reach,
        // such as one behind a thin wall, falls through to the teleport below.
        const bool overMesh = there.found && dtVdist2DSqr(&there.position.x, &p.x) < 1e-4f;
        // Reached, or pushed against a wall or an edge: keep the place the surface allows.
        if (dtVdist2DSqr(r, &p.x) <= 1e-4f || !overMesh) {
            dtVcopy(a->npos, r);
            ++stamp_;
            return;
        }
    }
    // A teleport: the agent joins again at the new place.
    NavHit hit = mesh.nearest(groundPos, world_->settings().snapDistance);
    if (hit.found) return teleport(hit.position);
    leaveMesh();
    reportOffMesh(groundPos);
}

// --- each frame ---

void NavAgent::syncIn() {
    dtCrowdAgent* a = crowdAgent();
    if (a && a->state == DT_CROWDAGENT_STATE_INVALID) {
        // The crowd lost it (its polygon vanished): treat it as off the mesh and try again.
        leaveMesh();
        a = nullptr;
    }
    if (!a) {
        place();
        return;
    }
    // While crossing a link the agent follows its straight line, so moves by others are
    // overwritten by writeObject.
    if (updatePosition && wrote_ && !link_.active) {
        Vec3 now = object().position();
        // Compares x and z alone, with a tolerance of 0.0001 units.
        if (dtVdist2DSqr(&now.x, &written_.x) > 1e-8f) {
            follow(now - kUp * baseOffset);
            // follow may have joined the crowd anew or left it, so the old pointer can't be used.
            // A teleport also writes the object, hence the second reading of its position.
            if (!(a = crowdAgent())) return;
            now = object().position();
        }
        // Height someone else gave the object, which writeObject adds back. With the surface at 2,
        // a base offset of 0.5 and the object at 3, the lift is 0.5.
        lift_ = now.y - (a->npos[1] + baseOffset);
        if (std::abs(lift_) < 1e-4f) lift_ = 0;
    }
    // Rewritten each frame, so changed fields take effect without joining again and the limit set
    // by the last steer is undone.
    a->params = crowdParams();
    // Avoidance samples velocities coarsely; with nobody near (as of the last step) it would only
    // bend a straight walk, so it runs only when there are others around.
    if (obstacleAvoidance && a->nneis > 0) a->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
}

// Keeps the path and corners; the zero limit lasts until syncIn or steer sets the speed again.
void NavAgent::hold(dtCrowdAgent& a) {
    a.params.maxSpeed = 0;
    zeroVelocity(a);
}

// Adds up the crowd's few corners first. If they don't reach the end but already exceed enough,
// that sum is returned as a lower bound; otherwise the full path is measured through the cache.
float NavAgent::distanceToEnd(const dtCrowdAgent& a, float enough) const {
    if (a.ncorners > 0) {
        float sum = dtVdist(a.npos, a.cornerVerts);
        for (int i = 1; i < a.ncorners; ++i)
            sum += dtVdist(&a.cornerVerts[(i - 1) * 3], &a.cornerVerts[i * 3]);
        const bool end = a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END;
        if ((end && rest_.empty()) || sum > enough) return sum;
    }
    refreshPathCache();
    return remaining_;
}

void NavAgent::steer(float step) {
    dtCrowdAgent* a = crowdAgent();
    if (!a) return;
    a->params.maxSpeed = std::max(speed, 0.0f);
    if (link_.active) return stepLink(*a, step);
    if (a->state != DT_CROWDAGENT_STATE_WALKING) return;
    if (!hasPath()) {
        // An arrived agent still has a target in the crowd, which would go on steering to it.
        if (a->targetState != DT_CROWDAGENT_TARGET_NONE) hold(*a);
        return;
    }
    const float stop = std::max(stoppingDistance, 0.0f);
    const float acc = std::max(acceleration, 0.0f);
    const float v = dtVlen(a->vel);
    // The farthest the agent can get this step. From rest with acceleration 8 and a step of 0.02 s
    // it may reach 0.16 units/s, so 0.0032 units.
    const float reach = std::max(v, std::min(a->params.maxSpeed, v + acc * step)) * step;
    // Distance needed to stop from v: at 3.5 units/s and 8 units/s² about 0.77 units. Zero
    // acceleration gives 0 here instead of a division by zero.
    const float braking = acc > 0 ? v * v / (2 * acc) : 0;
    // The margin is wide enough that a lower bound from distanceToEnd can't set off arrival or
    // braking too early.
    const float d = distanceToEnd(*a, stop + reach + braking + 0.5f);
    const float gap = d - stop;
    if (rest_.empty() && d <= kArrived) {
        arrived_ = true;
        ++stamp_;
        return hold(*a);
    }
    // The path is kept and arrived_ stays false, so the agent walks on if the goal moves away.
    if (gap <= kArrived) return hold(*a); // standing at the stopping distance
    if (!rest_.empty()) {
        // How far to the link at the end of this leg (the crowd drops corners nearer than 1 cm).
        float leg = a->ncorners == 0 ? dtVdist(a->npos, a->corridor.getTarget()) : kInfinity;
        // Without the end flag the corners stop short of the link, so leg stays infinite and the
        // crossing waits.
        if (a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            leg = dtVdist(a->npos, a->cornerVerts);
            for (int i = 1; i < a->ncorners; ++i)
                leg += dtVdist(&a->cornerVerts[(i - 1) * 3], &a->cornerVerts[i * 3]);
        }
        // leg < gap stops the agent before the link when the stopping distance ends on this side
        // of it.
        if (leg <= reach + kArrived && leg < gap) {
            // At the link: cross it at walking speed.
            Vec3 from, to;
            if (world_->mesh().linkEnds(a->corridor.getLastPoly(), rest_[0], from, to)) {
                dtVcopy(a->npos, &from.x);
                // Seven units at speed 3.5 take 2 s. The lower limits keep the duration above zero
                // for a very short link and finite at speed 0.
                link_ = {true, from, to, 0, std::max(0.05f, glm::distance(from, to) / std::max(speed, 0.1f))};
                // The crowd doesn't steer agents in this state; stepLink moves this one until it
                // lands.
                a->state = DT_CROWDAGENT_STATE_OFFMESH;
                a->ncorners = 0;
                // The crowd won't refresh the neighbours during the crossing, and syncIn reads
                // their number.
                a->nneis = 0;
                zeroVelocity(*a);
                ++stamp_;
                return;
            }
        }
    }
    // Within reach this step, or so close that the crowd no longer steers (it drops corners nearer
    // than 1 cm): finish by hand.
    if (gap <= reach || a->ncorners == 0) return finishAt(*a, gap);
    float want = a->params.maxSpeed;
    // The highest speed from which steady braking still stops within the gap: with acceleration 8
    // and 0.25 units left, 2 units/s.
    if (autoBraking && acc > 0) want = std::min(want, std::sqrt(2 * acc * gap));
    // The crowd slows down by itself within two radii of the corridor's end; undo that so the braking
    // above decides.
    float scale = 1;
    if (a->ncorners > 0 && (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        const float slowRadius = a->params.radius * 2;
        // With radius 0.5 the crowd slows down within 1 unit. At 0.25 units it would scale the
        // speed by 0.25, so a wanted 2 becomes a limit of 8 and comes out as 2 again.
        scale = std::min(dtVdist2D(a->npos, &a->cornerVerts[(a->ncorners - 1) * 3]), slowRadius) / slowRadius;
    }
    // (Not while avoiding others: their velocity sampling would take the raised limit at its word.)
    const bool avoiding = a->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE;
    a->params.maxSpeed = avoiding ? want : want / std::max(scale, 0.05f);
}

// Moves the agent along its corners by the given distance. With segments of 2 and 3 units and 3 to
// go, the first uses up 2 and the agent ends a third of the way along the second. A distance past
// the end stops at the last corner.
void NavAgent::finishAt(dtCrowdAgent& a, float along) {
    refreshPathCache();
    Vec3 target = corners_.empty() ? toVec(a.npos) : corners_.back();
    for (size_t i = 1; i < corners_.size(); ++i) {
        const float seg = glm::distance(corners_[i - 1], corners_[i]);
        if (along <= seg) {
            target = corners_[i - 1] + (corners_[i] - corners_[i - 1]) * (seg > 0 ? along / seg : 0.0f);
            break;
        }
        along -= seg;
    }
    const NavMesh& mesh = world_->mesh();
    // Moving through the corridor keeps its first polygon in step with the agent's position.
    a.corridor.movePosition(&target.x, mesh.query(), &mesh.walkFilter(false));
    dtVcopy(a.npos, a.corridor.getPos());
    hold(a);
    // With a stopping distance the path stays open, and steer holds the agent at the gap.
    if (stoppingDistance <= kArrived && rest_.empty()) arrived_ = true;
    ++stamp_;
}

void NavAgent::stepLink(dtCrowdAgent& a, float step) {
    link_.t += step;
    const float u = std::min(1.0f, link_.t / link_.duration);
    const Vec3 p = link_.start + (link_.end - link_.start) * u;
    dtVcopy(a.npos, &p.x);
    const Vec3 vel = (link_.end - link_.start) / link_.duration;
    // Nothing else sets the velocity on a link; syncOut reads it for the reported value and for
    // the facing.
    dtVcopy(a.vel, &vel.x);
    ++stamp_;
    if (u < 1) return;
    // Landed: walk on along the rest of the route.
    link_.active = false;
    a.state = DT_CROWDAGENT_STATE_WALKING;
    zeroVelocity(a);
    // Moved out because startLeg refills rest_ while reading the route; passing rest_ itself would
    // overwrite its own source.
    std::vector<dtPolyRef> route = std::move(rest_);
    rest_.clear();
    if (route.size() < 2) {
        dropPath(&a);
        return;
    }
    // setCorridor changes the path and target but not the position, so the corridor is first put
    // on the landing polygon, route[1]; route[0] is the link.
    a.corridor.reset(route[1], &link_.end.x);
    startLeg(a, route, 1);
    // A goal given during the crossing had to wait for solid ground.
    if (pending_) planPending();
}

void NavAgent::syncOut(float dt) {
    dtCrowdAgent* a = crowdAgent();
    if (!a) {
        velocity_ = Vec3(0);
        areaMask_ = 0;
        return;
    }
    velocity_ = toVec(a->vel);
    nextPosition_ = toVec(a->npos) + kUp * baseOffset;
    const int area = world_->mesh().areaOf(link_.active ? rest_[0] : a->corridor.getFirstPoly());
    areaMask_ = area >= 0 ? nav::areaMask(area) : 0;
    ++stamp_;
    writeObject(*a, dt);
}

void NavAgent::writeObject(const dtCrowdAgent& a, float dt) {
    SceneObject& o = object();
    bool turn = false;
    Quat rotation = o.rotation();
    Vec3 flat(velocity_.x, 0, velocity_.z);
    // Below this speed the direction is mostly noise and would make a standing agent twitch.
    if (updateRotation && glm::length(flat) > kTurnSpeed) {
        const float want = glm::degrees(std::atan2(flat.x, flat.z));
        const Vec3 f = o.forward();
        // An object facing straight up or down has no heading, so it takes the wanted one at once.
        const float have = (f.x * f.x + f.z * f.z) > 1e-8f ? glm::degrees(std::atan2(f.x, f.z)) : want;
        // At 120 degrees/s and a frame of 0.02 s the turn is at most 2.4 degrees.
        const float most = std::max(angularSpeed, 0.0f) * dt;
        const float turnBy = std::clamp(headingDelta(want, have), -most, most);
        // Built from the heading alone, so pitch and roll are lost while the agent turns its
        // object.
        rotation = angleAxis(have + turnBy, kUp);
        turn = true;
    }
    if (updatePosition) {
        const Vec3 p = toVec(a.npos) + kUp * (baseOffset + lift_);
        if (turn)
            o.setPositionAndRotation(p, rotation);
        else
            o.setPosition(p);
        written_ = o.position();
        wrote_ = true;
    } else if (turn) {
        o.setRotation(rotation);
    }
}

void NavAgent::meshRebuilt() {
    // The old crowd is gone with every handle; join the new one and carry on if it was walking.
    const bool walking =
        (status_ == NavPathStatus::Complete || status_ == NavPathStatus::Partial) && !arrived_;
    handle_ = {};
    rest_.clear();
    link_.active = false;
    arrived_ = false;
    if (walking) {
        status_ = NavPathStatus::None;
        pending_ = pending_ || autoRepath;
    }
    // If there is no mesh to stand on yet, pending_ keeps the goal until a later syncIn succeeds.
    place();
}

// --- readings ---

void NavAgent::refreshPathCache() const {
    // Code that changes the position, the corridor, the link or rest_ has to raise stamp_, or old
    // corners are served from here.
    if (cacheStamp_ == stamp_) return;
    cacheStamp_ = stamp_;
    corners_.clear();
    remaining_ = 0;
    const dtCrowdAgent* a = crowdAgent();
    if (!a || (status_ != NavPathStatus::Complete && status_ != NavPathStatus::Partial)) return;
    const NavMesh& mesh = world_->mesh();
    if (link_.active) {
        corners_.push_back(toVec(a->npos));
        std::vector<Vec3> after;
        // rest_[0] is the link being crossed, so the way after landing starts at the second entry.
        if (rest_.size() > 1)
            mesh.corners(link_.end, pathEnd_, rest_.data() + 1, int(rest_.size() - 1), after);
        if (after.empty()) after.push_back(link_.end);
        corners_.insert(corners_.end(), after.begin(), after.end());
    } else {
        std::vector<dtPolyRef> polys(a->corridor.getPath(),
                                     a->corridor.getPath() + a->corridor.getPathCount());
        // Corridor and rest_ together are the whole route still ahead, links included.
        polys.insert(polys.end(), rest_.begin(), rest_.end());
        mesh.corners(toVec(a->npos), pathEnd_, polys.data(), int(polys.size()), corners_);
    }
    for (size_t i = 1; i < corners_.size(); ++i)
        remaining_ += glm::distance(corners_[i - 1], corners_[i]);
}

} // namespace eng
