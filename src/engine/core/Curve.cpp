/*
 * Evaluates piecewise cubic curves over key lists shared between equal curves. The constructor
 * fills in tangents while the list is still its own, then passes it to a process-wide pool, which
 * returns an existing equal list or keeps the new one. After that the list is const, so evaluate()
 * reads it without a lock.
 */
#include "engine/core/Curve.h"

#include <functional>
#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

bool sameKeys(const std::vector<CurveKey>& a, const std::vector<CurveKey>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].value != b[i].value || a[i].inTangent != b[i].inTangent ||
            a[i].outTangent != b[i].outTangent)
            return false;
    return true;
}

// The key lists in use, by a hash of their contents; a list goes once no curve holds it.
std::shared_ptr<const std::vector<CurveKey>> shared(std::vector<CurveKey> keys) {
    static std::mutex lock;
    // Weak pointers keep the pool from extending a list's life; the curves alone own it.
    static std::unordered_map<size_t, std::vector<std::weak_ptr<const std::vector<CurveKey>>>> lists;
    size_t h = keys.size();
    for (const CurveKey& k : keys)
        for (float f : {k.time, k.value, k.inTangent, k.outTangent})
            h = h * 1000003u ^ std::hash<float>()(f);
    std::lock_guard<std::mutex> hold(lock);
    auto& bucket = lists[h];
    std::erase_if(bucket, [](const auto& w) { return w.expired(); });
    // Equal hashes don't prove equal keys, so the contents are compared too. lock() holds the list
    // alive during the comparison.
    for (const auto& w : bucket)
        if (auto list = w.lock(); list && sameKeys(*list, keys)) return list;
    auto list = std::make_shared<const std::vector<CurveKey>>(std::move(keys));
    bucket.push_back(list);
    return list;
}

} // namespace

Curve::Curve(std::vector<CurveKey> keys, Tangents mode) : mode_(mode) {
    const size_t n = keys.size();
    if (mode_ != Tangents::Explicit)
        for (size_t i = 0; i < n; ++i) {
            CurveKey& k = keys[i];
            auto slope = [&](size_t a, size_t b) {
                float dt = keys[b].time - keys[a].time;
                // Two keys at the same time give a flat slope instead of a division by zero.
                return dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
            };
            if (mode_ == Tangents::Linear) {
                k.inTangent = i > 0 ? slope(i - 1, i) : 0.0f;
                k.outTangent = i + 1 < n ? slope(i, i + 1) : 0.0f;
            } else {
                float s = 0;
                // For keys (0, 0), (1, 2), (4, 3) the middle slope is (3 - 0) / (4 - 0) = 0.75.
                if (i > 0 && i + 1 < n) s = slope(i - 1, i + 1);
                k.inTangent = k.outTangent = s;
            }
        }
    // An empty list leaves keys_ null, so a non-null keys_ has at least one key and front() and
    // back() are valid.
    if (n > 0) keys_ = shared(std::move(keys));
}

const std::vector<CurveKey>& Curve::keys() const {
    static const std::vector<CurveKey> none;
    return keys_ ? *keys_ : none;
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}, Tangents::Linear);
}

Curve Curve::constant(float value) {
    return Curve({{0, value, 0, 0}}, Tangents::Linear);
}

float Curve::evaluate(float t) const {
    if (!keys_) return 0;
    const std::vector<CurveKey>& keys = *keys_;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t lo = 0, hi = keys.size() - 1;
    // Keeps keys[lo].time <= t < keys[hi].time until the two are neighbours.
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (keys[mid].time <= t ? lo : hi) = mid;
    }
    const CurveKey& a = keys[lo];
    const CurveKey& b = keys[hi];
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt below.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace eng
