/*
 * Owns one dtCrowd and maps handles to its agent indices through a slot table. A handle resolves
 * while its generation matches the slot's, so removing an agent or resetting the crowd makes old
 * handles read as empty. When the crowd is full, add doubles it: the agents are saved, a new
 * dtCrowd is created, and they are put back under the same slots, so handles survive but
 * dtCrowdAgent pointers and crowd indices do not. While the mesh is empty there is no crowd, and
 * add returns an empty handle.
 */
#include "engine/nav/NavCrowd.h"

#include "engine/nav/NavArea.h"
#include "engine/nav/NavMesh.h"

#include <DetourCommon.h>

#include <algorithm>

namespace eng {

namespace {

constexpr int kFirstCapacity = 64;
// Sizes the crowd's neighbour grid and how far it looks to re-place a lost agent; larger agents still
// work, they just search a little wider.
constexpr float kCrowdAgentRadius = 1.0f;

// What survives moving an agent to a new crowd.
struct SavedAgent {
    // The slot, not the crowd index, identifies the agent across the move, because the new crowd
    // hands out its own indices.
    uint32_t slot;
    dtCrowdAgentParams params;
    float npos[3], vel[3], dvel[3], nvel[3];
    float desiredSpeed;
    unsigned char targetState;
    dtPolyRef targetRef;
    float targetPos[3];
    float corridorTarget[3];
    // A deep copy: the corridor's own buffer is freed together with the old crowd.
    std::vector<dtPolyRef> path;
    bool partial;
};

SavedAgent save(uint32_t slot, const dtCrowdAgent& a) {
    SavedAgent s{};
    s.slot = slot;
    s.params = a.params;
    dtVcopy(s.npos, a.npos);
    dtVcopy(s.vel, a.vel);
    dtVcopy(s.dvel, a.dvel);
    dtVcopy(s.nvel, a.nvel);
    s.desiredSpeed = a.desiredSpeed;
    s.targetState = a.targetState;
    s.targetRef = a.targetRef;
    dtVcopy(s.targetPos, a.targetPos);
    dtVcopy(s.corridorTarget, a.corridor.getTarget());
    s.path.assign(a.corridor.getPath(), a.corridor.getPath() + a.corridor.getPathCount());
    s.partial = a.partial;
    return s;
}

// Expects an agent just added at the saved position. Velocities come first, so that even an agent
// without a target keeps its motion instead of starting from rest.
void restore(dtCrowd& crowd, int index, const SavedAgent& s) {
    dtCrowdAgent* a = crowd.getEditableAgent(index);
    dtVcopy(a->vel, s.vel);
    dtVcopy(a->dvel, s.dvel);
    dtVcopy(a->nvel, s.nvel);
    a->desiredSpeed = s.desiredSpeed;
    if (s.targetState == DT_CROWDAGENT_TARGET_NONE || s.targetState == DT_CROWDAGENT_TARGET_FAILED) return;
    // The old corridor can be reused as it is only if it begins at the polygon the new crowd
    // placed the agent on. In other cases the target is requested again, since a search under way
    // in the old crowd's path queue is lost with that crowd.
    if (s.targetState == DT_CROWDAGENT_TARGET_VALID && !s.path.empty() &&
        s.path.front() == a->corridor.getFirstPoly()) {
        a->corridor.setCorridor(s.corridorTarget, s.path.data(), int(s.path.size()));
        a->targetState = DT_CROWDAGENT_TARGET_VALID;
        a->targetRef = s.targetRef;
        dtVcopy(a->targetPos, s.targetPos);
        a->partial = s.partial;
    } else {
        crowd.requestMoveTarget(index, s.targetRef, s.targetPos);
    }
}

} // namespace

NavCrowd::NavCrowd(NavMesh& mesh) : mesh_(mesh) {
    // Reserves slot 0, which stands for the empty handle.
    slots_.resize(1);
    create(kFirstCapacity);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

// Replaces whatever crowd there was, so agents to be kept must be saved before the call. The
// capacity is recorded even when the mesh is empty, which lets a later reset start from it.
void NavCrowd::create(int capacity) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = capacity;
    if (mesh_.empty()) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_->init(capacity, kCrowdAgentRadius, mesh_.detour())) {
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    // Few velocity samples: herds are many and slow; this keeps avoidance cheap.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    crowd_->getEditableFilter(kFilterWalk)->setIncludeFlags(0xFFFF);
    // Exclusion wins over inclusion in a Detour filter, so a polygon with the link bit is refused
    // although the include mask covers all 16 bits.
    crowd_->getEditableFilter(kFilterWalk)->setExcludeFlags(nav::kLinkFlag);
}

void NavCrowd::growTo(int capacity) {
    std::vector<SavedAgent> saved;
    for (uint32_t s = 1; s < slots_.size(); ++s)
        if (slots_[s].index >= 0) saved.push_back(save(s, *crowd_->getAgent(slots_[s].index)));
    // Frees the crowd the agents were read from; from here on only the saved copies may be used.
    create(capacity);
    for (auto& s : saved) {
        int index = crowd_ ? crowd_->addAgent(s.npos, &s.params) : -1;
        slots_[s.slot].index = index;
        if (index >= 0) {
            restore(*crowd_, index, s);
        } else { // cannot happen with a larger crowd; keep the books straight anyway
            ++slots_[s.slot].generation;
            freeSlots_.push_back(s.slot);
            --live_;
        }
    }
}

NavCrowd::Handle NavCrowd::add(const Vec3& position, const dtCrowdAgentParams& params) {
    if (!crowd_) return {};
    // Checked before addAgent, which fails on a full crowd: with 64 agents in a crowd of 64, it
    // first grows to 128.
    if (live_ >= size_t(capacity_)) growTo(capacity_ * 2);
    const int index = crowd_->addAgent(&position.x, &params);
    if (index < 0) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].index = index;
    ++live_;
    return {slot, slots_[slot].generation};
}

void NavCrowd::remove(Handle h) {
    // Makes removal of an empty, stale or already removed handle do nothing, so a slot cannot
    // enter the free list twice.
    if (!agent(h)) return;
    Slot& s = slots_[h.slot];
    crowd_->removeAgent(s.index);
    s.index = -1;
    // Outdates existing handles before the slot is reused: after {3, 1} is removed, the next agent
    // in slot 3 gets {3, 2}, and {3, 1} no longer resolves.
    ++s.generation;
    freeSlots_.push_back(h.slot);
    --live_;
}

dtCrowdAgent* NavCrowd::agent(Handle h) const {
    if (!h || h.slot >= slots_.size() || !crowd_) return nullptr;
    const Slot& s = slots_[h.slot];
    if (s.generation != h.generation || s.index < 0) return nullptr;
    return crowd_->getEditableAgent(s.index);
}

void NavCrowd::update(float dt) {
    if (crowd_ && live_ > 0 && dt > 0) crowd_->update(dt, nullptr);
}

void NavCrowd::reset() {
    for (uint32_t s = 1; s < slots_.size(); ++s)
        if (slots_[s].index >= 0) {
            slots_[s].index = -1;
            // Unlike growth, a reset drops the agents, so the generation must change for their
            // handles to read as empty.
            ++slots_[s].generation;
            freeSlots_.push_back(s);
        }
    live_ = 0;
    create(std::max(kFirstCapacity, capacity_));
}

} // namespace eng
