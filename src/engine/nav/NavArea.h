#pragma once
// Navigation areas: every polygon of the navigation mesh carries one area number; queries and agents
// select areas with a mask of one bit per area (mask = 1 << area).

#include <cstdint>

namespace eng::nav {

// The area numbers the game paints (any number 0..kMaxArea may be used).
constexpr int kGroundArea = 0;
constexpr int kSnowArea = 3;
constexpr int kWaterArea = 5;
constexpr int kMudArea = 6;

// Highest area number; the mask bit above it marks links (off-mesh connections).
constexpr int kMaxArea = 14;
constexpr uint16_t kLinkFlag = 1u << 15;

// Mask that selects every area.
constexpr int kAllAreas = -1;

constexpr int areaMask(int area) {
    return 1 << area;
}
constexpr bool validArea(int area) {
    return area >= 0 && area <= kMaxArea;
}

// Recast reserves 0 for "not walkable"; our area a is stored as a + 1 while the mesh is built.
constexpr unsigned char recastArea(int area) {
    return static_cast<unsigned char>(area + 1);
}

} // namespace eng::nav
