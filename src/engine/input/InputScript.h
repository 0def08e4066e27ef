#pragma once
// The headless input script: a JSON array of pointer events in time order (format: docs/headless.md).
//   {"t": 1.5, "event": "press" | "move" | "release", "screen": [x, y]}   pixels, origin bottom-left
//   {"t": 1.5, "event": "press", "world": [x, y, z]}   projected through the main camera at that time
//   {"t": 3.0, "event": "cancel"}                      presses the virtual button "Cancel" for a frame

#include "engine/core/Codec.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace eng {

class Input;

struct ScriptedEvent {
    double t = 0;
    enum Kind { Press, Move, Release, Cancel } kind = Press;
    bool world = false;
    Vec3 point{0}; // screen (x, y) or world (x, y, z)
};

class InputScript {
public:
    // "" or a clear error naming the entry.
    std::string load(const Json& j, const std::string& source);
    std::string loadFile(const std::string& file);
    // Queues every event whose time has come (t <= gameTime); returns an error for a world point
    // that cannot be projected.
    std::string feed(Input& input, double gameTime);
    bool finished() const { return next_ >= events_.size(); }
    const std::vector<ScriptedEvent>& events() const { return events_; }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

} // namespace eng
