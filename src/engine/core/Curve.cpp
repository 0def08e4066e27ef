#include "engine/core/Curve.h"

namespace eng {

Curve::Curve(std::vector<CurveKey> keys, Tangents mode) : keys_(std::move(keys)), mode_(mode) {
    if (mode_ == Tangents::Explicit) return;
    size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        CurveKey& k = keys_[i];
        auto slope = [&](size_t a, size_t b) {
            float dt = keys_[b].time - keys_[a].time;
            return dt > 0 ? (keys_[b].value - keys_[a].value) / dt : 0.0f;
        };
        if (mode_ == Tangents::Linear) {
            k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
            k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
        } else {
            float s = 0;
            if (i > 0 && i + 1 < n) s = slope(i - 1, i + 1);
            k.inTangent = k.outTangent = s;
        }
    }
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}, Tangents::Linear);
}

Curve Curve::constant(float value) {
    return Curve({{0, value, 0, 0}}, Tangents::Linear);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    size_t lo = 0, hi = keys_.size() - 1;
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (keys_[mid].time <= t ? lo : hi) = mid;
    }
    const CurveKey& a = keys_[lo];
    const CurveKey& b = keys_[hi];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace eng
