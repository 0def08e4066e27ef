#pragma once
// Input as behaviours see it: the primary pointer (mouse or first finger) and the virtual button
// "Cancel" (Escape, the back key). Positions are pixels with the origin at the bottom-left.
//
// Back ends (the window, the headless input script) queue raw events; beginFrame() turns them into
// this frame's state, so a press and a release within one frame are both reported, once each.

#include "engine/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class PointerEvent { Press, Move, Release };

class Input {
public:
    // --- what behaviours read ---
    bool pointerPressed() const { return pressed_; }   // went down this frame
    bool pointerReleased() const { return released_; } // went up this frame
    bool pointerHeld() const { return held_; }
    // What a physics step sees: held, or pressed since the last step. A tap that begins and ends
    // between two steps still counts once at the next step; a held pointer reads as held.
    bool pointerHeldAtStep() const { return held_ || pressedSinceStep_; }
    Vec2 pointerPosition() const { return position_; }
    // The pointer position at the moment of this frame's press (or release), for dispatch.
    Vec2 pressPosition() const { return pressPosition_; }
    Vec2 releasePosition() const { return releasePosition_; }
    bool buttonDown(const std::string& name) const;

    // --- what back ends feed ---
    void queuePointer(PointerEvent e, Vec2 position);
    void queueButton(const std::string& name);
    // Frame phase 2: applies the queued events.
    void beginFrame();
    // After each physics step: a press already seen by a step no longer counts as held.
    void physicsStepDone() { pressedSinceStep_ = false; }

    // Screen size in pixels (the window or the headless frame).
    Vec2 screenSize{1280, 720};

    // Sees every event as it is queued (the input recorder), before the frame that applies it.
    std::function<void(PointerEvent, Vec2)> onPointerQueued;
    std::function<void(const std::string&)> onButtonQueued;

    // Projects a world point to screen pixels through the main camera; the presentation layer sets it.
    std::function<std::optional<Vec2>(const Vec3&)> worldToScreen;

private:
    struct Queued {
        bool isButton;
        PointerEvent event;
        Vec2 position;
        std::string button;
    };
    std::vector<Queued> queue_;
    std::vector<std::string> buttons_;
    bool pressed_ = false, released_ = false, held_ = false, pressedSinceStep_ = false;
    Vec2 position_{0}, pressPosition_{0}, releasePosition_{0};
};

} // namespace eng
