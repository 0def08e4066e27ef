#pragma once
// Which engine moments a behaviour class defines. The scene schedules a behaviour for a moment only
// when its class overrides it, so an empty moment costs nothing per frame.

#include <cstdint>

namespace eng {

enum Moment : uint32_t {
    kFrameStep = 1u << 0,
    kLateStep = 1u << 1,
    kPhysicsStep = 1u << 2,
    kTriggerEnter = 1u << 3,
    kTriggerStay = 1u << 4,
    kTriggerExit = 1u << 5,
    kContactBegin = 1u << 6,
    kContactStay = 1u << 7,
    kDebugOverlay = 1u << 8,
};

} // namespace eng
