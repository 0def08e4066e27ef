/*
 * Checks eng::unescapeUrl and eng::urlScheme against tables of inputs and exact results, malformed
 * ones included; a failure prints its input.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, UnescapingDecodesPercentEscapesAndKeepsEverythingElse) {
    struct Case {
        // The row with an escaped zero byte gives its length, 3, because a string built from the
        // bare literal would end at x.
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"%41%62c", "Abc"},
        {"a%20b", "a b"},
        {"a+b", "a+b"},
        {"%zz%4", "%zz%4"},
        {"100%", "100%"},
        {"%e2%9c%93", "\xe2\x9c\x93"},
        {std::string("x%00y"), std::string("x\0y", 3)},
        {"http%3A%2F%2Fexample.org%2Fa%3Fb%3D1%26c%3D2", "http://example.org/a?b=1&c=2"},
    };
    for (auto& c : cases)
        EXPECT_EQ(eng::unescapeUrl(c.in), c.out) << c.in;
}

// Dots, pluses and hyphens may follow the first letter, but a leading digit, or a space, slash or
// non-ASCII byte before the colon, makes the result empty.
TEST(Url, TheSchemeIsTheLowerCasedNameBeforeTheFirstColon) {
    struct Case {
        std::string url, scheme;
    } cases[] = {
        {"HTTP://example.org/", "http"},
        {"https://example.org", "https"},
        {"itms-apps://itunes.apple.com/app/id1", "itms-apps"},
        {"market:details", "market"},
        {"file:///tmp/a", "file"},
        {"javascript:alert(1)", "javascript"},
        {"a.b+c-d:x", "a.b+c-d"},
        {"1http://x", ""},
        {":x", ""},
        {"no scheme", ""},
        {"a b:c", ""},
        {"/path/with:colon", ""},
        {"\xc3\xa9:x", ""},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(eng::urlScheme(c.url), c.scheme) << c.url;
}

} // namespace
