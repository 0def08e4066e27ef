// `woolvale bench` on a tiny flock: it runs the whole meadow (game and bare baseline), prints its row
// and writes a CSV row whose figures are all there, which the plot script draws. No timing is asserted.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ','))
        cells.push_back(cell);
    return cells;
}

std::vector<std::map<std::string, std::string>> readCsv(const std::string& text) {
    std::stringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        EXPECT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

TEST(BenchCommand, ATinyFlockRunsTheGameTheBareBaselineAndTheDrawingAndWritesEveryFigure) {
    const auto dir = test::tempDir("bench");
    const std::string csv = (dir / "bench.csv").string();
    std::string out;
    const int status = test::runWoolvale(
        "bench --root '" + test::sourceRoot().string() + "' --sheep 20 --frames 5 --csv '" + csv + "'", &out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("game/bare"), std::string::npos) << out;
    EXPECT_EQ(out.find("the game logged"), std::string::npos) << out;

    // One row for each meadow: the fixed one and the one that grows with the flock.
    const auto rows = readCsv(test::readFile(csv));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("meadow"), "fixed");
    EXPECT_EQ(rows[1].at("meadow"), "density");
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("sheep"), "20");
        EXPECT_EQ(row.at("frames"), "5");
        EXPECT_EQ(row.at("game_errors"), "0");
        for (const char* column : {"game_mean_ms", "game_p99_ms", "bare_mean_ms", "bare_p99_ms",
                                   "game_over_bare", "draw_mean_ms", "draw_p99_ms"})
            EXPECT_GT(std::stod(row.at(column)), 0) << column;
        // Five frames of 1/60 s hold four physics steps of 0.02 s at most, and both worlds take the same.
        EXPECT_EQ(row.at("game_physics_steps"), row.at("bare_physics_steps"));
        EXPECT_GE(std::stoi(row.at("game_agents")), 1); // the shepherd walks the circuit
        EXPECT_GE(std::stoi(row.at("bare_agents")), 1);
    }

    // The plot of BENCHMARKS.md is drawn from this CSV.
    const std::string png = (dir / "bench.png").string();
    const std::string plot = "'" + (test::sourceRoot() / "tools" / "plot-bench").string() + "' '" + csv +
                             "' '" + png + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(plot.c_str()), 0) << plot;
    EXPECT_EQ(test::readFile(png).substr(1, 3), "PNG");
}

TEST(BenchCommand, RefusesMalformedOptions) {
    const std::string root = " --root '" + test::sourceRoot().string() + "'";
    for (const char* args :
         {"bench --sheep 0", "bench --sheep 10,,20", "bench --sheep ten", "bench --sheep 200000",
          "bench --frames 0", "bench --runs 0", "bench --fps -1", "bench --meadow", "bench --meadow big",
          "bench --meadow fixed,", "bench --threads 0", "bench --threads 1,,2", "bench --threads 65",
          "run --scene menu --seconds 1 --threads 0", "autoplay --scene level1 --threads 99"}) {
        std::string out;
        EXPECT_EQ(test::runWoolvale(std::string(args) + root, &out), 2) << args << "\n" << out;
    }
}

TEST(BenchCommand, EachThreadCountIsARowThatEndsInTheSameStateBesideOneBareBaseline) {
    const auto dir = test::tempDir("bench_threads");
    const std::string csv = (dir / "bench.csv").string();
    std::string out;
    ASSERT_EQ(test::runWoolvale("bench --root '" + test::sourceRoot().string() +
                                    "' --sheep 40 --frames 5 --meadow fixed --no-draw --threads 1,3 --csv '" +
                                    csv + "'",
                                &out),
              0)
        << out;
    const auto rows = readCsv(test::readFile(csv));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("threads"), "1");
    EXPECT_EQ(rows[1].at("threads"), "3");
    for (const char* same : {"game_physics_steps", "game_followers", "game_to_pens", "game_agents",
                             "game_awake", "bare_mean_ms", "bare_awake", "game_errors"})
        EXPECT_EQ(rows[0].at(same), rows[1].at(same)) << same;
    EXPECT_GT(std::stod(rows[1].at("game_mean_ms")), 0);
}

} // namespace
