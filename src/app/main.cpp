// The `woolvale` executable: play in a window, run headless, and the developer commands.

#include "app/App.h"
#include "app/AutoPlay.h"
#include "app/Bench.h"
#include "app/Check.h"
#include "app/PromoServer.h"
#include "app/Runner.h"
#include "engine/net/PromotionHost.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/UrlOpener.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>

// Builds one command-line parser for every command, with options written straight into that
// command's options struct, and ends by calling one app function whose result is the exit status.
// Lists such as dump times come in as plain text and are converted after parsing, so that a
// malformed one gets a message of its own. Problems found here end the program with status 2
// before the command starts. promo-server leaves before an engine is made; the other commands
// share one engine, whose threads, data folder and promotion server are settled before the
// command's function receives it.
int main(int argc, char** argv) {
    CLI::App cli{"Woolvale: lead the flock home."};
    cli.set_version_flag("--version", std::string("woolvale ") + WOOLVALE_VERSION);
    // Exactly one command: none at all, or a second one, is a parse error. The dispatch at the end
    // of main relies on this.
    cli.require_subcommand(1);
    cli.fallthrough(); // options of the whole program (--root) may also follow the command
    std::string root;
    cli.add_option("--root", root, "folder holding levels/ and assets/");

    app::PlayOptions play;
    auto* playCmd = cli.add_subcommand("play", "play the game in a window");
    playCmd->add_option("--scene", play.scene, "scene to start with");
    playCmd->add_option("--seed", play.seed, "random seed");
    playCmd->add_flag("--headless", play.headless, "no window: run the scene headless and print its log");
    playCmd->add_option("--record", play.recordFile,
                        "save the seed and every input event to replay with run --input");
    playCmd->add_flag("--dev", play.dev, "reload the level file whenever it is saved");
    playCmd->add_option("--input", play.inputFile,
                        "watch a recording (play --record) in the window, ending as run --input does");
    playCmd->add_option("--speed", play.speed,
                        "with --input: play the frames this many times faster (default 1)");
    // Holds the raw text of --dump-at until parsing is over; parseTimes then fills play.dumpAt
    // from it. run and autoplay have a text of their own for the same purpose.
    std::string playDumpAt;
    playCmd->add_option("--dump-at", playDumpAt,
                        "with --input: game times of the state dumps, comma-separated");
    playCmd->add_option("--dump", play.dumpFile, "with --input: file for the state dumps");

    app::RunOptions run;
    std::string dumpAt;
    auto* runCmd = cli.add_subcommand("run", "run a scene headless");
    runCmd->add_option("--scene", run.scene,
                       "scene name (levels/NAME.json) or file (a recording has its own)");
    // The option itself is kept because run.seconds alone cannot tell an explicit `--seconds 0`
    // from the default 0; its count() can.
    auto* secondsOpt =
        runCmd->add_option("--seconds", run.seconds, "game seconds to run (a recording: all of it)");
    runCmd->add_option("--fps", run.fps, "frames per second; each frame is 1/F seconds (default 60)");
    runCmd->add_option("--seed", run.seed, "random seed (default 1)");
    runCmd->add_option("--input", run.inputFile, "JSON input script, or a recording to replay");
    runCmd->add_option("--dump-at", dumpAt, "game times of the state dumps, comma-separated");
    runCmd->add_option("--dump", run.dumpFile, "file for the state dumps");
    runCmd->add_option("--screenshot", run.screenshotFile, "PNG file of a frame");
    runCmd->add_option("--screenshot-at", run.screenshotAt, "game time of the screenshot (default: the end)");
    runCmd->add_option("--log", run.logFile, "file for the log lines");

    app::BenchOptions bench;
    std::string benchSheep, benchMeadow, benchThreads;
    // The switches say what to leave out while BenchOptions says what to do, so they are held here
    // and inverted after parsing. With neither given, both bench.bare and bench.draw end up true.
    bool benchNoBare = false, benchNoDraw = false;
    auto* benchCmd = cli.add_subcommand("bench", "time frames as the flock grows, beside the bare libraries");
    benchCmd->add_option("--sheep", benchSheep, "flock sizes, comma-separated (default 100,1000,10000)");
    benchCmd->add_option("--meadow", benchMeadow,
                         "fixed (100 x 100 whatever the flock), density (grows with the flock), or both "
                         "comma-separated (default fixed,density)");
    benchCmd->add_option("--frames", bench.frames, "frames timed for each size (default 600)");
    benchCmd->add_option("--settle", bench.settle, "frames run before timing (default 300)");
    benchCmd->add_option("--runs", bench.runs, "measurements of each size (default 1)");
    benchCmd->add_option("--fps", bench.fps, "frames per second of game time (default 60)");
    benchCmd->add_option("--seed", bench.seed, "random seed of the meadow and the game (default 1)");
    benchCmd->add_option("--threads", benchThreads,
                         "thread counts the game is measured at, comma-separated (default 1)");
    benchCmd->add_option("--csv", bench.csvFile, "also write the figures to this CSV file");
    benchCmd->add_flag("--no-bare", benchNoBare, "skip the bare-library baseline");
    benchCmd->add_flag("--no-draw", benchNoDraw, "skip timing the drawing");

    app::AutoPlayOptions autoplay;
    // Replaces the 0 that RunOptions starts with. It has to be set before parsing, which
    // overwrites it only when --seconds is given.
    autoplay.run.seconds = 600;
    auto* autoCmd =
        cli.add_subcommand("autoplay", "play a level to victory headless and save the input it used");
    autoCmd->add_option("--scene", autoplay.run.scene,
                        "level to play (with --all-levels: the menu, default menu)");
    autoCmd->add_flag("--all-levels", autoplay.allLevels,
                      "from the menu, win every level in turn until the menu shows the end of the game");
    autoCmd->add_flag("--window", autoplay.window,
                      "in the game's window, at its size and pace, with sound: watch it play");
    auto* autoSeconds =
        autoCmd->add_option("--seconds", autoplay.run.seconds,
                            "most game seconds it may take (default 600; 3000 with --all-levels)");
    autoCmd->add_option("--seed", autoplay.run.seed, "random seed (default 1)");
    autoCmd->add_option("--fps", autoplay.run.fps, "frames per second (default 60)");
    autoCmd->add_option("--record", autoplay.recordFile, "file for the input (default autoplay-SCENE.json)");
    autoCmd->add_option("--linger", autoplay.linger, "game seconds it goes on after the win (default 0)");
    std::string autoDumpAt;
    autoCmd->add_option("--dump-at", autoDumpAt, "game times of the state dumps, comma-separated");
    autoCmd->add_option("--dump", autoplay.run.dumpFile, "file for the state dumps");
    autoCmd->add_option("--screenshot", autoplay.run.screenshotFile, "PNG file of the last frame");
    autoCmd->add_option("--log", autoplay.run.logFile, "file for the log lines");

    std::vector<std::string> checkScenes;
    auto* checkCmd = cli.add_subcommand(
        "check", "check scenes and every scene they lead to (default: all of levels/); exit 2 on a problem");
    checkCmd->add_option("scenes", checkScenes, "scene names or files");

    // Threads of the frame's per-object passes: the project's "engine.threads" unless given.
    int threads = -1;
    const std::string threadsHelp = "threads for the frame's per-object passes, 1 to " +
                                    std::to_string(eng::Jobs::kMaxThreads) +
                                    " (default: the project's engine.threads, 1)";
    // The three commands can share one variable because only one of them can be on the command
    // line. bench is left out: its --threads is a list of counts, read as text into benchThreads.
    for (CLI::App* c : {playCmd, runCmd, autoCmd})
        c->add_option("--threads", threads, threadsHelp);

    // --- data folder and promotion server ---
    std::string dataDir;
    playCmd->add_option("--data-dir", dataDir, "folder for the game's saved data (default: per user)");
    runCmd->add_option("--data-dir", dataDir, "folder for the game's saved data (default: per user)");
    bool runPromoServer = false;
    runCmd->add_flag("--promo-server", runPromoServer,
                     "serve the sample promotion apps on loopback when the settings name no promotion host");
    app::PromoServerCommand promo;
    auto* promoCmd =
        cli.add_subcommand("promo-server", "serve promotion adverts and pages (docs/promotion-server.md)");
    // The same name as the program-wide --root, but an option after a command is matched against
    // that command first and falls through to the program only when unknown there. So
    // `promo-server --root X` fills promo.root and leaves root empty.
    promoCmd->add_option("--root", promo.root,
                         "folder with promotion.json and pictures/ (default: sample apps)");
    promoCmd->add_option("--host", promo.host, "address to listen on (default 127.0.0.1)");
    // The requirement counts only when promo-server is the command given, so the other commands
    // are not asked for a port.
    promoCmd->add_option("--port", promo.port, "port to listen on (0: a free one)")->required();
    // --- end of data folder and promotion server ---

    // CLI11 answers a misspelt command with "A subcommand is required"; name it instead.
    if (argc > 1 && argv[1][0] != '-') {
        // Only a first word without a leading dash is tested. In `woolvale --root x pley` the
        // first word is --root, so the misspelt command there is left to the parser's own message.
        const std::string first = argv[1];
        bool known = false;
        // With a filter, get_subcommands goes through all declared commands; without one it would
        // list only those already parsed, and nothing has been parsed yet. The filter therefore
        // accepts everything.
        for (const CLI::App* sub : cli.get_subcommands([](CLI::App*) { return true; }))
            known = known || sub->get_name() == first;
        if (!known) {
            std::cerr << "woolvale: unknown command \"" << first << "\" (run woolvale --help for the list)\n";
            return 2;
        }
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too. exit() prints the help, the version
        // or the error and returns 0 for the first two; the library's various error codes all
        // become 2, the status for bad arguments.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Empty text skips the parsing, so without --dump-at the list of times stays empty and no
    // error is raised.
    if (!autoDumpAt.empty() && !app::parseTimes(autoDumpAt, autoplay.run.dumpAt)) {
        std::cerr << "--dump-at expects times in seconds separated by commas, got \"" << autoDumpAt << "\"\n";
        return 2;
    }
    // A command converts to true when it was given on the command line, so these checks run for
    // autoplay alone.
    if (*autoCmd) {
        // The larger limit applies only when no --seconds was given: `--all-levels` alone gets
        // 3000, `--all-levels --seconds 600` keeps 600, and a single level keeps the 600 set
        // above.
        if (autoplay.allLevels && !autoSeconds->count()) autoplay.run.seconds = 3000;
        std::string e = app::checkScreenshotOptions(autoplay.run);
        // The comma operator prints the message first and then makes 2 the value returned.
        if (!e.empty()) return std::cerr << e << "\n", 2;
    }
    if (!playDumpAt.empty() && !app::parseTimes(playDumpAt, play.dumpAt)) {
        std::cerr << "--dump-at expects times in seconds separated by commas, got \"" << playDumpAt << "\"\n";
        return 2;
    }
    if (!dumpAt.empty() && !app::parseTimes(dumpAt, run.dumpAt)) {
        std::cerr << "--dump-at expects times in seconds separated by commas, got \"" << dumpAt << "\"\n";
        return 2;
    }

    run.secondsGiven = secondsOpt->count() > 0;
    // Tested before the engine is made, so options that do not fit together are refused without
    // that work.
    if (*runCmd) {
        std::string e = app::checkScreenshotOptions(run);
        if (!e.empty()) return std::cerr << e << "\n", 2;
    }

    // Returns ahead of makeEngine, so this command needs no game folder and takes nothing from the
    // engine's settings.
    if (*promoCmd) return app::servePromotion(promo);
    // Here and in the two checks below, empty text means the option was not given, and the
    // defaults already in BenchOptions stay.
    if (!benchSheep.empty() && !app::parseSheepCounts(benchSheep, bench.sheep)) {
        std::cerr << "--sheep expects flock sizes from 1 to 100000 separated by commas, got \"" << benchSheep
                  << "\"\n";
        return 2;
    }
    if (!benchMeadow.empty() && !app::parseSeries(benchMeadow, bench.series)) {
        std::cerr << "--meadow expects fixed, density or both separated by commas, got \"" << benchMeadow
                  << "\"\n";
        return 2;
    }
    if (!benchThreads.empty() && !app::parseThreadCounts(benchThreads, bench.threads)) {
        std::cerr << "--threads expects thread counts from 1 to " << eng::Jobs::kMaxThreads
                  << " separated by commas, got \"" << benchThreads << "\"\n";
        return 2;
    }
    // -1 stands for "not given" and must pass, or every command without --threads would fail. 0 is
    // refused like a number above the maximum.
    if (threads != -1 && (threads < 1 || threads > eng::Jobs::kMaxThreads)) {
        std::cerr << "--threads expects a number from 1 to " << eng::Jobs::kMaxThreads << ", got " << threads
                  << "\n";
        return 2;
    }
    bench.bare = !benchNoBare;
    bench.draw = !benchNoDraw;

    std::string error;
    auto engine = app::makeEngine(root, argv[0], error);
    // A null engine means it could not be made, with the reason in `error`.
    if (!engine) {
        std::cerr << error << "\n";
        return 2;
    }

    // Written only when --threads was given, so the project's own engine.threads stays in force
    // otherwise.
    if (threads != -1) engine->settings().threads = threads;

    // --- data folder and promotion server ---
    if (!dataDir.empty()) eng::DataFolders::of(*engine).setPersistent(dataDir);
    // Reached by every command except promo-server, so a bad promotion setting stops bench and
    // check as well as the commands that show the game.
    if (const auto& e = eng::PromotionHost::of(*engine).settingError(); !e.empty()) {
        std::cerr << "assets/project.json: " << e << "\n";
        return 2;
    }
    // Declared outside the conditions below so that the server lives until main returns, and so
    // through the whole play or run. As it is declared after the engine, it is also destroyed
    // before the engine.
    std::unique_ptr<app::PromoServer> promoServer;
    // run starts a server only on request, whereas play starts one by default unless it is
    // replaying a recording.
    if (*runCmd && runPromoServer) promoServer = app::PromoServer::startEmbedded(*engine);
    // A replay (play --input) runs as `run --input` does: no server of its own, links only recorded.
    if (*playCmd && play.inputFile.empty()) {
        promoServer = app::PromoServer::startEmbedded(*engine);
        // Links leave the game only from a window; a headless play records them like a run.
        bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        // Only the presence of either variable counts, not its value. Without a display, or with
        // --headless, the opener's mode is left as it was.
        if (!play.headless && desktop) eng::UrlOpener::of(*engine).setMode(eng::UrlOpener::Mode::System);
    }
    // --- end of data folder and promotion server ---
    if (*autoCmd) return app::runAutoPlay(*engine, autoplay);
    if (*checkCmd) return app::runCheck(*engine, checkScenes, std::cout);
    if (*runCmd) return app::runHeadless(*engine, run);
    if (*benchCmd) return app::runBench(*engine, bench);
    // Needs no test: one command is required, and the other five have returned above.
    return app::play(*engine, play);
}
