// The job pool: parallelFor covers every index once in fixed chunks whatever the number of threads,
// runs as a plain loop alone or nested, passes a chunk's exception to the caller, and the number of
// threads comes from the project setting.

#include "engine/core/Jobs.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace eng;

TEST(Jobs, EveryIndexIsVisitedOnceInChunksOfTheGivenSizeOnAnyNumberOfThreads) {
    struct Case {
        int threads;
        size_t count, chunk;
    };
    // The edges are covered too: 17 items make a chunk of 16 and one of 1, 16 make exactly one
    // chunk, 0 make none, and a chunk size of 0 counts as 1.
    const Case cases[] = {{1, 1000, 16}, {2, 1000, 16}, {4, 1000, 16}, {4, 17, 16}, {4, 16, 16},
                          {4, 1, 16},    {4, 0, 16},    {8, 5000, 1},  {3, 100, 0}};
    for (const Case& c : cases) {
        Jobs jobs(c.threads);
        EXPECT_EQ(jobs.threads(), c.threads);
        // Atomic because several threads may write at once. Atomics cannot be copied or moved, so
        // the vector gets its full size here and never grows.
        std::vector<std::atomic<int>> seen(c.count);
        std::atomic<bool> aligned{true};
        const size_t chunk = c.chunk ? c.chunk : 1;
        for (int pass = 0; pass < 3; ++pass) // the pool is reused pass after pass
            jobs.parallelFor(c.count, c.chunk, [&](size_t begin, size_t end) {
                // With one thread or a single chunk the whole range may come in one call, so those
                // cases are left out. Otherwise each range starts on a multiple of the chunk and
                // is full unless it is the last: of 17 items, [16, 17) is short but ends at the
                // count.
                if (c.threads > 1 && c.count > chunk &&
                    (begin % chunk != 0 || (end - begin != chunk && end != c.count)))
                    aligned = false;
                for (size_t i = begin; i < end; ++i)
                    seen[i]++;
            });
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(seen[i], 3) << "index " << i << " of " << c.count << " on " << c.threads << " threads";
        EXPECT_TRUE(aligned) << c.count << " items in chunks of " << c.chunk << " on " << c.threads;
    }
}

TEST(Jobs, AloneOrNestedItIsOnePlainCallOnTheCallingThread) {
    Jobs alone(1);
    int calls = 0;
    const auto caller = std::this_thread::get_id();
    alone.parallelFor(1000, 10, [&](size_t begin, size_t end) {
        ++calls;
        EXPECT_EQ(begin, 0u);
        EXPECT_EQ(end, 1000u);
        EXPECT_EQ(std::this_thread::get_id(), caller);
    });
    EXPECT_EQ(calls, 1);

    Jobs jobs(4);
    std::atomic<int> inner{0}, innerCalls{0};
    // The 64 outer calls each add 10 items, 640 in all. Had the inner loop been cut into chunks of
    // 1, innerCalls would be 640 and not 64.
    jobs.parallelFor(64, 1, [&](size_t, size_t) {
        const auto self = std::this_thread::get_id();
        jobs.parallelFor(10, 1, [&](size_t begin, size_t end) {
            EXPECT_EQ(std::this_thread::get_id(), self);
            inner += int(end - begin);
            ++innerCalls;
        });
    });
    EXPECT_EQ(inner, 640);
    EXPECT_EQ(innerCalls, 64) << "a nested loop is one call, not chunks";
}

TEST(Jobs, AChunksExceptionReachesTheCallerAfterTheOthersAreDoneAndThePoolGoesOn) {
    Jobs jobs(4);
    std::atomic<int> done{0};
    EXPECT_THROW(jobs.parallelFor(100, 1,
                                  [&](size_t begin, size_t) {
                                      if (begin == 37) throw std::runtime_error("chunk 37");
                                      ++done;
                                  }),
                 std::runtime_error);
    // The throwing chunk leaves before it counts, and the other 99 still run. Reading the total
    // straight after the throw works only because parallelFor waits for them before it passes the
    // exception on.
    EXPECT_EQ(done, 99);
    std::atomic<int> after{0};
    jobs.parallelFor(100, 1, [&](size_t begin, size_t end) { after += int(end - begin); });
    EXPECT_EQ(after, 100);
}

TEST(Jobs, TheThreadCountChangesBetweenPassesWithinItsLimits) {
    Jobs jobs;
    EXPECT_EQ(jobs.threads(), 1);
    // The order makes the pool grow, shrink and grow again. 1000 items in chunks of 7 are 142 full
    // chunks and one of 6, so a lost remainder would show in the sum.
    for (int n : {4, 2, 1, 3}) {
        jobs.setThreads(n);
        EXPECT_EQ(jobs.threads(), n);
        std::atomic<int> sum{0};
        jobs.parallelFor(1000, 7, [&](size_t begin, size_t end) { sum += int(end - begin); });
        EXPECT_EQ(sum, 1000);
    }
    // A count outside the limits is clamped here, while the project setting refuses it with an
    // error.
    jobs.setThreads(0);
    EXPECT_EQ(jobs.threads(), 1);
    jobs.setThreads(1000);
    EXPECT_EQ(jobs.threads(), Jobs::kMaxThreads);
}

TEST(Jobs, TheProjectSettingChoosesTheThreadsAndRefusesWhatIsNoCount) {
    Settings s;
    EXPECT_EQ(s.threads, 1);
    ASSERT_EQ(s.loadJson(Json::parse(R"({"engine": {"threads": 4}})")), "");
    EXPECT_EQ(s.threads, 4);
    // The last two cases are a misspelt key and an "engine" that is no object. The search text
    // leaves its quote open, so it matches a message about "engine" itself as well as one about a
    // key inside it.
    for (const char* bad : {R"({"engine": {"threads": 0}})", R"({"engine": {"threads": 65}})",
                            R"({"engine": {"threads": 2.5}})", R"({"engine": {"threads": "4"}})",
                            R"({"engine": {"thread": 4}})", R"({"engine": 4})"}) {
        Settings t;
        const std::string err = t.loadJson(Json::parse(bad), "project.json");
        EXPECT_NE(err.find("project.json: \"engine"), std::string::npos) << bad << ": " << err;
        EXPECT_EQ(t.threads, 1) << bad;
    }
}
