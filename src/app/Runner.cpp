#include "app/Runner.h"

#include "engine/core/Dump.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/net/Downloads.h"
#include "engine/platform/Screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace app {

namespace {
// Wall-clock seconds a frame waits for the downloads in flight; loopback replies take far less.
constexpr double kDownloadWait = 2;
} // namespace

bool parseTimes(const std::string& text, std::vector<double>& out) {
    out.clear();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        char* end = nullptr;
        double t = std::strtod(item.c_str(), &end);
        if (item.empty() || *end || t < 0 || !std::isfinite(t)) return false;
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return !out.empty();
}

int runHeadless(eng::Engine& engine, const RunOptions& o) {
    if (o.fps <= 0 || o.fps > 10000) return std::cerr << "--fps must be in (0, 10000]\n", 2;
    if (o.seconds < 0) return std::cerr << "--seconds must be 0 or more\n", 2;
    if (!o.dumpAt.empty() && o.dumpFile.empty()) return std::cerr << "--dump-at needs --dump FILE\n", 2;

    std::ofstream logOut;
    int sink = 0;
    if (!o.logFile.empty()) {
        logOut.open(o.logFile);
        if (!logOut) return std::cerr << "cannot write the log file " << o.logFile << "\n", 2;
        sink =
            engine.log().addSink([&logOut](const eng::LogLine& l) { logOut << eng::Log::format(l) << "\n"; });
    }
    // The scene ends inside the run, so its last moments reach the log file.
    struct EndRun {
        eng::Engine& e;
        int sink;
        ~EndRun() {
            e.unloadScene();
            if (sink) e.log().removeSink(sink);
        }
    } endRun{engine, sink};
    eng::InputScript script;
    if (!o.inputFile.empty()) {
        std::string err = script.loadFile(o.inputFile);
        if (!err.empty()) return std::cerr << err << "\n", 2;
    }
    engine.random().setSeed(o.seed);
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;

    auto* shooter = engine.service<eng::ScreenshotService>();
    if (!o.screenshotFile.empty() && !shooter)
        return std::cerr << "--screenshot needs the renderer, which this build does not have\n", 2;

    const float dt = float(1.0 / o.fps);
    const long frames = long(std::llround(o.seconds * o.fps));
    eng::Json dumps = eng::Json::array();
    size_t nextDump = 0;
    bool shot = false;
    bool downloadsStalled = false;
    int status = 0;
    auto takeShot = [&] {
        std::string e = shooter->capture(engine, o.screenshotFile);
        if (!e.empty()) {
            std::cerr << e << "\n";
            status = 1;
        }
        shot = true;
    };
    for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
        err = script.feed(engine.input(), engine.time().gameTime + dt);
        if (!err.empty()) {
            std::cerr << err << "\n";
            status = 1;
            break;
        }
        engine.frame(dt);
        // Downloads finish between frames, however fast the frames run, so a run stays repeatable. One
        // that takes longer than kDownloadWait (a stalled server) stops holding the frames: the run goes
        // on, and waits again once nothing is in flight.
        if (auto* downloads = engine.service<eng::Downloads>()) {
            if (!downloadsStalled)
                downloadsStalled = !downloads->settle(kDownloadWait);
            else
                downloadsStalled = !downloads->settle(0);
        }
        double now = engine.time().gameTime;
        while (nextDump < o.dumpAt.size() && now + 1e-9 >= o.dumpAt[nextDump]) {
            dumps.push_back(eng::dumpScene(*engine.scene(), now));
            ++nextDump;
        }
        if (!o.screenshotFile.empty() && !shot && o.screenshotAt >= 0 && now + 1e-9 >= o.screenshotAt)
            takeShot();
    }
    // Times past the end of the run are taken at the end.
    while (nextDump < o.dumpAt.size()) {
        dumps.push_back(eng::dumpScene(*engine.scene(), engine.time().gameTime));
        ++nextDump;
    }
    if (!o.screenshotFile.empty() && !shot) takeShot();
    if (!o.dumpFile.empty()) {
        std::ofstream out(o.dumpFile);
        if (!out) return std::cerr << "cannot write the dump file " << o.dumpFile << "\n", 2;
        out << eng::Json{{"dumps", dumps}}.dump(1) << "\n";
    }
    return status;
}

} // namespace app
