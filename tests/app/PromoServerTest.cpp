/*
 * Runs the promotion server on a loopback port and checks what a client gets from it over real
 * HTTP. Content comes from the built-in samples or from a temporary folder that a test fills and
 * loads; the server then takes that content, is started, and only then are addresses built from
 * its base address. Replies go through the same readers as the fuzz test, and the picture
 * addresses found in the sample replies are fetched in turn. Other tests put faults in place of
 * replies, fill the request log past its limit, stop the server in mid-request, and check the
 * embedded server and the command line.
 */
#include "app/PromoServer.h"
#include "PromoReading.h"
#include "app/PromoServerSamples.h"
#include "engine/core/Engine.h"
#include "engine/net/Downloads.h"
#include "engine/net/PromotionHost.h"
#include "engine/net/Url.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/UrlOpener.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

namespace {

namespace fs = std::filesystem;
using app::PromoServer;
using app::PromoServerContent;

const std::string kAdvert = "/wembleapps/php/studioWemble_ad.php";
const std::string kPage = "/pagePubPHP/pubGOOGLE.php";

// Fetches through the engine's own downloads, as the game does.
class PromoServerTest : public ::testing::Test {
protected:
    // Waits for the download to end and returns its result, failed or not. The default time-out of
    // 10 s is below the 15 s given to settle(), so a server that hangs shows up as a timed-out
    // download and not as a failed wait.
    eng::DownloadResult fetch(const std::string& url, double timeout = 10) {
        eng::DownloadOptions o;
        o.timeout = timeout;
        eng::Download d = downloads.get(url, o);
        EXPECT_TRUE(downloads.settle(15));
        downloads.poll();
        return d.result();
    }
    // For replies that must succeed: a failed download is recorded with its address, but the test
    // goes on with whatever body there is.
    std::string text(const std::string& url) {
        auto r = fetch(url);
        EXPECT_TRUE(r.ok()) << url << ": " << r.error;
        return r.body;
    }
    // As a fixture member it outlives the servers that are local to a test body, so a server can
    // go away while this still exists.
    eng::Downloads downloads;
};

using test::readCatalogue;
std::vector<std::string> pieces(const std::string& reply) {
    return test::advertPieces(reply);
}

// Width and height of a picture that SDL2_image decodes; {0, 0} when it does not.
std::pair<int, int> pictureSize(const std::string& bytes) {
    // The memory stream reads the bytes in place, so they must outlive the call; the final 1 makes
    // SDL_image close the stream, also when decoding fails.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!s) return {0, 0};
    std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

TEST_F(PromoServerTest, TheSampleAppsAnswerBothExchangesWithPicturesThatDecode) {
    PromoServer server(app::sampleContent());
    ASSERT_EQ(server.start(), "");
    struct Case {
        std::string platform, linkScheme;
    } cases[] = {{"android", "market"}, {"amazon", "amzn"}, {"market2", "https"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.platform);
        auto reply = pieces(text(server.baseUrl() + kAdvert + "?platform=" + c.platform));
        // Asserted before indexing: the first piece is the picture's address and the second the
        // link.
        ASSERT_EQ(reply.size(), 2u);
        EXPECT_EQ(pictureSize(text(reply[0])), std::make_pair(512, 256));
        EXPECT_EQ(eng::urlScheme(reply[1]), c.linkScheme);
        EXPECT_TRUE(eng::UrlOpener::allowed(reply[1]));
    }
    test::Catalogue page = readCatalogue(text(server.baseUrl() + kPage));
    ASSERT_EQ(page.images.size(), 7u);
    // The reader drops empty links, so seven links beside seven images also show that each sample
    // app has one.
    ASSERT_EQ(page.links.size(), 7u);
    EXPECT_EQ(pictureSize(text(page.images[0])), std::make_pair(640, 320)); // the banner is wide
    for (size_t i = 1; i < page.images.size(); ++i)
        EXPECT_EQ(pictureSize(text(page.images[i])), std::make_pair(256, 256));
    for (auto& link : page.links)
        EXPECT_TRUE(eng::UrlOpener::allowed(link)) << link;
    EXPECT_EQ(fetch(server.baseUrl() + "/pagePubPHP/pubAMAZON.php").httpCode, 404);
}

class PromoFolderTest : public PromoServerTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder; tests within one process reuse the name, so TearDown has to empty it.
        root = fs::temp_directory_path() / ("woolvale-promo-" + std::to_string(::getpid()));
        fs::create_directories(root / "pictures");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& bytes) {
        // A fatal assertion in a helper leaves only the helper: the failure is recorded, but the
        // calling test carries on.
        ASSERT_EQ(eng::DataFolders::writeWhole(root / name, bytes), "");
    }
    fs::path root;
};

TEST_F(PromoFolderTest, AFolderIsServedExactlyAsItsFileSays) {
    write("pictures/banner.png", "banner bytes");
    // The length is given because the zero byte would otherwise end the literal after three bytes.
    // Neither picture is a real image: the loader accepts them and the bytes are served as they
    // are.
    write("pictures/ad.jpg", std::string("\xff\xd8\xff\0jpeg", 8));
    write("promotion.json", R"({
      "adverts": {
        "android": {"picture": "ad.jpg", "link": "market://details?id=org.example.pond"},
        "*": {"picture": "https://cdn.example.org/ad.png", "link": "https://example.org/pond"}
      },
      "pages": {
        "pubGOOGLE": [
          {"picture": "banner.png", "link": "https://example.org/Link?a=1&b=Img%"},
          {"picture": "", "link": ""},
          {"picture": "https://cdn.example.org/Img.png"}
        ]
      }
    })");
    PromoServerContent content;
    ASSERT_EQ(content.loadFolder(root), "");
    PromoServer server(std::move(content));
    ASSERT_EQ(server.start(), "");
    const std::string base = server.baseUrl();
    // A picture named by file becomes a full address on this server, while one that is already a
    // web address is passed on unchanged.
    EXPECT_EQ(text(base + kAdvert + "?platform=android"),
              base + "/pictures/ad.jpg\nmarket://details?id=org.example.pond\n");
    // The file has no "amazon" entry, so "*" answers, as it does below when the request names no
    // platform at all.
    EXPECT_EQ(text(base + kAdvert + "?platform=amazon"),
              "https://cdn.example.org/ad.png\nhttps://example.org/pond\n");
    EXPECT_EQ(text(base + kAdvert), "https://cdn.example.org/ad.png\nhttps://example.org/pond\n");
    // Keys of 10 and 11 characters; values escaped so that no '&', "Img" or "Link" hides inside them.
    EXPECT_EQ(text(base + kPage),
              "app00_Img=http://127.0.0.1:" + std::to_string(server.port()) +
                  "/pictures/banner.png&app00_Link=https://example.org/%4Cink?a=1%26b=%49mg%25"
                  "&app01_Img=&app01_Link=&app02_Img=https://cdn.example.org/%49mg.png&app02_Link=");
    EXPECT_EQ(text(base + "/pictures/ad.jpg"), std::string("\xff\xd8\xff\0jpeg", 8));
    // promotion.json does exist in the folder, yet neither its plain path nor the one through
    // pictures/ may give it out.
    for (auto path :
         {"/pictures/none.png", "/pictures/../promotion.json", "/promotion.json", "/pagePubPHP/other.php"})
        EXPECT_EQ(fetch(base + path).httpCode, 404) << path;
    // The log runs from oldest to newest and keeps the query along with the path.
    EXPECT_EQ(server.requests().front(), kAdvert + "?platform=android");
}

TEST_F(PromoFolderTest, ABadFolderIsRefusedWithOneClearError) {
    write("pictures/ok.png", "png");
    std::string many = R"({"pages": {"pubGOOGLE": [)";
    // 101 apps, one more than a page may have.
    for (int i = 0; i < 101; ++i)
        many += std::string(i ? "," : "") + R"({"picture": "ok.png", "link": "https://a.example"})";
    many += "]}}";
    // Each error is a fragment to look for, and an empty json means that no file is written. The
    // javascript case needs the j delimiter because its text contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    struct Case {
        std::string json, error;
    } cases[] = {
        {"", "cannot read"},
        {"{not json", "not valid JSON"},
        {R"({"adverts": {}, "extra": 1})", "unknown section \"extra\""},
        {R"({"adverts": {"android": {"picture": "ok.png"}}})", "adverts.android: an advert needs a link"},
        {R"j({"adverts": {"android": {"picture": "ok.png", "link": "javascript:alert(1)"}}})j",
         "must be an http, https or store address"},
        {R"({"adverts": {"and roid": {"picture": "ok.png", "link": "https://a.example"}}})",
         "not a store name"},
        {R"({"adverts": {"*": {"picture": "ok.png", "link": "https://a.example", "size": 3}}})",
         "unknown field \"size\""},
        {R"({"pages": {"pubGOOGLE": [{"picture": "missing.png", "link": ""}]}})",
         "pages.pubGOOGLE[0]: the picture \"missing.png\" is not in pictures/"},
        {R"({"pages": {"pubGOOGLE": [{"picture": "../ok.png"}]}})", "is not a picture file name"},
        {R"({"pages": {"pubGOOGLE": [{"picture": "file:///etc/passwd"}]}})",
         "must be an http or https address"},
        {R"({"pages": {"pubGOOGLE": {"picture": "ok.png"}}})", "expected a list of apps"},
        {many, "more than 100 apps"},
    };
    const PromoServerContent samples = app::sampleContent();
    for (auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 80));
        // Removes the file of the case before, or the case without a file would read that one.
        fs::remove(root / "promotion.json");
        if (!c.json.empty()) write("promotion.json", c.json);
        PromoServerContent content = samples;
        std::string error = content.loadFolder(root);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("promotion.json"), std::string::npos) << error;
        EXPECT_EQ(content.pages.at("pubGOOGLE").size(), 7u); // left as it was
    }
}

TEST_F(PromoServerTest, FaultsStandInForTheReplyUntilCleared) {
    PromoServer server(app::sampleContent());
    ASSERT_EQ(server.start(), "");
    const std::string page = server.baseUrl() + kPage;
    // A fault belongs to a path, and setting another on the same path replaces it, so the cases
    // below need no clearing in between.
    server.setFault(kPage, {PromoServer::Fault::Kind::Reply, 500, "oops"});
    EXPECT_EQ(fetch(page).failure, eng::DownloadFailure::HttpStatus);
    server.setFault(kPage, {PromoServer::Fault::Kind::Reply, 200, "app00_Img=x"});
    EXPECT_EQ(text(page), "app00_Img=x");
    // The status is 200, but a body that is cut short must still count as a network failure and
    // not as a shorter page.
    server.setFault(kPage, {PromoServer::Fault::Kind::Truncate, 200, std::string(400, 'a')});
    EXPECT_EQ(fetch(page).failure, eng::DownloadFailure::Network);
    server.setFault(kPage, {PromoServer::Fault::Kind::Stall, 200, {}});
    // The short time-out ends the stalled request soon; the default would hold the test for 10 s.
    EXPECT_EQ(fetch(page, 0.3).failure, eng::DownloadFailure::TimedOut);
    server.clearFaults();
    EXPECT_EQ(readCatalogue(text(page)).images.size(), 7u);
}

TEST_F(PromoServerTest, TheRequestLogKeepsOnlyTheLatestRequests) {
    // It once kept every path for ever, so a long session grew the embedded server without bound.
    PromoServer server(app::sampleContent());
    ASSERT_EQ(server.start(), "");
    // Fifty more than the log holds, so the first ones must have been pushed out.
    const size_t n = PromoServer::kRequestLog + 50;
    std::vector<eng::Download> inFlight;
    for (size_t i = 0; i < n; ++i)
        inFlight.push_back(
            downloads.get(server.baseUrl() + "/pictures/" + std::to_string(i) + std::string(3000, 'x')));
    EXPECT_TRUE(downloads.settle(60));
    downloads.poll();
    // The count covers every request, including those the log has dropped.
    EXPECT_EQ(server.requestCount(), n);
    auto log = server.requests();
    ASSERT_EQ(log.size(), PromoServer::kRequestLog);
    for (const std::string& r : log)
        EXPECT_LE(r.size(), PromoServer::kRequestLogEntry);
    std::set<std::string> seen(log.begin(), log.end());
    EXPECT_EQ(seen.size(), log.size());
    EXPECT_FALSE(
        seen.count(("/pictures/0" + std::string(3000, 'x')).substr(0, PromoServer::kRequestLogEntry)))
        << "the oldest are forgotten";
}

TEST_F(PromoServerTest, StopsCleanlyWithAStalledRequestInFlight) {
    PromoServer server(app::sampleContent());
    ASSERT_EQ(server.start(), "");
    server.setFault(kPage, {PromoServer::Fault::Kind::Stall, 200, {}});
    eng::DownloadOptions patient;
    // Far longer than the 5 s allowed to settle() below, so it has to be stop() that ends the
    // download, not its own time-out.
    patient.timeout = 30;
    eng::Download d = downloads.get(server.baseUrl() + kPage, patient);
    // The server must have received the request before it is stopped, or nothing would be stalled
    // in it.
    while (server.requests().empty())
        std::this_thread::yield();
    server.stop();
    // A second stop must do no harm.
    server.stop();
    EXPECT_TRUE(downloads.settle(5));
    downloads.poll();
    EXPECT_FALSE(d.result().ok());
}

TEST_F(PromoServerTest, PlayEmbedsTheSampleServerOnlyWhenTheProjectNamesNoHost) {
    {
        eng::Engine engine;
        auto server = PromoServer::startEmbedded(engine);
        ASSERT_TRUE(server);
        // The engine's promotion host now has to point at the embedded server; rfind() from
        // position 0 tests that the address starts with it.
        const std::string url = eng::PromotionHost::of(engine).url(kAdvert + "?platform=android");
        EXPECT_EQ(url.rfind("http://127.0.0.1:" + std::to_string(server->port()) + "/", 0), 0u) << url;
        EXPECT_EQ(pieces(text(url)).size(), 2u);
    }
    {
        eng::Engine engine;
        // The host is set before startEmbedded(), which must then start nothing and leave the
        // named host in place.
        ASSERT_EQ(engine.settings().loadJson(
                      eng::Json::parse(R"({"promotion": {"host": "http://promo.example.org"}})")),
                  "");
        EXPECT_EQ(PromoServer::startEmbedded(engine), nullptr);
        EXPECT_EQ(eng::PromotionHost::of(engine).base(), "http://promo.example.org");
    }
}

TEST(PromoServerCommand, RefusesABadFolderWithExitStatusTwo) {
    std::string command =
        std::string(WOOLVALE_BINARY) + " promo-server --root /nonexistent/promo --port 0 2>/dev/null";
    int status = std::system(command.c_str());
    // std::system() returns a wait status, not the exit code, so it is unpacked in two steps. A
    // shell that cannot find the binary gives 127, which fails the check for 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
