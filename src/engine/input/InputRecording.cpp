/*
 * Stores a play session as frame lengths plus input events stamped with a frame index, and plays
 * it back. InputRecorder gathers events through Input's queue hooks, and its frame() call closes
 * each frame with its length. toJson and save write the result, and fromJson checks and rebuilds
 * it. InputReplay then queues the events of one frame at a time and returns that frame's length,
 * so the same input meets the same frames.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/Engine.h"

#include <cmath>
#include <fstream>

namespace eng {

namespace {

// These names are the file format: toJson writes them and fromJson compares against them, so
// changing one makes existing recordings unreadable.
const char* kindName(InputRecording::Event::Kind k) {
    switch (k) {
    case InputRecording::Event::Press:
        return "press";
    case InputRecording::Event::Move:
        return "move";
    case InputRecording::Event::Release:
        return "release";
    case InputRecording::Event::Button:
        return "button";
    case InputRecording::Event::Resize:
        return "resize";
    }
    return "";
}

Json point(Vec2 p) {
    return Json::array({p.x, p.y});
}

bool readPoint(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

} // namespace

Json InputRecording::toJson() const {
    Json j = {{"recording", 1}, {"scene", scene}, {"seed", seed}, {"screen", point(screen)}};
    // Frames of one length (a headless run) are written as a rate and a count.
    bool even = !frameTimes.empty();
    // Exact comparison is intended: one differing length makes the whole list be written out, so
    // no frame is rounded to its neighbours.
    for (float t : frameTimes)
        even = even && t == frameTimes.front();
    if (even) {
        // Three frames of 0.02 s become fps of about 50 and frames 3. The division is done in
        // double so that fromJson's float(1.0 / fps) gives the same float back.
        j["fps"] = 1.0 / double(frameTimes.front());
        j["frames"] = frameTimes.size();
    } else {
        j["frames"] = frameTimes;
    }
    Json ev = Json::array();
    for (const Event& e : events) {
        Json x = {{"frame", e.frame}, {"event", kindName(e.kind)}};
        if (e.kind == Event::Button)
            x["button"] = e.button;
        else
            x["screen"] = point(e.position);
        ev.push_back(std::move(x));
    }
    j["events"] = std::move(ev);
    return j;
}

// Returns an empty string on success, else a message that starts with source. The object is
// cleared first and filled as the checks pass, so after an error it holds part of a recording and
// must not be replayed.
std::string InputRecording::fromJson(const Json& j, const std::string& source) {
    *this = {};
    if (!isRecording(j)) return source + ": expected a recording (an object with \"recording\": 1)";
    if (!j.contains("scene") || !j["scene"].is_string() || j["scene"].get<std::string>().empty())
        return source + ": \"scene\": expected the name of the recorded scene";
    scene = j["scene"].get<std::string>();
    if (!j.contains("seed") || !j["seed"].is_number_unsigned())
        return source + ": \"seed\": expected a whole number of 0 or more";
    seed = j["seed"].get<unsigned long long>();
    if (!j.contains("screen") || !readPoint(j["screen"], screen) || screen.x <= 0 || screen.y <= 0)
        return source + ": \"screen\": expected [width, height] in pixels";
    // A missing key becomes a null value, which is neither a number nor an array and so ends in
    // the last error branch.
    const Json& frames = j.contains("frames") ? j["frames"] : Json();
    if (frames.is_number_unsigned()) {
        double fps = j.contains("fps") && j["fps"].is_number() ? j["fps"].get<double>() : 0;
        // A missing or non-numeric fps was turned into 0 above, so this one test rejects it
        // together with values out of range.
        if (!(fps > 0 && fps <= 10000)) return source + ": \"fps\": expected frames per second in (0, 10000]";
        frameTimes.assign(frames.get<size_t>(), float(1.0 / fps));
    } else if (frames.is_array()) {
        for (const Json& t : frames) {
            if (!t.is_number() || t.get<double>() < 0 || !std::isfinite(t.get<double>()))
                return source + ": \"frames\": expected frame lengths in seconds (0 or more)";
            frameTimes.push_back(t.get<float>());
        }
    } else {
        return source + ": \"frames\": expected a count (with \"fps\") or a list of frame lengths";
    }
    if (!j.contains("events") || !j["events"].is_array()) return source + ": \"events\": expected an array";
    long last = 0;
    for (size_t i = 0; i < j["events"].size(); ++i) {
        const Json& e = j["events"][i];
        const std::string at = source + ": event " + std::to_string(i) + ": ";
        if (!e.is_object()) return at + "expected an object";
        if (!e.contains("frame") || !e["frame"].is_number_unsigned())
            return at + "\"frame\": expected a frame number";
        Event ev;
        ev.frame = e["frame"].get<long>();
        // Equal frames are fine, a step back is not: InputReplay::next walks the list once and
        // stops at the first event that is not for its frame, so one out of order would block
        // itself and all that follow.
        if (ev.frame < last) return at + "\"frame\": events must be in frame order";
        // With 3 frame lengths the valid frames are 0 to 2.
        if (ev.frame >= long(frameTimes.size())) return at + "\"frame\": past the last recorded frame";
        last = ev.frame;
        // A missing or non-string event becomes an empty name, which matches no kind below and
        // gives the same error as an unknown one.
        const std::string kind =
            e.contains("event") && e["event"].is_string() ? e["event"].get<std::string>() : "";
        bool found = false;
        for (auto k : {Event::Press, Event::Move, Event::Release, Event::Button, Event::Resize})
            if (kind == kindName(k)) ev.kind = k, found = true;
        if (!found)
            return at + "\"event\": expected \"press\", \"move\", \"release\", \"button\" or \"resize\"";
        if (ev.kind == Event::Button) {
            if (!e.contains("button") || !e["button"].is_string())
                return at + "\"button\": expected a button name";
            ev.button = e["button"].get<std::string>();
        } else if (!e.contains("screen") || !readPoint(e["screen"], ev.position)) {
            return at + "\"screen\": expected [x, y] in pixels";
        }
        events.push_back(ev);
    }
    return {};
}

std::string InputRecording::save(const std::string& file) const {
    std::ofstream out(file);
    if (!out) return "cannot write the recording " + file;
    out << toJson().dump() << "\n";
    return out ? "" : "cannot write the recording " + file;
}

double InputRecording::seconds() const {
    // Summed in double, since adding many short lengths to a large float total would lose
    // precision.
    double s = 0;
    for (float t : frameTimes)
        s += t;
    return s;
}

// The hooks capture this, so the recorder must stay at its address while it lives, and the engine
// must outlive it. Setting them replaces hooks that were there before.
InputRecorder::InputRecorder(Engine& engine, std::string scene, unsigned long long seed) : engine_(engine) {
    rec_.scene = std::move(scene);
    rec_.seed = seed;
    rec_.screen = lastScreen_ = engine.input().screenSize;
    // The number of closed frames is the index of the frame now being gathered: after two calls of
    // frame(), new events get 2, and the third call adds the length at index 2.
    auto now = [this] { return long(rec_.frameTimes.size()); };
    engine.input().onPointerQueued = [this, now](PointerEvent e, Vec2 p) {
        auto kind = e == PointerEvent::Press  ? InputRecording::Event::Press
                    : e == PointerEvent::Move ? InputRecording::Event::Move
                                              : InputRecording::Event::Release;
        rec_.events.push_back({now(), kind, p, {}});
    };
    engine.input().onButtonQueued = [this, now](const std::string& b) {
        rec_.events.push_back({now(), InputRecording::Event::Button, {}, b});
    };
}

// The hooks must go with the recorder, or the next queued event would call into a destroyed
// object.
InputRecorder::~InputRecorder() {
    engine_.input().onPointerQueued = nullptr;
    engine_.input().onButtonQueued = nullptr;
}

void InputRecorder::frame(float dt) {
    Vec2 s = engine_.input().screenSize;
    if (s != lastScreen_) {
        // Before the first frame a new size simply replaces the starting one; after five frames it
        // becomes a Resize event at frame 5.
        if (rec_.frameTimes.empty())
            rec_.screen = s;
        else
            rec_.events.push_back({long(rec_.frameTimes.size()), InputRecording::Event::Resize, s, {}});
        lastScreen_ = s;
    }
    // Negative lengths are raised to 0 because fromJson refuses them.
    rec_.frameTimes.push_back(std::max(dt, 0.0f));
}

// Call this before Input::beginFrame(), which drains the queue filled here, and no more often than
// there are recorded frames, since each call reads the next entry of frameTimes.
float InputReplay::next(Engine& engine) {
    if (frame_ == 0) screen_ = rec_.screen;
    Input& in = engine.input();
    // Takes every event of this frame, or none; nextEvent_ then rests on the first event of a
    // later frame.
    while (nextEvent_ < rec_.events.size() && rec_.events[nextEvent_].frame == frame_) {
        const InputRecording::Event& e = rec_.events[nextEvent_++];
        switch (e.kind) {
        case InputRecording::Event::Press:
            in.queuePointer(PointerEvent::Press, e.position);
            break;
        case InputRecording::Event::Move:
            in.queuePointer(PointerEvent::Move, e.position);
            break;
        case InputRecording::Event::Release:
            in.queuePointer(PointerEvent::Release, e.position);
            break;
        case InputRecording::Event::Button:
            in.queueButton(e.button);
            break;
        case InputRecording::Event::Resize:
            // Only noted here and applied after the loop, so the last resize of a frame wins and
            // its place among the pointer events does not matter.
            screen_ = e.position;
            break;
        }
    }
    // A scene load resets the headless screen size; the recorded one holds throughout.
    in.screenSize = screen_;
    return rec_.frameTimes[size_t(frame_++)];
}

} // namespace eng
