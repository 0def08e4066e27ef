#pragma once
// `woolvale run`: plays a scene headless with a fixed frame time, an optional input script, state
// dumps at chosen times, a screenshot and a log file (formats: docs/headless.md).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
struct InputRecording;
} // namespace eng

namespace app {

struct RunOptions {
    std::string scene;
    double seconds = 0; // with a recording: 0 plays it all
    bool secondsGiven = false;
    double fps = 60;
    unsigned long long seed = 1;
    std::string inputFile;
    std::vector<double> dumpAt;
    std::string dumpFile;
    std::string screenshotFile;
    double screenshotAt = -1; // < 0: at the end
    std::string logFile;
};

// What moves a headless session on: before each frame it queues that frame's input and gives its
// length, or ends the session.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // After the scene has loaded; "" or an error.
    virtual std::string start(eng::Engine&) { return {}; }
    // false ends the session (with `error` set when it failed).
    virtual bool next(eng::Engine& engine, float& dt, std::string& error) = 0;
    // After the last frame, the dumps and the screenshot; the exit status.
    virtual int finish(eng::Engine&) { return 0; }
};

// Loads the scene and runs it frame by frame as `driver` says, taking the dumps, the screenshot and the
// log of `options`. Exit status: the driver's, 1 on a failed screenshot or input, 2 on bad arguments.
int runSession(eng::Engine& engine, const RunOptions& options, FrameDriver& driver);

// Plays a recording's frames, each as long as it was, with its events; `seconds` > 0 stops it early. The
// recording must outlive the driver.
std::unique_ptr<FrameDriver> makeReplayDriver(const eng::InputRecording& recording, double seconds = 0);

// An input script (or a recording, which brings its scene, seed and frames). Exit status: 0 on success, 2 on
// bad arguments or a bad level file (error on stderr).
int runHeadless(eng::Engine& engine, const RunOptions& options);

// "" or why the screenshot options do not fit together (a name that is not .png, a time without a
// file).
std::string checkScreenshotOptions(const RunOptions& options);

// Parses "1,2.5,4" into times; false on a malformed list.
bool parseTimes(const std::string& text, std::vector<double>& out);

} // namespace app
