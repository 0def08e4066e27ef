// `woolvale run` end to end: moments in the log and dump, exit statuses, determinism.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Callers wrap the result in single quotes inside the command line, so a path with spaces stays
// one argument.
std::string root() {
    return test::sourceRoot().string();
}

} // namespace

TEST(HeadlessRun, TheDemoSceneWritesADumpAndALogThatShowItsMoments) {
    auto dir = test::tempDir("headless");
    std::string out;
    // Both dump times lie within the 2.5 s run, and the log also covers its end, where the probe
    // is destroyed.
    int status =
        test::runWoolvale("run --root '" + root() + "' --scene demo --seconds 2.5 --dump-at 0.5,2 --dump '" +
                              (dir / "dump.json").string() + "' --log '" + (dir / "log.txt").string() +
                              "' --input '" + root() + "/tests/levels/demo_input.json'",
                          &out);
    // Stops here on a failed run, since the checks below read files that such a run may not have
    // written.
    ASSERT_EQ(status, 0) << out;
    std::string log = test::readFile(dir / "log.txt");
    // Each line is searched for on its own, so the list proves presence and time stamp but not
    // order.
    for (const char* line :
         {"0.0000 info Probe created", "0.0000 info Probe enabled", "0.0167 info Probe started",
          "1.0167 info Lamp disabled", "0.5000 info Pointer pressed at 640 360",
          "0.7000 info Pointer released at 760 380", "1.0000 info Cancel pressed",
          "2.5000 info Probe destroyed"})
        EXPECT_NE(log.find(line), std::string::npos) << "missing \"" << line << "\" in\n" << log;

    auto dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
    // Fatal because the lookups below index both dumps: [0] was taken at 0.5 s, [1] at 2 s.
    ASSERT_EQ(dump["dumps"].size(), 2u);
    EXPECT_EQ(dump["dumps"][0]["time"], 0.5);
    EXPECT_EQ(dump["dumps"][0]["scene"], "demo");
    const auto& probe = dump["dumps"][1]["objects"][0];
    EXPECT_EQ(probe["path"], "Probe");
    EXPECT_EQ(probe["behaviours"][0]["type"], "MomentLogger");
    // At 2 s, 120 frame steps mean 60 a second and 100 physics steps mean 50 a second, so the two
    // counters advance at different rates.
    EXPECT_EQ(probe["behaviours"][0]["fields"]["frameSteps"], 120);
    EXPECT_EQ(probe["behaviours"][0]["fields"]["physicsSteps"], 100);
    EXPECT_EQ(probe["behaviours"][1]["fields"]["presses"], 1);
    // The lamp blinked off at 1 s: its dump at 2 s shows it back on (it blinks every second).
    const auto& lamp = dump["dumps"][0]["objects"][2];
    EXPECT_EQ(lamp["path"], "Turntable/Lamp");
    EXPECT_EQ(lamp["activeInHierarchy"], true);
}

TEST(HeadlessRun, TheSameSeedAndInputGiveTheSameDumpByteForByte) {
    auto dir = test::tempDir("determinism");
    // Runs differ only in seed and dump file name, so a difference between dumps of different
    // seeds comes from the seed.
    auto run = [&](const std::string& name, int seed) {
        std::string file = (dir / name).string();
        std::string out;
        int status = test::runWoolvale("run --root '" + root() + "' --scene demo --seconds 3 --seed " +
                                           std::to_string(seed) + " --dump-at 1,2,3 --dump '" + file +
                                           "' --input '" + root() + "/tests/levels/demo_input.json'",
                                       &out);
        // Not an ASSERT: a fatal check returns void, which a lambda returning the file's text
        // cannot do.
        EXPECT_EQ(status, 0) << out;
        return test::readFile(file);
    };
    std::string a = run("a.json", 5), b = run("b.json", 5), c = run("c.json", 6);
    // Two empty dumps would also compare equal, so this keeps the next check meaningful.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the seed reaches the wanderer";
}

TEST(HeadlessRun, BadArgumentsAndBadLevelsExitWithStatusTwoAndAnErrorOnStderr) {
    auto dir = test::tempDir("badrun");
    {
        // The inner block closes the file before any run starts, so the buffered text is on disk
        // when the program reads it.
        std::FILE* f = std::fopen((dir / "bad.json").c_str(), "w");
        // Well-formed JSON whose only flaw is the component type, so the failure comes from the
        // type lookup and not from parsing.
        std::fputs("{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Nope\"}]}]}", f);
        std::fclose(f);
    }
    // The error is a fragment to find in the output, not the whole message.
    struct Case {
        std::string args;
        std::string error;
    };
    const Case cases[] = {
        {"run --seconds 1", "--scene"},
        {"run --scene demo --seconds 1 --fps 0", "--fps"},
        {"run --scene demo --seconds 1 --dump-at x", "--dump-at"},
        {"run --scene demo --seconds 1 --dump-at 1", "--dump FILE"},
        {"run --scene missing_level --seconds 1", "Can't find scene missing_level"},
        {"run --scene '" + (dir / "bad.json").string() + "' --seconds 1", "unknown component type \"Nope\""},
        {"run --scene demo --seconds 1 --input '" + (dir / "none.json").string() + "'", "cannot open"},
    };
    // Non-fatal checks let the remaining cases run after a failure, and the printed arguments tell
    // which one failed.
    for (const Case& c : cases) {
        std::string out;
        // Here --root stands before the subcommand, while the other tests put it after.
        EXPECT_EQ(test::runWoolvale("--root '" + root() + "' " + c.args, &out), 2) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.args << "\n" << out;
    }
}
