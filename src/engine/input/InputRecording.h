#pragma once
// A recorded session: the scene, the seed, the screen size, every frame's length and every pointer
// and button event with the frame it came before. Played back headless it repeats the session
// exactly (format: docs/headless.md, "Record and replay").
//
//   {"recording": 1, "scene": "menu", "seed": 1, "screen": [1280, 720],
//    "fps": 60, "frames": 5400,                  every frame 1/fps long, or
//    "frames": [0.0166, 0.0171, ...],            each frame's own length (a window's frames vary)
//    "events": [{"frame": 12, "event": "press", "screen": [640, 360]},
//               {"frame": 14, "event": "release", "screen": [640, 360]},
//               {"frame": 90, "event": "button", "button": "Cancel"},
//               {"frame": 95, "event": "resize", "screen": [1024, 768]}]}

#include "engine/core/Codec.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace eng {

class Engine;

struct InputRecording {
    struct Event {
        long frame = 0;
        enum Kind { Press, Move, Release, Button, Resize } kind = Press;
        Vec2 position{0}; // pixels, origin bottom-left; the new size for Resize
        std::string button;
    };
    std::string scene;
    unsigned long long seed = 1;
    Vec2 screen{0};
    std::vector<float> frameTimes;
    std::vector<Event> events;

    Json toJson() const;
    // "" or a clear error naming the entry.
    std::string fromJson(const Json& j, const std::string& source);
    std::string save(const std::string& file) const;
    // Whether `j` is a recording rather than an input script.
    static bool isRecording(const Json& j) { return j.is_object() && j.contains("recording"); }
    // Game seconds the recording lasts.
    double seconds() const;
};

// Records what the engine's input receives while it lives. Call frame(dt) just before each
// engine.frame(dt).
class InputRecorder {
public:
    InputRecorder(Engine& engine, std::string scene, unsigned long long seed);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    void frame(float dt);
    const InputRecording& recording() const { return rec_; }

private:
    Engine& engine_;
    InputRecording rec_;
    Vec2 lastScreen_{0};
};

// Plays a recording back: before frame i, the screen size and the events of frame i.
class InputReplay {
public:
    explicit InputReplay(const InputRecording& r) : rec_(r) {}
    bool finished() const { return frame_ >= long(rec_.frameTimes.size()); }
    // Queues frame i's events and returns its length.
    float next(Engine& engine);

private:
    const InputRecording& rec_;
    long frame_ = 0;
    size_t nextEvent_ = 0;
    Vec2 screen_{0};
};

} // namespace eng
