#pragma once
// Immediate-mode debug controls for behaviours' onDebugOverlay moments, drawn by the debug overlay
// (F1 in the window). Outside a drawn overlay — headless runs, tests — they draw nothing and report
// no press, so behaviours may call them freely.
// Positions are window pixels from the top-left, as immediate-mode GUIs count them.

#include "engine/core/Math.h"

#include <string>

namespace eng::debuggui {

// True while the overlay is drawing the behaviours' debug moments.
bool active();
// A button; true on the frame it is clicked.
bool button(const std::string& label, Vec2 topLeft, Vec2 size);
// A line of text.
void label(const std::string& text, Vec2 topLeft);

// Used by the overlay around the behaviours' moments.
void beginBehaviourPass();
void endBehaviourPass();

} // namespace eng::debuggui
