#pragma once
// A list of registered items that each know their place in it (`SlotOf(item)` holds 1 + the index, 0
// when not listed; a function, so the item's class may be incomplete where the list is declared), so leaving
// is constant time: a leaver leaves a hole (a flock's thousands leave together when a scene unloads, and a
// pass may be running over the list), and the holes are dropped by `compact()` after the pass, keeping the
// order items joined in.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

template <class T, size_t& (*SlotOf)(T&)> class SlotList {
public:
    void add(T& t) {
        if (SlotOf(t)) return;
        items_.push_back(&t);
        SlotOf(t) = items_.size();
    }
    void remove(T& t) {
        size_t& slot = SlotOf(t);
        if (!slot) return;
        items_[slot - 1] = nullptr;
        slot = 0;
        ++holes_;
    }
    // The item at index i, or nullptr where one left.
    T* operator[](size_t i) const { return items_[i]; }
    size_t size() const { return items_.size(); }
    bool anyListed() const { return items_.size() > holes_; }
    void compact() {
        if (!holes_) return;
        std::erase(items_, nullptr);
        for (size_t i = 0; i < items_.size(); ++i)
            SlotOf(*items_[i]) = i + 1;
        holes_ = 0;
    }

private:
    std::vector<T*> items_;
    size_t holes_ = 0;
};

} // namespace eng
