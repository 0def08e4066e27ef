/*
 * Computes the mean and the percentiles from recorded seconds, sorting a copy so the recording
 * order stays.
 */
#include "app/BenchTimes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

double BenchTimes::meanMs() const {
    if (seconds_.empty()) return 0;
    return 1000 * std::accumulate(seconds_.begin(), seconds_.end(), 0.0) / double(seconds_.size());
}

double BenchTimes::percentileMs(double fraction) const {
    if (seconds_.empty()) return 0;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Of 10 frames, 0.25 gives rank 3, index 2; fraction 0 is raised to rank 1.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(sorted.size()));
    const size_t i = size_t(std::max(rank, 1.0)) - 1;
    return 1000 * sorted[std::min(i, sorted.size() - 1)];
}

} // namespace app
