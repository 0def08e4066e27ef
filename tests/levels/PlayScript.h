#pragma once
// Writes input scripts for `woolvale run` the way a player plays: taps on screen buttons, and walks of
// the shepherd along a route of ground points. A walk taps a point at most `hop` units ahead of where
// the shepherd is at the time, a little before it gets there, so it walks on without stopping and every
// tap lands near the middle of the view (never on the corner buttons).

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace test {

class PlayScript {
public:
    // A ground point (x, z); a point with `wait` > 0 is a pause there of that many seconds.
    struct Step {
        float x = 0, z = 0;
        float wait = 0;
    };
    using Route = std::vector<Step>;

    float speed = 3;       // the shepherd's walking pace, units/s
    float hop = 2.5f;      // farthest tap ahead of the shepherd, units
    float slack = 1.12f;   // walking takes this much longer than distance / speed (turns, starts)
    float tapTime = 0.05f; // seconds from a press to its release

    // A tap at a screen point (pixels, origin bottom-left) at game time `t`.
    void tapScreen(double t, float x, float y);
    // A tap on the point (x, y, z) at game time `t` (or on whatever stands in front of it); y is the
    // ground's height by default.
    void tapWorld(double t, float x, float z, float y = 0);
    // A tap on a thing in the world (a prop, a riding sheep): the point (x, y, z) seen through the camera.
    void tapAt(double t, float x, float y, float z);
    // Where the shepherd stands before the first walk.
    void setShepherd(float x, float z) { at_ = {x, z}; }
    // Where a second, idle shepherd stands.
    void setOtherShepherd(float x, float z) { other_ = {x, z}; }
    // Taps the idle shepherd at game time `t` to steer it; the walks go on from where it stands, and
    // the one left stands idle where its last walk ended. Returns when the next walk may start.
    double switchShepherd(double t);
    // Walks the route from where the shepherd stands, starting at game time `t`; returns the time the
    // last point is reached, where the shepherd then stands.
    double walk(double t, const Route& route);

    // Drops every tap that starts at or after `t`.
    void cutFrom(double t);
    const nlohmann::json& events() const { return events_; }
    // The script as `woolvale run --input` reads it.
    void save(const std::string& file) const;

private:
    nlohmann::json events_ = nlohmann::json::array();
    std::pair<float, float> at_{0, 0};
    std::pair<float, float> other_{0, 0};
};

} // namespace test
