/*
 * Builds the list of press and release events as JSON, each tap appended as a press directly
 * followed by its release. World taps go through tapWorld, while walk and switchShepherd return
 * the time at which the next call may start. The position in at_ carries over from one walk to the
 * next, so calls must be made in the order of play. Events keep call order and are not sorted by
 * time.
 */
#include "levels/PlayScript.h"

#include <cmath>
#include <fstream>

namespace test {

namespace {

nlohmann::json event(double t, const char* kind, const char* space, nlohmann::json point) {
    // Times in milliseconds, so the file reads cleanly.
    return {{"t", std::round(t * 1000) / 1000}, {"event", kind}, {space, std::move(point)}};
}

} // namespace

void PlayScript::tapScreen(double t, float x, float y) {
    events_.push_back(event(t, "press", "screen", {x, y}));
    events_.push_back(event(t + tapTime, "release", "screen", {x, y}));
}

void PlayScript::tapWorld(double t, float x, float z, float y) {
    events_.push_back(event(t, "press", "world", {x, y, z}));
    events_.push_back(event(t + tapTime, "release", "world", {x, y, z}));
}

double PlayScript::switchShepherd(double t) {
    // At the height of the shepherd's middle, so the tap meets the shepherd, not the grass.
    tapWorld(t, other_.first, other_.second, 0.8f);
    std::swap(at_, other_);
    return t + 0.5;
}

void PlayScript::tapAt(double t, float x, float y, float z) {
    tapWorld(t, x, z, y);
}

double PlayScript::walk(double t, const Route& route) {
    for (const Step& s : route) {
        if (s.wait > 0) {
            t += s.wait;
            continue;
        }
        const float dx = s.x - at_.first, dz = s.z - at_.second;
        const float d = std::sqrt(dx * dx + dz * dz);
        // A 6 unit leg with hop 2.5 gives ceil(2.4) = 3 taps, 2 units apart. The minimum of 1
        // keeps a zero-length leg from dividing by zero.
        const int n = std::max(1, int(std::ceil(d / hop)));
        for (int k = 1; k <= n; ++k) {
            tapWorld(t, at_.first + dx * float(k) / float(n), at_.second + dz * float(k) / float(n));
            // With the defaults, 2 units take 2 * 1.12 / 3, about 0.75 s; very short hops still
            // wait 0.2 s.
            t += std::max(double(d) / n * slack / speed, 0.2);
        }
        at_ = {s.x, s.z};
    }
    return t;
}

void PlayScript::cutFrom(double t) {
    nlohmann::json kept = nlohmann::json::array();
    for (size_t i = 0; i < events_.size(); ++i) {
        const auto& e = events_[i];
        // A press and its release go together.
        if (e["event"] == "press" && e["t"].get<double>() >= t) {
            // Skips the release by position, not by time, so a release after `t` stays if its
            // press came before.
            ++i;
            continue;
        }
        kept.push_back(e);
    }
    events_ = std::move(kept);
}

void PlayScript::save(const std::string& file) const {
    std::ofstream(file) << events_.dump(1) << "\n";
}

} // namespace test
