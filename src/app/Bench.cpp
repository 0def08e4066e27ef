/*
 * Measures how long a frame takes for flocks of chosen sizes, in the game and in a bare world
 * built from the same generated level, and prints the two side by side. runBench checks the
 * options, then walks runs, meadow series, flock sizes and thread counts, filling one Row for each
 * combination. The game goes first, because the bare world is set up with the navigation settings
 * the game ended with. Finished rows are kept, so a later combination can copy what an equal
 * meadow has already given instead of measuring it again. Rows go to the terminal and to an
 * optional CSV file as they are made, and several runs end in a table of medians.
 */
#include "app/Bench.h"

#include "app/BenchBareWorld.h"
#include "app/BenchLevel.h"
#include "app/BenchMeadow.h"
#include "app/BenchMemory.h"
#include "app/BenchTimes.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/RenderWorld.h"
#include "game/leader/Whistle.h"
#include "game/sheep/Sheep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDrawWidth = 1280, kDrawHeight = 720;
constexpr int kMostSheep = 100000;

// Gives seconds, which is what BenchTimes::add is fed here. The steady clock does not jump when
// the system time is changed, so a sample cannot come out negative.
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One measurement of one flock size.
struct Row {
    BenchLevel::Series series = BenchLevel::Series::Fixed;
    int sheep = 0, run = 0;
    int threads = 1; // the game's; the bare world runs on one
    // The bare and draw sets stay empty when that part was not asked for. Printing goes by their
    // count to choose between a figure and a dash.
    BenchTimes frame, bare, draw;
    double gameResidentKb = 0, gameHeapKb = 0;            // per sheep
    double bareResidentKb = 0, bareHeapKb = 0;            // per sheep
    int followers = 0, penned = 0, agents = 0, awake = 0; // the game's, at the end of the timed frames
    size_t bareFollowers = 0, barePenned = 0, bareAgents = 0, bareAwake = 0;
    unsigned long long steps = 0, bareSteps = 0; // physics steps while timing
    size_t errors = 0;                           // error lines the game logged
    // Above 1 the game's frame is dearer than the bare one: 6 ms against 2 ms gives 3. Without
    // bare frames it is 0, which avoids dividing by a mean of nothing.
    double ratio() const { return bare.count() ? frame.meanMs() / bare.meanMs() : 0; }
};

// 204800 bytes more for 100 sheep is 200 KB, so 2 KB a sheep. The difference is signed: if memory
// shrank between the two readings, the result is negative.
double perSheepKb(int64_t bytes, int sheep) {
    return sheep > 0 ? double(bytes) / 1024.0 / double(sheep) : 0;
}

// Counts the game's error lines and keeps the first few to show.
struct ErrorWatch {
    // The sink below captures this object's address, so a watch has to stay where it was built: a
    // copy would leave the sink pointing at the first one, and both destructors would remove the
    // same sink.
    eng::Log& log;
    int sink = 0;
    size_t count = 0;
    std::vector<std::string> first;
    explicit ErrorWatch(eng::Log& l) : log(l) {
        sink = log.addSink([this](const eng::LogLine& line) {
            if (line.level != eng::LogLevel::Error) return;
            // The count goes on past three while the texts stop there, so a game that logs an
            // error every frame does not fill the memory being measured.
            if (++count <= 3) first.push_back(line.text);
        });
    }
    ~ErrorWatch() { log.removeSink(sink); }
};

// The timed frames, each loop a function of its own so that a profiler can count what runs inside
// (valgrind --tool=callgrind --toggle-collect='app::timeGameFrames*' counts the game's instructions).
[[gnu::noinline]] void timeGameFrames(eng::Engine& engine, int frames, float dt, BenchTimes& times) {
    // Room for the samples is made before the first clock reading. In the loop, since() is
    // evaluated before add runs, so storing a sample is not part of its own time.
    times.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        engine.frame(dt);
        times.add(since(start));
    }
}

// The same loop as the game's, with the same frame count and dt, so the two sets of samples can be
// compared frame for frame.
[[gnu::noinline]] void timeBareFrames(BenchBareWorld& bare, int frames, float dt, BenchTimes& times) {
    times.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        bare.frame(dt);
        times.add(since(start));
    }
}

// Returns an empty string on success, otherwise the reason. An early return can leave the scene
// loaded and the thread setting changed; runBench puts both right.
std::string measureGame(eng::Engine& engine, const BenchOptions& o, const BenchLevel& level, Row& row,
                        eng::NavSettings& navUsed, std::vector<std::string>& errors) {
    const float dt = float(1.0 / o.fps);
    // Declared before the meadow and so destroyed after it: errors logged while the meadow is torn
    // down still find a live sink.
    ErrorWatch watch(engine.log());
    engine.settings().threads = row.threads;
    // Every run starts from the same seed, so repeated runs play the same setup and their spread
    // comes mainly from the machine.
    engine.random().setSeed(o.seed);
    BenchMemory::release();
    BenchMeadow meadow(engine, level);
    if (std::string err = meadow.build(); !err.empty()) return err;
    if (std::string err = meadow.primeAssets(); !err.empty()) return err;
    engine.frame(dt); // the shepherd, camera and zones start
    // Taken once the empty meadow stands and has run a frame, so the cost of ground, assets and
    // start-up is left out. What the flock adds, settling frames included, is the difference to
    // the second reading.
    const BenchMemory before = BenchMemory::now();
    if (std::string err = meadow.addFlock(); !err.empty()) return err;
    for (int i = 0; i < o.settle; ++i)
        engine.frame(dt);
    const BenchMemory after = BenchMemory::now();
    row.gameResidentKb = perSheepKb(after.residentBytes - before.residentBytes, row.sheep);
    row.gameHeapKb = perSheepKb(after.heapBytes - before.heapBytes, row.sheep);

    eng::Scene& scene = meadow.scene();
    auto* physics = scene.system<eng::PhysicsWorld>();
    // The counter has been running since the scene began, so the timed steps are found by
    // subtraction.
    const unsigned long long stepsBefore = physics->stepCount();
    timeGameFrames(engine, o.frames, dt, row.frame);
    row.steps = physics->stepCount() - stepsBefore;

    // The closing figures are read before the drawing loop, which moves the game on by further
    // frames. The path has to match the object's name in the scene as spelled here; if nothing is
    // found, followers stays 0.
    if (eng::SceneObject* w = scene.find("Shepherd/Wisthle"))
        if (Whistle* whistle = w->getComponent<Whistle>()) row.followers = whistle->currentSheepAttach;
    if (eng::SceneObject* flock = scene.find("Flock"))
        for (auto& child : flock->children())
            if (Sheep* s = child->getComponent<Sheep>()) {
                // Sheep on their way to a pen and sheep already in one both count. The comparison
                // adds 1 or 0.
                row.penned += s->st() == Sheep::Statut::GoToEnclos || s->st() == Sheep::Statut::Enclos;
                if (eng::PhysicsBody* b = s->rigidbody.get()) row.awake += !b->isSleeping();
            }
    auto* nav = scene.system<eng::NavigationWorld>();
    row.agents = int(nav->crowd().size());
    // Handed back so that the bare world can steer its agents with the settings the game really
    // used.
    navUsed = nav->settings();

    if (o.draw) {
        eng::OffscreenFrame picture(kDrawWidth, kDrawHeight);
        if (!picture.valid()) return "cannot make the drawing surface: " + picture.error();
        engine.input().screenSize = {float(kDrawWidth), float(kDrawHeight)};
        eng::RenderWorld* render = eng::RenderWorld::of(scene);
        row.draw.reserve(size_t(o.frames));
        for (int i = 0; i < o.frames; ++i) {
            // The game frame runs before the clock starts, so the draw times hold rendering alone.
            // The scene still changes between pictures as it would in play.
            engine.frame(dt);
            const auto start = Clock::now();
            render->drawInto(picture.device());
            // Flushed inside the timed span, so drawing that the device has put off is counted
            // with the frame that asked for it.
            picture.device().flush();
            row.draw.add(since(start));
        }
    }
    // Unloaded before the count is read, so that errors logged during unloading are included.
    engine.unloadScene();
    row.errors = watch.count;
    errors = watch.first;
    return {};
}

// Follows measureGame's order: build, one frame, memory, flock, settling, memory, timed frames.
// Step length, sleep delay, seed and navigation settings come from the game's side; if one of them
// differed, the ratio would compare two different simulations.
std::string measureBare(const BenchOptions& o, const BenchLevel& level, const eng::NavSettings& nav,
                        float physicsStep, float sleepAfter, Row& row) {
    const float dt = float(1.0 / o.fps);
    BenchMemory::release();
    BenchBareWorld bare(level, nav, physicsStep, sleepAfter, o.seed);
    if (std::string err = bare.build(); !err.empty()) return err;
    bare.frame(dt);
    const BenchMemory before = BenchMemory::now();
    bare.addFlock();
    for (int i = 0; i < o.settle; ++i)
        bare.frame(dt);
    const BenchMemory after = BenchMemory::now();
    row.bareResidentKb = perSheepKb(after.residentBytes - before.residentBytes, row.sheep);
    row.bareHeapKb = perSheepKb(after.heapBytes - before.heapBytes, row.sheep);
    const unsigned long long stepsBefore = bare.steps();
    timeBareFrames(bare, o.frames, dt, row.bare);
    row.bareSteps = bare.steps() - stepsBefore;
    row.bareFollowers = bare.followers();
    row.barePenned = bare.penned();
    row.bareAgents = bare.agents();
    row.bareAwake = bare.awake();
    return {};
}

// --- output ---

std::string fixed(double v, int decimals = 2) {
    // snprintf cuts a longer text to 31 characters and still ends it, so a huge value cannot
    // overrun the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The column widths here are repeated in printRow and have to change together. A group title spans
// its columns and the spaces between: 8 + 1 + 9 makes the 18 of the game frame, and 6 + 1 + 6 + 1
// + 7 the 21 of memory.
void printHeader(const BenchOptions& o, float physicsStep) {
    std::cout << "woolvale bench: " << o.frames << " frames of " << fixed(1000.0 / o.fps)
              << " ms timed after " << o.settle << " to settle; physics step " << fixed(physicsStep * 1000, 0)
              << " ms; drawing: software renderer, " << kDrawWidth << " x " << kDrawHeight << "\n";
    std::printf("%-7s %7s %7s %4s | %18s | %18s | %9s | %18s | %21s | %s\n", "", "", "", "",
                "game frame (ms)", "bare frame (ms)", "", "drawing (ms)", "memory (KB/sheep)", "at the end");
    std::printf("%-7s %7s %7s %4s | %8s %9s | %8s %9s | %9s | %8s %9s | %6s %6s %7s | %s\n", "meadow",
                "sheep", "threads", "run", "mean", "p99", "mean", "p99", "game/bare", "mean", "p99", "game",
                "bare", "extra", "followers, sheep to pens, agents, awake bodies: game / bare");
}

void printRow(const Row& r) {
    // Both arguments are worked out before the choice is made, so the BenchTimes calls below also
    // run on empty sets, and their result is then dropped for a dash.
    auto or_ = [](bool have, const std::string& s) { return have ? s : std::string("-"); };
    const bool bare = r.bare.count() > 0, draw = r.draw.count() > 0;
    // The strings made by fixed and or_ are temporaries that live until the printf call is over,
    // which is why their c_str() may be passed directly.
    std::printf("%-7s %7d %7d %4d | %8s %9s | %8s %9s | %9s | %8s %9s | %6s %6s %7s | %d, %d, %d, %d / %s\n",
                BenchLevel::name(r.series), r.sheep, r.threads, r.run, fixed(r.frame.meanMs(), 3).c_str(),
                fixed(r.frame.percentileMs(0.99), 3).c_str(), or_(bare, fixed(r.bare.meanMs(), 3)).c_str(),
                or_(bare, fixed(r.bare.percentileMs(0.99), 3)).c_str(), or_(bare, fixed(r.ratio())).c_str(),
                or_(draw, fixed(r.draw.meanMs(), 3)).c_str(),
                or_(draw, fixed(r.draw.percentileMs(0.99), 3)).c_str(), fixed(r.gameResidentKb, 1).c_str(),
                or_(bare, fixed(r.bareResidentKb, 1)).c_str(),
                or_(bare, fixed(r.gameResidentKb - r.bareResidentKb, 1)).c_str(), r.followers, r.penned,
                r.agents, r.awake,
                bare ? (std::to_string(r.bareFollowers) + ", " + std::to_string(r.barePenned) + ", " +
                        std::to_string(r.bareAgents) + ", " + std::to_string(r.bareAwake))
                           .c_str()
                     : "-");
    // Shows a row as soon as it is measured, ahead of any error lines that follow on the other
    // stream.
    std::fflush(stdout);
}

// The names stand in the order in which writeCsvRow writes its values; a new column has to go into
// both at the same place.
const char* kCsvHeader =
    "sheep,run,frames,game_mean_ms,game_p50_ms,game_p99_ms,game_max_ms,bare_mean_ms,"
    "bare_p50_ms,bare_p99_ms,bare_max_ms,game_over_bare,draw_mean_ms,draw_p99_ms,"
    "game_resident_kb_per_sheep,bare_resident_kb_per_sheep,game_heap_kb_per_sheep,"
    "bare_heap_kb_per_sheep,game_physics_steps,bare_physics_steps,game_followers,"
    "game_to_pens,game_agents,game_awake,bare_followers,bare_to_pens,bare_agents,bare_awake,game_errors,"
    "meadow,threads";

// Unlike the printed table, this writes numbers for parts that were not measured, such as a ratio
// of 0, so every line has the same columns.
void writeCsvRow(std::ostream& out, const Row& r) {
    auto f = [](double v) { return fixed(v, 4); };
    out << r.sheep << ',' << r.run << ',' << r.frame.count() << ',' << f(r.frame.meanMs()) << ','
        << f(r.frame.percentileMs(0.5)) << ',' << f(r.frame.percentileMs(0.99)) << ',' << f(r.frame.maxMs())
        << ',' << f(r.bare.meanMs()) << ',' << f(r.bare.percentileMs(0.5)) << ','
        << f(r.bare.percentileMs(0.99)) << ',' << f(r.bare.maxMs()) << ',' << f(r.ratio()) << ','
        << f(r.draw.meanMs()) << ',' << f(r.draw.percentileMs(0.99)) << ',' << f(r.gameResidentKb) << ','
        << f(r.bareResidentKb) << ',' << f(r.gameHeapKb) << ',' << f(r.bareHeapKb) << ',' << r.steps << ','
        << r.bareSteps << ',' << r.followers << ',' << r.penned << ',' << r.agents << ',' << r.awake << ','
        << r.bareFollowers << ',' << r.barePenned << ',' << r.bareAgents << ',' << r.bareAwake << ','
        << r.errors << ',' << BenchLevel::name(r.series) << ',' << r.threads << '\n';
}

// The median of the runs' mean frame costs and ratios, with their spread, for each size.
void printSummary(const std::vector<Row>& rows, const BenchOptions& o) {
    std::cout << "\nmedian of " << o.runs << " runs (lowest .. highest)\n";
    std::printf("%-7s %7s %7s | %26s | %26s | %22s\n", "meadow", "sheep", "threads", "game mean frame (ms)",
                "bare mean frame (ms)", "game/bare");
    for (BenchLevel::Series series : o.series)
        for (int n : o.sheep)
            for (int t : o.threads) {
                std::vector<double> game, bare, ratio;
                for (const Row& r : rows)
                    if (r.sheep == n && r.series == series && r.threads == t) {
                        game.push_back(r.frame.meanMs());
                        bare.push_back(r.bare.meanMs());
                        ratio.push_back(r.ratio());
                    }
                // Takes its list by value, so sorting leaves the caller's untouched. The middle is
                // index size / 2: the second of three values, and the third lowest of four. The
                // list must not be empty, which holds because each run adds a row for every
                // combination.
                auto cell = [](std::vector<double> v, int decimals) {
                    std::sort(v.begin(), v.end());
                    return fixed(v[v.size() / 2], decimals) + " (" + fixed(v.front(), decimals) + " .. " +
                           fixed(v.back(), decimals) + ")";
                };
                std::printf("%-7s %7d %7d | %26s | %26s | %22s\n", BenchLevel::name(series), n, t,
                            cell(game, 3).c_str(), o.bare ? cell(bare, 3).c_str() : "-",
                            o.bare ? cell(ratio, 2).c_str() : "-");
            }
}

// A comma-separated list of whole numbers from 1 to `most`; repeats kept or dropped.
bool parseCounts(const std::string& text, int most, bool keepRepeats, std::vector<int>& out) {
    out.clear();
    // The length limit keeps std::stoi from throwing on a huge number. For a most of 100000 it is
    // 6 digits: 1000000 is refused by length, 999999 gets through and fails the range test below.
    const size_t digits = std::to_string(most).size();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos || item.size() > digits)
            return false;
        const int n = std::stoi(item);
        if (n < 1 || n > most) return false;
        if (keepRepeats || std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
    // getline gives no empty last item for a text such as "10,", so the trailing comma is looked
    // for here. An empty text leaves the list empty, and the first test then keeps back() from
    // being called on it.
    return !out.empty() && text.back() != ',';
}

} // namespace

bool parseSheepCounts(const std::string& text, std::vector<int>& out) {
    return parseCounts(text, kMostSheep, true, out);
}

bool parseThreadCounts(const std::string& text, std::vector<int>& out) {
    return parseCounts(text, eng::Jobs::kMaxThreads, false, out);
}

// Takes the names that BenchLevel itself gives, in the order written, with repeats dropped. On
// false the list may hold the names read before the bad one.
bool parseSeries(const std::string& text, std::vector<BenchLevel::Series>& out) {
    out.clear();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        BenchLevel::Series s;
        if (item == BenchLevel::name(BenchLevel::Series::Fixed))
            s = BenchLevel::Series::Fixed;
        else if (item == BenchLevel::name(BenchLevel::Series::Density))
            s = BenchLevel::Series::Density;
        else
            return false;
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return !out.empty() && text.back() != ',';
}

int runBench(eng::Engine& engine, const BenchOptions& o) {
    // The comma operator prints the message and then yields 2, the exit status for bad arguments
    // and failed measurements alike.
    if (o.sheep.empty()) return std::cerr << "--sheep needs at least one flock size\n", 2;
    if (o.frames < 1) return std::cerr << "--frames must be 1 or more\n", 2;
    if (o.settle < 0) return std::cerr << "--settle must be 0 or more\n", 2;
    if (o.runs < 1) return std::cerr << "--runs must be 1 or more\n", 2;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(o.fps > 0 && o.fps <= 10000)) return std::cerr << "--fps must be in (0, 10000]\n", 2;

    std::ofstream csv;
    if (!o.csvFile.empty()) {
        csv.open(o.csvFile);
        if (!csv) return std::cerr << "cannot write the CSV file " << o.csvFile << "\n", 2;
        csv << kCsvHeader << '\n';
    }
    const float physicsStep = float(engine.settings().physicsStep);
    printHeader(o, physicsStep);
    if (o.series.empty()) return std::cerr << "--meadow needs at least one series\n", 2;
    if (o.threads.empty()) return std::cerr << "--threads needs at least one thread count\n", 2;
    const int threadsBefore = engine.settings().threads;
    std::vector<Row> rows;
    // Runs are the outermost loop, so the repeats of one combination lie apart in time, and a slow
    // spell of the machine is less likely to hit all of them.
    for (int run = 1; run <= o.runs; ++run)
        for (BenchLevel::Series series : o.series)
            for (int n : o.sheep)
                for (size_t ti = 0; ti < o.threads.size(); ++ti) {
                    Row row;
                    row.series = series;
                    row.sheep = n;
                    row.run = run;
                    row.threads = o.threads[ti];
                    // A meadow that grows with the flock is the fixed one at the flock size whose density
                    // it keeps: measured once.
                    const float scale = BenchLevel::scaleOf(n, series);
                    // Rows of another run do not match, so each run does its own measuring and the
                    // summary has a true spread. The scales may be compared exactly because the
                    // same function makes both from the same flock size.
                    auto sameMeadow = [&](const Row& r) {
                        return r.run == run && r.sheep == n &&
                               BenchLevel::scaleOf(r.sheep, r.series) == scale;
                    };
                    auto same = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                        return sameMeadow(r) && r.threads == row.threads;
                    });
                    if (same != rows.end()) {
                        row = *same;
                        // The copy takes the series being walked, since printSummary looks rows up
                        // by series and would otherwise have none for this one.
                        row.series = series;
                        printRow(row);
                        if (csv) writeCsvRow(csv, row);
                        rows.push_back(std::move(row));
                        continue;
                    }
                    // One generated level serves both worlds, so the game and the bare world get
                    // the same meadow.
                    const BenchLevel level = BenchLevel::generate(n, o.seed, series);
                    eng::NavSettings nav;
                    std::vector<std::string> errors;
                    const std::string err = measureGame(engine, o, level, row, nav, errors);
                    // Restored before the error is looked at, so the engine gets its own thread
                    // count back on failure as well.
                    engine.settings().threads = threadsBefore;
                    if (!err.empty()) {
                        // measureGame unloads the scene itself when it reaches its end; after an
                        // early return that is left to do here.
                        engine.unloadScene();
                        return std::cerr << "bench meadow: " << err << "\n", 2;
                    }
                    // The bare world has one thread whatever the game's: measured with the first count.
                    auto bareDone = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                        return sameMeadow(r) && r.bare.count() > 0;
                    });
                    // With thread counts 1 and 4 the game is timed twice and the bare world once.
                    // Game means of 6 and 3 ms over the same bare 2 ms give ratios of 3 and 1.5,
                    // so the change between the rows is the game's alone.
                    if (o.bare && bareDone != rows.end()) {
                        row.bare = bareDone->bare;
                        row.bareResidentKb = bareDone->bareResidentKb;
                        row.bareHeapKb = bareDone->bareHeapKb;
                        row.bareSteps = bareDone->bareSteps;
                        row.bareFollowers = bareDone->bareFollowers;
                        row.barePenned = bareDone->barePenned;
                        row.bareAgents = bareDone->bareAgents;
                        row.bareAwake = bareDone->bareAwake;
                    } else if (o.bare) {
                        if (std::string e =
                                measureBare(o, level, nav, physicsStep, engine.settings().sleepAfter, row);
                            !e.empty())
                            return std::cerr << "bare baseline: " << e << "\n", 2;
                    }
                    printRow(row);
                    // Errors the game logged are shown but do not stop the benchmark. At most
                    // three texts appear here, while the row's error field holds the full count.
                    for (const std::string& e : errors)
                        std::cerr << "  the game logged: " << e << "\n";
                    if (csv) writeCsvRow(csv, row);
                    rows.push_back(std::move(row));
                }
    if (o.runs > 1) printSummary(rows, o);
    if (csv) {
        csv.flush();
        if (!csv) return std::cerr << "cannot write the CSV file " << o.csvFile << "\n", 2;
    }
    return 0;
}

} // namespace app
