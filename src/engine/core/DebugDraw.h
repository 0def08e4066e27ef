#pragma once
// Debug drawing: lines and rays kept for a while and shown only in the development view.

#include "engine/core/Math.h"

#include <vector>

namespace eng {

struct DebugLine {
    Vec3 from, to;
    Color color;
    double until; // game time when it disappears
};

class DebugDraw {
public:
    void line(const Vec3& from, const Vec3& to, Color color, float seconds, double now);
    void ray(const Vec3& origin, const Vec3& dir, Color color, float seconds, double now) {
        line(origin, origin + dir, color, seconds, now);
    }
    // Drops the lines whose time is over.
    void expire(double now);
    const std::vector<DebugLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<DebugLine> lines_;
};

namespace colors {
constexpr Color cyan{0, 1, 1, 1};
constexpr Color red{1, 0, 0, 1};
constexpr Color green{0, 1, 0, 1};
constexpr Color yellow{1, 0.92f, 0.016f, 1};
constexpr Color white{1, 1, 1, 1};
} // namespace colors

} // namespace eng
