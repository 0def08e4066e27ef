/*
 * Turns a JSON array of timed pointer events into a checked list and hands the events to Input as
 * game time reaches them. Loading validates entry by entry; feeding then walks the list with the
 * index next_, which loading resets. Because loading insists on time order, feeding can stop at
 * the first event that is still ahead. World points are kept as they are until their time comes,
 * so they go through the camera as it stands then. Errors come back as text and success as an
 * empty string.
 */
#include "engine/input/InputScript.h"

#include "engine/core/Assets.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"

#include <cmath>

namespace eng {

namespace {
// Beyond these a point or a time is a typing mistake; the limits keep every later sum finite.
constexpr double kMaxPointCoordinate = 1e6;
constexpr double kMaxEventTime = 1e6;
} // namespace

std::string InputScript::loadFile(const std::string& file) {
    Json j;
    std::string err = readJsonFile(file, j);
    if (!err.empty()) return err;
    return load(j, file);
}

// The old events go first, so a failed load doesn't restore them: the list then holds the entries
// read before the bad one.
std::string InputScript::load(const Json& j, const std::string& source) {
    events_.clear();
    next_ = 0;
    if (!j.is_array()) return source + ": expected an array of input events";
    double last = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        std::string at = source + ": event " + std::to_string(i) + ": ";
        if (!e.is_object()) return at + "expected an object";
        for (auto it = e.begin(); it != e.end(); ++it)
            if (it.key() != "t" && it.key() != "event" && it.key() != "screen" && it.key() != "world")
                return at + "unknown key " + quote(it.key()) +
                       " (expected \"t\", \"event\", \"screen\" or \"world\")";
        // Written as !(t >= 0) so that a NaN, which fails every ordered comparison, is refused
        // too.
        if (!e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0) ||
            e["t"].get<double>() > kMaxEventTime)
            return at + "\"t\": expected seconds of game time (0 to " + std::to_string(int(kMaxEventTime)) +
                   ")";
        ScriptedEvent ev;
        ev.t = e["t"].get<double>();
        // Equal times pass and keep their array order: 1.5 after 1.5 is fine, 1.4 after 1.5 is an
        // error.
        if (ev.t < last) return at + "\"t\": events must be in time order";
        last = ev.t;
        std::string kind = e.contains("event") && e["event"].is_string() ? e["event"].get<std::string>() : "";
        if (kind == "press")
            ev.kind = ScriptedEvent::Press;
        else if (kind == "move")
            ev.kind = ScriptedEvent::Move;
        else if (kind == "release")
            ev.kind = ScriptedEvent::Release;
        else if (kind == "cancel")
            ev.kind = ScriptedEvent::Cancel;
        else
            return at + "\"event\": expected \"press\", \"move\", \"release\" or \"cancel\"";
        // A cancel has no place on the screen, so a point given with one is accepted but not read.
        if (ev.kind != ScriptedEvent::Cancel) {
            bool hasScreen = e.contains("screen"), hasWorld = e.contains("world");
            if (hasScreen == hasWorld)
                return at + "expected exactly one of \"screen\": [x, y] or \"world\": [x, y, z]";
            const Json& p = hasScreen ? e["screen"] : e["world"];
            size_t n = hasScreen ? 2 : 3;
            if (!p.is_array() || p.size() != n)
                return at + (hasScreen ? "\"screen\": expected [x, y]" : "\"world\": expected [x, y, z]");
            for (size_t k = 0; k < n; ++k) {
                if (!p[k].is_number() || !(std::abs(p[k].get<double>()) <= kMaxPointCoordinate))
                    return at + "expected numbers in the point, at most " +
                           std::to_string(int(kMaxPointCoordinate)) + " away from 0";
                ev.point[int(k)] = p[k].get<float>();
            }
            ev.world = hasWorld;
        }
        events_.push_back(ev);
    }
    return {};
}

std::string InputScript::feed(Input& input, double gameTime) {
    // The small tolerance lets an event at 1.5 s fire when summed frame times reach only
    // 1.4999999999.
    while (next_ < events_.size() && events_[next_].t <= gameTime + 1e-9) {
        // next_ moves on before the event is handled, so one that can't be projected is passed
        // over and a later call carries on behind it.
        const ScriptedEvent& e = events_[next_++];
        if (e.kind == ScriptedEvent::Cancel) {
            input.queueButton("Cancel");
            continue;
        }
        Vec2 screen(e.point.x, e.point.y);
        if (e.world) {
            if (!input.worldToScreen)
                return "input event at " + std::to_string(e.t) + " s: world points need a main camera";
            auto p = input.worldToScreen(e.point);
            if (!p)
                return "input event at " + std::to_string(e.t) +
                       " s: the world point is not in front of the main camera";
            screen = *p;
        }
        PointerEvent pe = e.kind == ScriptedEvent::Press  ? PointerEvent::Press
                          : e.kind == ScriptedEvent::Move ? PointerEvent::Move
                                                          : PointerEvent::Release;
        input.queuePointer(pe, screen);
    }
    return {};
}

} // namespace eng
