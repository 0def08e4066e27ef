#pragma once
// `woolvale run`: plays a scene headless with a fixed frame time, an optional input script, state
// dumps at chosen times, a screenshot and a log file (formats: docs/headless.md).

#include <filesystem>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

struct RunOptions {
    std::string scene;
    double seconds = 0;
    double fps = 60;
    unsigned long long seed = 1;
    std::string inputFile;
    std::vector<double> dumpAt;
    std::string dumpFile;
    std::string screenshotFile;
    double screenshotAt = -1; // < 0: at the end
    std::string logFile;
};

// Exit status: 0 on success, 2 on bad arguments or a bad level file (error on stderr).
int runHeadless(eng::Engine& engine, const RunOptions& options);

// Parses "1,2.5,4" into times; false on a malformed list.
bool parseTimes(const std::string& text, std::vector<double>& out);

} // namespace app
