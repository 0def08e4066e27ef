// A long session in one process: many scene loads between the menu and a level leave resident memory
// flat and no behaviour, routine or download behind.

#include "engine/core/Behaviour.h"
#include "engine/net/Downloads.h"
#include "engine/platform/DataFolders.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iostream>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Under the sanitizers a tenth as many loads, and only the leak checks: their allocator keeps freed
// memory in quarantine, so resident memory says nothing there.
constexpr int kLoads = kSanitized ? 100 : 1000;
// Growth of resident memory allowed over the whole session (allocator caches, the log kept in memory).
constexpr double kMarginMiB = 24;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

TEST(Soak, AThousandSceneLoadsKeepMemoryFlatAndLeaveNothingBehind) {
    const auto data = test::tempDir("soak");
    const long behavioursBefore = eng::Behaviour::alive();
    const long routinesBefore = eng::Routine::promise_type::alive;
    double startMiB = 0, endMiB = 0;
    {
        eng::Engine engine(test::sourceRoot());
        engine.settings().loadFile((test::sourceRoot() / "assets" / "project.json").string());
        // The art generated at build time, beside the executable.
        engine.assets().folders.push_back(std::filesystem::path(WOOLVALE_BINARY).parent_path() / "generated");
        eng::DataFolders::of(engine).setPersistent(data);
        // Back and forth as a player does: the level is asked for from the menu's frame, the menu from
        // the level's, each running a few frames before the next load.
        auto session = [&](int loads) {
            for (int i = 0; i < loads; ++i) {
                engine.loadScene(i % 2 ? "menu" : "level1");
                for (int f = 0; f < 3; ++f)
                    engine.frame(1.0f / 60);
                ASSERT_NE(engine.scene(), nullptr);
                engine.log().clearCaptured();
            }
        };
        ASSERT_EQ(engine.loadSceneNow("menu"), "");
        session(20); // caches, pools and assets reach their working size
        startMiB = residentMiB();
        session(kLoads);
        endMiB = residentMiB();
        engine.unloadScene();
        auto& downloads = eng::Downloads::of(engine);
        EXPECT_TRUE(downloads.settle(10));
        downloads.poll();
        EXPECT_EQ(downloads.inFlight(), 0u) << "downloads left in flight";
    }
    EXPECT_EQ(eng::Behaviour::alive(), behavioursBefore) << "behaviours left behind";
    EXPECT_EQ(eng::Routine::promise_type::alive, routinesBefore) << "routines left behind";
    std::cout << "soak: " << kLoads << " scene loads, resident memory " << startMiB << " MiB at start, "
              << endMiB << " MiB at end\n";
    if (!kSanitized) {
        EXPECT_LT(endMiB - startMiB, kMarginMiB) << "resident memory grew";
    }
    std::filesystem::remove_all(data);
}
