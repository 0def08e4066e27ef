/*
 * Fetches from a loopback server and a scratch folder to pin down what a download delivers, how it
 * fails and how it ends early. A worker carries out the transfers, and a finished result reaches
 * its handle only on a poll, which the fixture makes by hand and an engine makes during its frame.
 * Replies held at the server's gate keep a transfer open, and waiting for such a stall before
 * cancelling, destroying or stopping anything makes sure that the transfer is really under way.
 * Cases that must end by cancellation use a 30 s time-out, so that running out of time cannot pass
 * for it.
 */
#include "engine/net/Downloads.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/DataFolders.h"

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using eng::DownloadFailure;

// Every byte value 40 times over, 10240 bytes in all. Zero bytes, line ends and values above 127
// would show up any place that treats a body as text or as a C string.
std::string allBytes() {
    std::string s;
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            s += char(b);
    return s;
}

// A server with the replies the cases below need, and a scratch folder for file addresses.
class DownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& h = server.http;
        h.Get("/text", [](const auto&, auto& res) { res.set_content("hello, flock\n", "text/plain"); });
        h.Get("/bytes",
              [](const auto&, auto& res) { res.set_content(allBytes(), "application/octet-stream"); });
        h.Get("/missing",
              [](const auto&, auto& res) { res.status = 404, res.set_content("no", "text/plain"); });
        h.Get("/broken",
              [](const auto&, auto& res) { res.status = 500, res.set_content("oops", "text/plain"); });
        h.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/text"); });
        // Redirects that leave http must be refused even though the first address was allowed.
        h.Get("/to-file", [](const auto&, auto& res) { res.set_redirect("file:///etc/hostname"); });
        h.Get("/to-ftp", [](const auto&, auto& res) { res.set_redirect("ftp://127.0.0.1:1/file"); });
        h.Get("/stall", [this](const auto&, auto& res) {
            // Holds the reply back, so the client sees a connection that was accepted but gets no
            // answer.
            server.gate();
            res.set_content("late", "text/plain");
        });
        // Announces its length of 5000 in the header, unlike the chunked reply below, whose size
        // shows only as the pieces arrive. The size limit has to hold for both.
        h.Get("/big", [](const auto&, auto& res) { res.set_content(std::string(5000, 'x'), "text/plain"); });
        h.Get("/big-chunked", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string piece(1000, 'y');
                for (int i = 0; i < 5; ++i)
                    sink.write(piece.data(), piece.size());
                sink.done();
                return true;
            });
        });
        // Half the promised body, then the connection drops.
        h.Get("/half", [](const auto&, auto& res) {
            // The first call writes 500 of the 1000 promised bytes. The next one comes with offset
            // 500 and returns false, which makes the server drop the connection.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                std::string piece(500, 'z');
                sink.write(piece.data(), piece.size());
                return true;
            });
        });
        server.start();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("woolvale-downloads-" + std::to_string(::getpid()));
        fs::create_directories(folder / "inside");
        eng::DataFolders::writeWhole(folder / "inside" / "reply.txt", "local\nreply\n");
        eng::DataFolders::writeWhole(folder / "inside" / "picture.bin", allBytes());
        // Lies next to "inside", so a download whose root is "inside" must never deliver it.
        eng::DataFolders::writeWhole(folder / "outside.txt", "secret");
    }
    void TearDown() override {
        server.stop();
        fs::remove_all(folder);
    }

    // Waits for the worker and delivers, as the next frame would.
    eng::DownloadResult finish(eng::Download& d) {
        // settle only waits for the transfer to end, here for up to 10 s; poll then hands the
        // result to the handle.
        EXPECT_TRUE(downloads.settle(10));
        downloads.poll();
        EXPECT_TRUE(d.done());
        return d.result();
    }
    std::string fileUrl(const fs::path& p) const { return "file://" + p.string(); }

    // Members are destroyed in reverse order, so the downloads go before the server they talk to.
    test::LoopbackServer server;
    eng::Downloads downloads;
    fs::path folder;
};

// A loopback port that nothing listens on: bound for a moment, then closed.
int unusedPort() {
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then reads back which it was. Since listen is never called, a connection to it
    // is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Replaces the list of schemes, so http is refused with these options. An empty root sets no
// folder limit; otherwise the file must lie under the root.
eng::DownloadOptions fileOnly(const fs::path& root = {}) {
    eng::DownloadOptions o;
    o.schemes = {"file"};
    o.fileRoot = root;
    return o;
}

TEST_F(DownloadsTest, DeliversTextAndBytesOverHttpAndFileAddresses) {
    struct Case {
        std::string url;
        eng::DownloadOptions options;
        std::string body;
    } cases[] = {
        {server.url("/text"), {}, "hello, flock\n"},
        {server.url("/bytes"), {}, allBytes()},
        {server.url("/moved"), {}, "hello, flock\n"},
        {fileUrl(folder / "inside" / "reply.txt"), fileOnly(), "local\nreply\n"},
        {fileUrl(folder / "inside" / "picture.bin"), fileOnly(folder / "inside"), allBytes()},
        // "file:///" + an absolute path, as the game builds cache addresses.
        {"file:///" + (folder / "inside" / "reply.txt").string(), fileOnly(folder), "local\nreply\n"},
        {"file://localhost" + (folder / "inside" / "reply.txt").string(), fileOnly(folder), "local\nreply\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        eng::Download d = downloads.get(c.url, c.options);
        eng::DownloadResult r = finish(d);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.body, c.body);
        // A file has no HTTP status and reports 0. The redirected address reports the 200 of the
        // final reply, not the 302 on the way.
        EXPECT_EQ(r.httpCode, c.url.rfind("http", 0) == 0 ? 200 : 0);
    }
}

TEST_F(DownloadsTest, FailsWithoutAPartialBodyWhenTheReplyIsRefusedBrokenOrTooLong) {
    eng::DownloadOptions shortWait;
    // Short, so that the stalled reply runs out of time quickly.
    shortWait.timeout = 0.3;
    eng::DownloadOptions small;
    small.maxBytes = 1000;
    const int deadPort = unusedPort();
    struct Case {
        std::string url;
        eng::DownloadOptions options;
        DownloadFailure failure;
        // Shows how far the transfer got: 0 when no reply came, 302 when the redirect itself was
        // refused, and 200 when the header was fine but the body was too long or broke off.
        long httpCode;
    } cases[] = {
        {"ftp://127.0.0.1/file", {}, DownloadFailure::Refused, 0},
        {"javascript:alert(1)", {}, DownloadFailure::Refused, 0},
        {"no scheme at all", {}, DownloadFailure::Refused, 0},
        {fileUrl(folder / "inside" / "reply.txt"), {}, DownloadFailure::Refused, 0},
        {server.url("/text"), fileOnly(), DownloadFailure::Refused, 0},
        {server.url("/to-file"), {}, DownloadFailure::Refused, 302},
        {server.url("/to-ftp"), {}, DownloadFailure::Refused, 302},
        {fileUrl(folder / "outside.txt"), fileOnly(folder / "inside"), DownloadFailure::Refused, 0},
        {fileUrl(folder / "inside" / ".." / "outside.txt"), fileOnly(folder / "inside"),
         DownloadFailure::Refused, 0},
        {fileUrl(folder / "inside" / "%2E%2E" / "outside.txt"), fileOnly(folder / "inside"),
         DownloadFailure::Refused, 0},
        {fileUrl(folder / "inside"), fileOnly(), DownloadFailure::Refused, 0},
        {fileUrl(folder / "inside" / "none.txt"), fileOnly(), DownloadFailure::Refused, 0},
        {"file://elsewhere" + (folder / "inside" / "reply.txt").string(), fileOnly(),
         DownloadFailure::Refused, 0},
        {server.url("/missing"), {}, DownloadFailure::HttpStatus, 404},
        {server.url("/broken"), {}, DownloadFailure::HttpStatus, 500},
        {server.url("/stall"), shortWait, DownloadFailure::TimedOut, 0},
        {server.url("/big"), small, DownloadFailure::TooLarge, 200},
        {server.url("/big-chunked"), small, DownloadFailure::TooLarge, 200},
        {fileUrl(folder / "inside" / "picture.bin"),
         [] {
             // Built in place because this case needs both the file scheme and a limit; the
             // picture's 10240 bytes far exceed 100.
             auto o = fileOnly();
             o.maxBytes = 100;
             return o;
         }(),
         DownloadFailure::TooLarge, 0},
        {server.url("/half"), {}, DownloadFailure::Network, 200},
        {"http://127.0.0.1:" + std::to_string(deadPort) + "/text", {}, DownloadFailure::Network, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        eng::Download d = downloads.get(c.url, c.options);
        eng::DownloadResult r = finish(d);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_EQ(r.httpCode, c.httpCode);
        // Bytes that did arrive, such as the 500 of /half, must not be handed on as if they were
        // the reply.
        EXPECT_EQ(r.body, "");
        EXPECT_NE(r.error, "");
    }
}

TEST_F(DownloadsTest, AServerThatGoesAwayFailsTheTransferInFlightAndTheNextOne) {
    server.http.Get("/dribble", [this](const auto&, auto& res) {
        res.set_content_provider(1000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false; // the server is going away
            // Sends 10 of the 1000 promised bytes and then holds, so the server stops in the
            // middle of a body.
            sink.write("first half", 10);
            server.gate();
            return true;
        });
    });
    eng::Download inFlight = downloads.get(server.url("/dribble"));
    // Without this wait the server could stop before the request arrived, and the test would only
    // see a failed connection.
    ASSERT_TRUE(server.waitForStalled(1));
    server.stop();
    EXPECT_EQ(finish(inFlight).failure, DownloadFailure::Network);
    eng::Download after = downloads.get(server.url("/text"));
    EXPECT_EQ(finish(after).failure, DownloadFailure::Network);
}

TEST_F(DownloadsTest, DroppingOrCancellingAHandleStopsItsTransfer) {
    eng::DownloadOptions patient;
    patient.timeout = 30;
    eng::Download kept = downloads.get(server.url("/stall"), patient);
    { eng::Download dropped = downloads.get(server.url("/stall"), patient); }
    // Waits for one stalled request, not two, since the dropped transfer may end before it ever
    // reaches the server.
    ASSERT_TRUE(server.waitForStalled(1));
    kept.cancel();
    // Cancelling fills in the result at once, without a poll. The same check after the poll below
    // makes sure that a late delivery does not overwrite it.
    EXPECT_EQ(kept.result().failure, DownloadFailure::Cancelled);
    // Both transfers are gone long before the 30 s time-out, and nothing is delivered for them.
    EXPECT_TRUE(downloads.settle(5));
    downloads.poll();
    EXPECT_EQ(downloads.inFlight(), 0u);
    EXPECT_EQ(kept.result().failure, DownloadFailure::Cancelled);
    // The worker goes on serving new requests.
    eng::Download next = downloads.get(server.url("/text"));
    EXPECT_TRUE(finish(next).ok());
}

// A behaviour whose routine awaits one download and keeps what it got.
struct Fetcher : eng::Behaviour {
    // Set this and the options after adding the component and before the first frame, which starts
    // the routine that reads them.
    std::string url;
    eng::DownloadOptions options;
    bool resumed = false;
    eng::DownloadResult got;
    void onStart() override { startRoutine(fetch()); }
    eng::Routine fetch() {
        // The handle that get returns is a temporary kept in the routine's own frame while it
        // waits. Dropping the routine therefore destroys the handle, which cancels the transfer.
        got = co_await eng::Downloads::of(engine()).get(url, options);
        resumed = true;
    }
};

TEST_F(DownloadsTest, ARoutineResumesOnTheFrameAfterTheResultIsDelivered) {
    eng::Engine engine;
    engine.newScene("fetch");
    auto* f = engine.scene()->createObject("fetcher")->addComponent<Fetcher>();
    f->url = server.url("/text");
    engine.frame(0.02f); // starts the routine and the transfer
    // Waiting between frames makes the frame count exact: the result is ready before the second
    // frame, which delivers it, and the third resumes the routine.
    ASSERT_TRUE(eng::Downloads::of(engine).settle(10));
    engine.frame(0.02f); // delivered after this frame's routines
    EXPECT_FALSE(f->resumed);
    engine.frame(0.02f);
    ASSERT_TRUE(f->resumed);
    EXPECT_EQ(f->got.text(), "hello, flock\n");
}

TEST_F(DownloadsTest, AnOwnerDestroyedMidDownloadCancelsItSafely) {
    eng::Engine engine;
    engine.newScene("fetch");
    auto* o = engine.scene()->createObject("fetcher");
    auto* f = o->addComponent<Fetcher>();
    f->url = server.url("/stall");
    f->options.timeout = 30;
    engine.frame(0.02f);
    // The request must have reached the server before the object is destroyed, or there would be
    // no running transfer to cancel.
    ASSERT_TRUE(server.waitForStalled(1));
    o->destroy();
    engine.frame(0.02f); // the object goes at the end of this frame
    engine.frame(0.02f); // its routine is dropped, and the download with it
    // 5 s is far below the 30 s time-out, so settling in time proves that the transfer was
    // cancelled.
    EXPECT_TRUE(eng::Downloads::of(engine).settle(5));
    engine.frame(0.02f);
    EXPECT_EQ(eng::Downloads::of(engine).inFlight(), 0u);
}

TEST_F(DownloadsTest, ShuttingTheEngineDownWithDownloadsInFlightNeitherHangsNorCrashes) {
    // Declared outside the block so that the handle lives longer than the engine that serves it.
    eng::Download outlives;
    {
        eng::Engine engine;
        engine.newScene("fetch");
        auto* f = engine.scene()->createObject("fetcher")->addComponent<Fetcher>();
        f->url = server.url("/stall");
        f->options.timeout = 30;
        eng::DownloadOptions patient;
        patient.timeout = 30;
        outlives = eng::Downloads::of(engine).get(server.url("/stall"), patient);
        engine.frame(0.02f);
        // Two requests must be held: the one made directly and the one the component's routine
        // started during the frame.
        ASSERT_TRUE(server.waitForStalled(2));
    }
    EXPECT_TRUE(outlives.done());
    // The engine's end must settle the handle as cancelled, so that its holder is not left waiting
    // for a result that can no longer come.
    EXPECT_EQ(outlives.result().failure, DownloadFailure::Cancelled);
    outlives.cancel(); // harmless once the engine is gone
}

} // namespace
