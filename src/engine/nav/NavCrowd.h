#pragma once
// The DetourCrowd of one scene behind stable handles. The crowd keeps agents in slots whose index can
// change (when it grows, or when the mesh is rebuilt); callers hold a Handle, which stays valid until
// they remove the agent, and reads as empty afterwards.

#include "engine/core/Math.h"

#include <DetourCrowd.h>

#include <cstdint>
#include <vector>

namespace eng {

class NavMesh;

class NavCrowd {
public:
    struct Handle {
        uint32_t slot = 0; // 0 is never used: a default handle is empty
        uint32_t generation = 0;
        explicit operator bool() const { return slot != 0; }
        bool operator==(const Handle&) const = default;
    };

    explicit NavCrowd(NavMesh& mesh);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Adds an agent standing at `position` (a point of the mesh). Empty handle when the mesh is empty.
    // The crowd grows as needed, so adding never fails for lack of room.
    Handle add(const Vec3& position, const dtCrowdAgentParams& params);
    void remove(Handle h);
    // The agent, or nullptr for an empty or removed handle.
    dtCrowdAgent* agent(Handle h) const;
    // The agent's index in the crowd (for dtCrowd calls), -1 for an empty handle. Changes as the crowd grows.
    int index(Handle h) const { return agent(h) ? slots_[h.slot].index : -1; }
    size_t size() const { return live_; }

    // Advances every agent by `dt` seconds (the caller clamps it).
    void update(float dt);

    // After the mesh was rebuilt: a fresh crowd on it; every handle reads as empty afterwards.
    void reset();

    dtCrowd* detour() const { return crowd_; }

    // The crowd's filter (params.queryFilterType): every area, never links. The crowd's own link
    // crossing misbehaves when agents come and go, so agents cross links themselves.
    static constexpr unsigned char kFilterWalk = 0;

private:
    struct Slot {
        int index = -1; // in the crowd; -1 when free
        uint32_t generation = 1;
    };
    void create(int capacity);
    void growTo(int capacity);

    NavMesh& mesh_;
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    std::vector<Slot> slots_; // slots_[0] stays unused
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
};

} // namespace eng
