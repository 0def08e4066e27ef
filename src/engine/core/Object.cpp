/*
 * Gives each object a slot in one shared table when it is constructed and frees the slot when it
 * is destroyed. Freed slots are reused, the latest first. The generation stored with the slot
 * tells its successive occupants apart, and lookup checks it.
 */
#include "engine/core/Object.h"

namespace eng {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
SlotTable& table() {
    static SlotTable t;
    return t;
}
} // namespace

Object::Object() {
    SlotTable& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
    ++t.live;
}

Object::~Object() {
    SlotTable& t = table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    // Once slot 5 at generation 1 is freed, an old handle (5, 1) no longer matches generation 2.
    ++s.generation;
    // Skips 0 when the counter wraps, so no object has generation 0.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(slot_);
    --t.live;
}

Object* Object::lookup(uint32_t index, uint32_t generation) {
    SlotTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

size_t Object::liveCount() {
    return table().live;
}

} // namespace eng
