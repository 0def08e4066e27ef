/*
 * Copies the project's "render" settings into a RenderSettings, checking each key and stopping at
 * the first mistake with a message for the user. A missing section counts as success and changes
 * nothing.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Settings.h"

namespace eng {

namespace {
// The output is written only when both elements are numbers.
bool readPair(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}
} // namespace

// Keys are applied as they are met, so after an error the output may already hold some of the new
// values.
std::string RenderSettings::read(const Settings& settings, RenderSettings& out) {
    const Json& s = settings.section("render");
    if (s.is_null()) return {};
    if (!s.is_object()) return "project settings: \"render\" must be an object";
    for (auto it = s.begin(); it != s.end(); ++it) {
        const std::string& k = it.key();
        if (k == "frameSize" || k == "windowSize") {
            Vec2 v;
            if (!readPair(it.value(), v) || v.x < 16 || v.y < 16 || v.x > 16384 || v.y > 16384)
                return "project settings: render." + k + " must be [width, height] in pixels (16 to 16384)";
            (k == "frameSize" ? out.frameSize : out.windowSize) = v;
        } else if (k == "aspectRange") {
            Vec2 v;
            // Equal bounds are accepted and fix the aspect to a single value.
            if (!readPair(it.value(), v) || v.x <= 0 || v.y < v.x)
                return "project settings: render.aspectRange must be [min, max] with 0 < min <= max";
            out.minAspect = v.x;
            out.maxAspect = v.y;
        } else {
            return "project settings: unknown key render." + k + " (frameSize, windowSize, aspectRange)";
        }
    }
    return {};
}

} // namespace eng
