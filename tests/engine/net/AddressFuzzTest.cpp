// Seeded random addresses and names through every check that guards a download, a file or an opened
// link: none crashes, and whatever one accepts has the shape it promises.

#include "engine/core/Random.h"
#include "engine/net/Downloads.h"
#include "engine/net/Url.h"
#include "engine/platform/DataFolders.h"
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

std::string randomAddress(eng::Random& r) {
    static const char* pieces[] = {"http", "https", "file", "market",    "javascript", "HTTP", ":",
                                   "//",   "/",     "..",   ".",         "%",          "%2e",  "%2E%2E",
                                   "%00",  "%2F",   "\\",   "@",         "?",          "#",    "&",
                                   " ",    "\n",    "\t",   "localhost", "127.0.0.1",  "a",    "B",
                                   "9",    "-",     "+",    "~",         "\xc3\xa9",   "tmp"};
    static const char* starts[] = {"http://",   "https://",     "HTTP://",     "file://", "file:///",
                                   "market://", "itms-apps://", "javascript:", "amzn:"};
    // Half of them start like a real address, so the checks also see many that they accept.
    std::string s = r.range(0, 2) ? starts[r.range(0, int(std::size(starts)))] : "";
    for (int n = r.range(0, 12); n > 0; --n) {
        if (r.range(0, 6) == 0)
            s += char(r.range(0, 256));
        else
            s += pieces[r.range(0, int(std::size(pieces)))];
    }
    return s;
}

bool schemeChar(char c, bool first) {
    bool letter = c >= 'a' && c <= 'z';
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

TEST(AddressFuzz, ChecksAcceptOnlyWhatTheyPromise) {
    const fs::path base = "/data/woolvale";
    eng::DownloadOptions files;
    files.schemes = {"file", "http"};
    files.fileRoot = fs::temp_directory_path() / "woolvale-no-such-root";
    eng::Random r(424242);
    for (int round = 0; round < 5000; ++round) {
        const std::string s = randomAddress(r);
        SCOPED_TRACE(::testing::PrintToString(s));

        std::string scheme = eng::urlScheme(s);
        for (size_t i = 0; i < scheme.size(); ++i)
            ASSERT_TRUE(schemeChar(scheme[i], i == 0));
        if (!scheme.empty()) {
            ASSERT_EQ(s[scheme.size()], ':');
        }

        eng::unescapeUrl(s);

        if (auto joined = eng::DataFolders::join(base, s)) {
            fs::path rel = joined->lexically_relative(base);
            ASSERT_FALSE(rel.empty());
            ASSERT_TRUE(rel.is_relative());
            for (auto& part : rel)
                ASSERT_NE(part, "..");
            ASSERT_EQ(joined->string().find('\0'), std::string::npos);
        }

        if (eng::UrlOpener::allowed(s)) {
            for (char c : s)
                ASSERT_TRUE(c > ' ' && c < 127);
            ASSERT_TRUE(scheme == "http" || scheme == "https" || scheme == "market" || scheme == "amzn" ||
                        scheme == "itms-apps" || scheme == "itms-appss");
        }

        // Nothing lies under the file root, so no file address may pass; web addresses may.
        if (eng::Downloads::check(s, files).empty()) {
            ASSERT_EQ(scheme, "http");
        }
    }
}

} // namespace
