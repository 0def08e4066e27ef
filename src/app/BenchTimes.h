#pragma once
// Frame times of one measured run: the mean, percentiles and the largest, in milliseconds.

#include <cstddef>
#include <vector>

namespace app {

class BenchTimes {
public:
    void reserve(size_t n) { seconds_.reserve(n); }
    void add(double seconds) { seconds_.push_back(seconds); }
    size_t count() const { return seconds_.size(); }

    // 0 when nothing was added.
    double meanMs() const;
    // The smallest time that `fraction` (0..1) of the frames do not exceed (nearest rank); 0 when empty.
    double percentileMs(double fraction) const;
    double maxMs() const { return percentileMs(1); }

private:
    std::vector<double> seconds_;
};

} // namespace app
