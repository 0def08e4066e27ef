#pragma once
// Per-type link to the registry entry, filled when a class registers itself.

namespace eng {
struct ClassInfo;
template <class T> struct ClassTable { static inline const ClassInfo* info = nullptr; };
} // namespace eng
