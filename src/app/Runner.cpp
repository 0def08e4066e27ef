/*
 * Runs a scene for a set number of frames and returns an exit code: 0 for success, 1 for a failure
 * during the run, 2 for bad options or a failed start, or else what the driver's finish gives.
 * runHeadless checks the options and picks a driver, which plays either an input script at a fixed
 * frame rate or a recording. runSession loads the scene, then asks the driver for the length of
 * each frame, advances the engine and takes the dumps and the screenshot when their times come.
 */
#include "app/Runner.h"

#include "engine/core/Assets.h"
#include "engine/core/Dump.h"
#include "engine/core/Engine.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/net/Downloads.h"
#include "engine/platform/Screenshot.h"

#include <algorithm>
#include <cctype>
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

// Reads comma-separated seconds and sorts them: "2,0.5" gives 0.5 and 2. An empty item, trailing
// characters, a negative number, infinity or NaN fails, and `out` may then hold the items read
// before it. Empty text fails as well.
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
    // runSession walks its dump times with a single forward index, which works only in ascending
    // order.
    std::sort(out.begin(), out.end());
    return !out.empty();
}

std::string checkScreenshotOptions(const RunOptions& o) {
    // A negative time stands for "not given"; the picture is then taken at the end of the run.
    if (o.screenshotAt >= 0 && o.screenshotFile.empty()) return "--screenshot-at needs --screenshot FILE.png";
    if (!o.screenshotFile.empty()) {
        std::string ext = std::filesystem::path(o.screenshotFile).extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".png")
            return "--screenshot writes PNG pictures: give a name ending in .png, not \"" + o.screenshotFile +
                   "\"";
    }
    return {};
}

namespace {

// Frames of a fixed length, fed from an input script.
class ScriptDriver : public FrameDriver {
public:
    // The caller must have checked that fps is above zero. The frame count is rounded: 2 seconds
    // at 60 fps give 120 frames, and 0.5 seconds at 25 fps give 12.5, hence 13.
    ScriptDriver(const RunOptions& o)
        : dt_(float(1.0 / o.fps)), frames_(long(std::llround(o.seconds * o.fps))) {}
    eng::InputScript script;
    bool next(eng::Engine& engine, float& dt, std::string& err) override {
        if (frame_++ >= frames_) return false;
        // The script gets the time at which the coming frame ends. An error text also stops the
        // run, and runSession tells that from a normal end by `err` not being empty.
        err = script.feed(engine.input(), engine.time().gameTime + dt_);
        dt = dt_;
        return err.empty();
    }

private:
    float dt_;
    long frames_, frame_ = 0;
};

// The frames of a recording, each as long as it was, with its events.
class ReplayDriver : public FrameDriver {
public:
    ReplayDriver(const eng::InputRecording& r, double seconds) : replay_(r), seconds_(seconds) {}
    bool next(eng::Engine& engine, float& dt, std::string&) override {
        // A limit of 0 plays the recording to its end. The limit is tested between frames, so the
        // last frame is never cut short.
        if (replay_.finished() || (seconds_ > 0 && engine.time().gameTime - start_ + 1e-9 >= seconds_))
            return false;
        if (first_) start_ = engine.time().gameTime, first_ = false;
        dt = replay_.next(engine);
        return true;
    }

private:
    eng::InputReplay replay_;
    double seconds_, start_ = 0;
    bool first_ = true;
};

} // namespace

// The caller owns the driver and sees only the FrameDriver interface.
std::unique_ptr<FrameDriver> makeReplayDriver(const eng::InputRecording& recording, double seconds) {
    return std::make_unique<ReplayDriver>(recording, seconds);
}

int runSession(eng::Engine& engine, const RunOptions& o, FrameDriver& driver) {
    // The comma expression prints the message and then returns 2; the other error returns below
    // work the same way.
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
    // Seeding before the load makes random numbers drawn while the scene loads repeatable too.
    engine.random().setSeed(o.seed);
    std::string err = engine.loadSceneNow(o.scene);
    if (!err.empty()) return std::cerr << err << "\n", 2;
    err = driver.start(engine);
    if (!err.empty()) return std::cerr << err << "\n", 2;

    auto* shooter = engine.service<eng::ScreenshotService>();
    // Checked before the first frame, so takeShot can use `shooter` without a test.
    if (!o.screenshotFile.empty() && !shooter)
        return std::cerr << "--screenshot needs the renderer, which this build does not have\n", 2;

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
        // Set after a failure as well, so a failed capture is not tried again on each later frame.
        shot = true;
    };
    float dt = 0;
    while (!engine.quitRequested()) {
        if (!driver.next(engine, dt, err)) {
            if (!err.empty()) {
                std::cerr << err << "\n";
                status = 1;
            }
            break;
        }
        engine.frame(dt);
        // Downloads finish between frames, however fast the frames run, so a run stays repeatable. One
        // that takes longer than kDownloadWait (a stalled server) stops holding the frames: the run goes
        // on, and waits again once nothing is in flight.
        if (auto* downloads = engine.service<eng::Downloads>())
            downloadsStalled = !downloads->settle(downloadsStalled ? 0 : kDownloadWait);
        double now = engine.time().gameTime;
        // One frame can pass several times: at 10 fps, 0.52 and 0.58 are both dumped after the
        // frame that ends at 0.6. The small tolerance covers rounding in the summed time, as ten
        // additions of 0.1 end just below 1.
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
    // Reached after a driver error too, so a failed run still leaves its dumps and picture.
    if (!o.screenshotFile.empty() && !shot) takeShot();
    if (!o.dumpFile.empty()) {
        std::ofstream out(o.dumpFile);
        if (!out) return std::cerr << "cannot write the dump file " << o.dumpFile << "\n", 2;
        out << eng::Json{{"dumps", dumps}}.dump(1) << "\n";
    }
    int end = driver.finish(engine);
    // A failure noted during the run wins over the driver's own result.
    return status ? status : end;
}

int runHeadless(eng::Engine& engine, const RunOptions& given) {
    // A copy, because a recording replaces the scene and the seed.
    RunOptions o = given;
    // This has to come before ScriptDriver divides by fps.
    if (o.fps <= 0 || o.fps > 10000) return std::cerr << "--fps must be in (0, 10000]\n", 2;
    if (o.seconds < 0) return std::cerr << "--seconds must be 0 or more\n", 2;
    eng::Json input;
    if (!o.inputFile.empty()) {
        std::string err = eng::readJsonFile(o.inputFile, input);
        if (!err.empty()) return std::cerr << err << "\n", 2;
    }
    if (eng::InputRecording::isRecording(input)) {
        eng::InputRecording rec;
        std::string err = rec.fromJson(input, o.inputFile);
        if (!err.empty()) return std::cerr << err << "\n", 2;
        // A recording brings its scene and seed: the run starts as the session did.
        if (!o.scene.empty() && o.scene != rec.scene)
            return std::cerr << o.inputFile << " was recorded on the scene \"" << rec.scene << "\", not \""
                             << o.scene << "\"\n",
                   2;
        o.scene = rec.scene;
        o.seed = rec.seed;
        ReplayDriver driver(rec, o.seconds);
        return runSession(engine, o, driver);
    }
    if (o.scene.empty()) return std::cerr << "--scene is required (unless --input is a recording)\n", 2;
    // A separate flag is needed since 0 is a valid length: no frame runs, but the scene is loaded
    // and the dumps and picture are still taken.
    if (!o.secondsGiven) return std::cerr << "--seconds is required (unless --input is a recording)\n", 2;
    ScriptDriver driver(o);
    if (!o.inputFile.empty()) {
        std::string err = driver.script.load(input, o.inputFile);
        if (!err.empty()) return std::cerr << err << "\n", 2;
    }
    return runSession(engine, o, driver);
}

} // namespace app
