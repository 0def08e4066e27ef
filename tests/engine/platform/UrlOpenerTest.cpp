/*
 * Checks which addresses the opener accepts and how it hands them to the system. Record mode, the
 * default, notes an accepted address and logs it. For System mode the fixture replaces PATH with a
 * folder holding a small script named xdg-open, which writes down what it received. The script
 * runs as a separate process, so a test must wait through arguments() before judging the result.
 */
#include "engine/platform/UrlOpener.h"
#include "engine/core/Engine.h"
#include "engine/platform/DataFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;
using eng::UrlOpener;

size_t linesStartingWith(const eng::Log& log, eng::LogLevel level, const std::string& start) {
    // rfind with position 0 can match at the very start alone, which makes it a prefix test.
    return size_t(std::count_if(log.captured().begin(), log.captured().end(), [&](const eng::LogLine& l) {
        return l.level == level && l.text.rfind(start, 0) == 0;
    }));
}

TEST(UrlOpener, RecordsWebAndStoreAddressesAndRefusesEverythingElse) {
    eng::Engine engine;
    // Must be on before the first open, since the checks below read the captured lines.
    engine.log().setCapture(true);
    UrlOpener& opener = UrlOpener::of(engine);
    EXPECT_EQ(opener.mode(), UrlOpener::Mode::Record);
    const std::string accepted[] = {
        "http://example.org",
        "https://example.org/apps?id=1&lang=en#top",
        "HTTPS://user@example.org:8443/x",
        "market://details?id=org.example.meadow",
        "amzn://apps/android?p=org.example.meadow",
        "itms-apps://itunes.apple.com/app/id123456",
    };
    // Besides other schemes, these lack a host or the two slashes, or contain a space, a line
    // break or non-ASCII bytes. The last is 20 + 2048 = 2068 characters long and is refused for
    // its length.
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript:alert(1)",
        "data:text/html,<b>hi</b>",
        "intent://scan/#Intent;end",
        "ftp://example.org/",
        "http://",
        "http:example.org",
        "https:///path",
        "http://:80/",
        "http://example.org/a b",
        "http://example.org/\nsecond",
        "http://example.org/\xc3\xa9",
        "market:",
        "-h",
        "https://example.org/" + std::string(2048, 'a'),
    };
    for (auto& url : accepted)
        EXPECT_TRUE(opener.open(url)) << url;
    for (auto& url : refused)
        EXPECT_FALSE(opener.open(url)) << url;
    // Compares order as well as content, so a refused address that slipped into the record would
    // show.
    EXPECT_EQ(opener.opened(), std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    EXPECT_TRUE(engine.log().contains(eng::LogLevel::Info,
                                      "Open URL (recorded) market://details?id=org.example.meadow"));
    // One error line for each refusal, so none is silent or reported twice.
    EXPECT_EQ(linesStartingWith(engine.log(), eng::LogLevel::Error, "Refused to open"), std::size(refused));
}

// Puts a stand-in xdg-open first on PATH that writes how many arguments it got, each one, and
// whether a file the game holds open reached it.
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin = fs::temp_directory_path() / ("woolvale-opener-" + std::to_string(::getpid()));
        fs::create_directories(bin);
        out = bin / "arguments.txt";
        // Without close-on-exec this descriptor would pass to a started program unless the opener
        // prevents it. The script looks for its number under /proc/self/fd.
        gameFile = open(bin.c_str(), O_RDONLY | O_DIRECTORY); // no close-on-exec
        const std::string fd = std::to_string(gameFile);
        // The script writes to a .part file and renames it at the end, so arguments() cannot read
        // a half-written result. It calls mv by its full path because PATH no longer leads to it.
        std::string script = "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"; [ -e /proc/self/fd/" + fd +
                             " ] && echo inherited; } > \"" + out.string() + ".part\"\n/bin/mv \"" +
                             out.string() + ".part\" \"" + out.string() + "\"\n";
        ASSERT_EQ(eng::DataFolders::writeWhole(bin / "xdg-open", script), "");
        // The lookup on PATH needs an executable file, and writeWhole takes no mode.
        chmod((bin / "xdg-open").c_str(), 0755);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        close(gameFile);
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(bin);
    }
    // What the stand-in wrote, once it has run (waits for the file, not for a fixed time).
    std::string arguments() {
        // Polls every 2 ms for up to 10 seconds. The text returned when nothing appears makes the
        // failed comparison readable.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !fs::exists(out) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return eng::DataFolders::readWhole(out).value_or("(xdg-open did not run)");
    }
    fs::path bin, out;
    int gameFile = -1;
    std::string oldPath;
};

TEST_F(SystemOpenerTest, HandsTheAddressAloneToXdgOpenAsOneArgumentWithoutAShell) {
    eng::Engine engine;
    UrlOpener& opener = UrlOpener::of(engine);
    opener.setMode(UrlOpener::Mode::System);
    // Contains characters a shell would act on: a separator, a pipe, substitutions and quotes.
    const std::string url = "https://example.org/?a=1;touch${IFS}pwned&b=$(id)|`id`'\"";
    ASSERT_TRUE(opener.open(url));
    // The count 1 shows the address was not split, and the absence of an "inherited" line shows
    // the open descriptor did not get through.
    EXPECT_EQ(arguments(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(opener.opened(), std::vector<std::string>{url});
}

TEST_F(SystemOpenerTest, ReportsASystemWithoutXdgOpen) {
    fs::remove(bin / "xdg-open");
    eng::Engine engine;
    engine.log().setCapture(true);
    UrlOpener& opener = UrlOpener::of(engine);
    opener.setMode(UrlOpener::Mode::System);
    EXPECT_FALSE(opener.open("https://example.org/"));
    // An address that could not be handed over is not counted as opened.
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_EQ(linesStartingWith(engine.log(), eng::LogLevel::Error, "Cannot open https://example.org/"), 1u);
}

} // namespace
