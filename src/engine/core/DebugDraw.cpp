/*
 * Stores each line with an absolute end time.
 */
#include "engine/core/DebugDraw.h"

#include <algorithm>

namespace eng {

void DebugDraw::line(const Vec3& from, const Vec3& to, Color color, float seconds, double now) {
    lines_.push_back({from, to, color, now + seconds});
}

void DebugDraw::expire(double now) {
    // The strict comparison keeps a line that ends exactly at `now`.
    lines_.erase(
        std::remove_if(lines_.begin(), lines_.end(), [now](const DebugLine& l) { return l.until < now; }),
        lines_.end());
}

} // namespace eng
