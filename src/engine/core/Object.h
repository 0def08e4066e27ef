#pragma once
// Identity of engine objects and the handles that refer to them.
//
// Every scene object and behaviour takes a slot in one process-wide table. A `Ref<T>` holds the slot
// index and its generation; once the target is destroyed the slot's generation moves on and every
// handle to it reads as empty. Index 0 is never used, so a default handle is empty.

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slotIndex() const { return slot_; }
    uint32_t slotGeneration() const { return generation_; }

    // Looks an object up by slot; nullptr when the generation no longer matches.
    static Object* lookup(uint32_t index, uint32_t generation);
    // Number of live objects (for tests and the memory benchmark).
    static size_t liveCount();

private:
    uint32_t slot_;
    uint32_t generation_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            index_ = p->slotIndex();
            generation_ = p->slotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    // The target, or nullptr once it no longer exists.
    T* get() const {
        if (!index_) return nullptr;
        return static_cast<T*>(Object::lookup(index_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { index_ = generation_ = 0; }
    // True when the handle was set at all (even if its target is gone now).
    bool wasSet() const { return index_ != 0; }
    uint64_t key() const { return (uint64_t(generation_) << 32) | index_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace eng

template <class T> struct std::hash<eng::Ref<T>> {
    size_t operator()(const eng::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.key()); }
};
