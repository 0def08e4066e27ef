/*
 * Stamps each line with the current game time, passes it to the sinks in the order they were added
 * and, while capture is on, stores it for contains and count, which find nothing logged while
 * capture was off.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

void Log::write(LogLevel level, std::string text) {
    LogLine line{time_, level, std::move(text)};
    for (auto& s : sinks_)
        s.sink(line);
    // Moved only after the loop, because the sinks read the same line.
    if (capture_) captured_.push_back(std::move(line));
}

int Log::addSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::removeSink(int id) {
    sinks_.erase(
        std::remove_if(sinks_.begin(), sinks_.end(), [id](const SinkEntry& e) { return e.id == id; }),
        sinks_.end());
}

bool Log::contains(LogLevel level, const std::string& text) const {
    return count(level, text) > 0;
}

size_t Log::count(LogLevel level, const std::string& text) const {
    // The whole text must match, not just a part of it.
    return size_t(std::count_if(captured_.begin(), captured_.end(),
                                [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

std::string Log::format(const LogLine& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.4f", line.time);
    return std::string(stamp) + (line.level == LogLevel::Info ? " info " : " error ") + line.text;
}

} // namespace eng
