#pragma once
// The engine's log: information and error lines, each stamped with the game time.
// Lines go to every attached sink; tests attach a capture, the runner a file, the app stderr.

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
    double time;
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    // The game time that new lines are stamped with; the engine keeps it current.
    void setTime(double t) { time_ = t; }

    // Keeps every line in memory (tests read them back).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }
    bool contains(LogLevel level, const std::string& text) const;
    size_t count(LogLevel level, const std::string& text) const;

    // "<game time> <info|error> <text>", the format of the runner's --log file.
    static std::string format(const LogLine& line);

private:
    struct SinkEntry {
        int id;
        Sink sink;
    };
    std::vector<SinkEntry> sinks_;
    int nextId_ = 1;
    double time_ = 0;
    bool capture_ = false;
    std::vector<LogLine> captured_;
};

} // namespace eng
