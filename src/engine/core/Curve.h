#pragma once
// Keyframed float curves. Between keys the value follows a cubic Hermite segment built from the keys'
// tangents; "linear" keys get the slope of their neighbours' chord, "smooth" keys the averaged slope
// (flat at the ends). Before the first key and after the last the curve holds the end values.
// The time of the last key is the curve's length.

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
public:
    enum class Tangents { Smooth, Linear, Explicit };

    Curve() = default;
    // Keys must be in increasing time; tangents are computed from `mode` unless it is Explicit.
    Curve(std::vector<CurveKey> keys, Tangents mode = Tangents::Smooth);
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve constant(float value);

    float evaluate(float t) const;
    float length() const { return keys_ ? keys_->back().time : 0.0f; }
    const std::vector<CurveKey>& keys() const;
    Tangents mode() const { return mode_; }
    bool empty() const { return !keys_; }

    // Curves taken from a named asset keep that name; the dump shows it.
    std::string name;

private:
    // Keys never change once made, so curves with the same keys share one list (a flock's pasture
    // curves are one list, not a thousand); none when there are no keys.
    std::shared_ptr<const std::vector<CurveKey>> keys_;
    Tangents mode_ = Tangents::Smooth;
};

} // namespace eng
