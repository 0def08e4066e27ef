/*
 * Collects raw events in a queue and applies them in arrival order when beginFrame() runs, so an
 * event queued in the middle of a frame shows in the next one.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

bool Input::buttonDown(const std::string& name) const {
    return std::find(buttons_.begin(), buttons_.end(), name) != buttons_.end();
}

void Input::queuePointer(PointerEvent e, Vec2 position) {
    if (onPointerQueued) onPointerQueued(e, position);
    queue_.push_back({false, e, position, {}});
}

void Input::queueButton(const std::string& name) {
    if (onButtonQueued) onButtonQueued(name);
    queue_.push_back({true, PointerEvent::Move, {}, name});
}

void Input::beginFrame() {
    // held_ and pressedSinceStep_ are left alone: the first lasts until a release, the second
    // until a physics step is done.
    pressed_ = released_ = false;
    buttons_.clear();
    for (auto& q : queue_) {
        if (q.isButton) {
            buttons_.push_back(q.button);
            continue;
        }
        position_ = q.position;
        switch (q.event) {
        case PointerEvent::Press:
            // A second press while held is ignored, so pressPosition_ keeps the first; the release
            // below likewise needs a held pointer.
            if (!held_) {
                pressed_ = true;
                held_ = true;
                pressedSinceStep_ = true;
                pressPosition_ = q.position;
            }
            break;
        case PointerEvent::Release:
            if (held_) {
                released_ = true;
                held_ = false;
                releasePosition_ = q.position;
            }
            break;
        case PointerEvent::Move:
            break;
        }
    }
    queue_.clear();
}

} // namespace eng
