// Reading the promotion server's replies and the cache's fingerprint, on chosen texts and on any bytes.

#include "game/promo/PromoReplies.h"
#include "game/promo/DownloadData.h"

#include "engine/platform/DataFolders.h"
#include "engine/platform/Md5.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Pieces = std::vector<std::string>;

// Turns entries into plain pairs, which can be compared with == and printed by the test library
// when a check fails.
std::vector<std::pair<int, std::string>> slots(const std::vector<CatalogueEntry>& entries) {
    std::vector<std::pair<int, std::string>> out;
    for (auto& e : entries)
        out.emplace_back(e.slot, e.value);
    return out;
}

// "appNN_Img=" + value & "appNN_Link=" + value for each app.
std::string catalogue(int apps) {
    std::string text;
    for (int i = 0; i < apps; ++i) {
        // Two digits keep the text before the value at a fixed length, 10 characters for
        // "app03_Img=" and 11 for "app03_Link=". The readers' length rules, tested below, depend
        // on those counts.
        std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        text +=
            (i ? "&" : "") + ("app" + n + "_Img=http://h/p" + n + ".png&app" + n + "_Link=market://a" + n);
    }
    return text;
}

} // namespace

TEST(PromoReplies, TheAdvertReplyGivesItsNonEmptyLines) {
    struct Case {
        std::string reply;
        Pieces pieces;
    } cases[] = {
        {"http://h/a.png\nmarket://x\n", {"http://h/a.png", "market://x"}},
        {"http://h/a.png\n\n\nmarket://x", {"http://h/a.png", "market://x"}},
        {"\n\nhttp://h/a.png\nmarket://x\n\n", {"http://h/a.png", "market://x"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        // A carriage return stays where it was.
        {"http://h/a.png\r\nmarket://x\r\n", {"http://h/a.png\r", "market://x\r"}},
        {"", {}},
        {"\n\n\n", {}},
        {"one line", {"one line"}},
    };
    for (auto& c : cases)
        EXPECT_EQ(advertPieces(c.reply), c.pieces) << testing::PrintToString(c.reply);
}

TEST(PromoReplies, CatalogueEntriesKeepEmptyOnesBetweenAmpersands) {
    // An empty reply is one empty entry, not none: the count is the number of ampersands plus one.
    EXPECT_EQ(catalogueEntries(""), Pieces{""});
    EXPECT_EQ(catalogueEntries("a&&b&"), (Pieces{"a", "", "b", ""}));
}

TEST(PromoReplies, ImageEntriesTakeSlotsFromTheBannerToTheTenthSmallPicture) {
    // 14 image entries: only slots -1 to 9 are read.
    auto images = slots(catalogueImages(catalogueEntries(catalogue(14))));
    // The banner is slot -1 and takes the first image, so slot n holds image n + 1: p10 lands in
    // slot 9, and p11 to p13 are dropped.
    ASSERT_EQ(images.size(), 11u);
    EXPECT_EQ(images.front(), std::make_pair(-1, std::string("http://h/p00.png")));
    EXPECT_EQ(images.back(), std::make_pair(9, std::string("http://h/p10.png")));

    // An entry of exactly 10 characters (and one shorter still) has no address but keeps its slot.
    images = slots(catalogueImages(catalogueEntries("app00_Img=&Img&app02_Img=http://h/c.png&other")));
    // The three entries containing "Img" take slots -1, 0 and 1 in turn. "other" has no mark and
    // takes none. Were the empty ones skipped, c.png would move up to the banner.
    EXPECT_EQ(images, (std::vector<std::pair<int, std::string>>{{-1, ""}, {0, ""}, {1, "http://h/c.png"}}));
}

TEST(PromoReplies, LinkEntriesOfElevenCharactersAreSkippedWithoutTakingASlot) {
    auto links =
        slots(catalogueLinks(catalogueEntries("app00_Link=&app01_Link=m://b&Link&app02_Link=m://c"), 4));
    // Here, unlike with images, an entry too short to hold a value takes no slot: "app00_Link="
    // and "Link" drop out, so app01 becomes the banner's link and app02 that of slot 0.
    EXPECT_EQ(links, (std::vector<std::pair<int, std::string>>{{-1, "m://b"}, {0, "m://c"}}));
}

TEST(PromoReplies, LinkEntriesStopAtTheLastSmallPicture) {
    // Four small pictures and eight links: the banner and slots 0 to 3.
    auto links = slots(catalogueLinks(catalogueEntries(catalogue(8)), 4));
    // One banner and four small pictures make five links. The last is the fifth in the text, a04,
    // in slot 3.
    ASSERT_EQ(links.size(), 5u);
    EXPECT_EQ(links.back(), std::make_pair(3, std::string("market://a04")));
    EXPECT_EQ(slots(catalogueLinks(catalogueEntries(catalogue(8)), 0)).size(), 1u); // the banner alone
}

TEST(PromoReplies, ImageAndLinkPassesAreIndependent) {
    // An entry holding both marks counts in both passes.
    auto entries = catalogueEntries("x_Img=http://h/Link.png&app00_Link=m://a");
    EXPECT_EQ(slots(catalogueImages(entries)).size(), 1u);
    EXPECT_EQ(slots(catalogueLinks(entries, 3)),
              (std::vector<std::pair<int, std::string>>{{-1, "//h/Link.png"}, {0, "m://a"}}));
}

TEST(PromoReplies, AnyBytesAreReadWithoutFaultAndKeepTheSlotRules) {
    // Seeded, so a failure repeats. Bytes are drawn from the format's own pieces as well as at random.
    std::mt19937 rng(20240611);
    // The zero byte is built with a length, because a plain "\0" literal would become an empty
    // string. Purely random bytes would seldom spell a mark, so the tokens make sure the slot
    // rules are exercised.
    const std::vector<std::string> tokens = {
        "&", "\n", "\r",  "Img",     "Link", "app00_Img=",         "app00_Link=",
        "%", "%4", "%41", "http://", "\xff", std::string(1, '\0'), "é",
        "x"};
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int parts = int(rng() % 40);
        for (int i = 0; i < parts; ++i)
            if (rng() % 3 == 0)
                text += char(rng() % 256);
            else
                text += tokens[rng() % tokens.size()];
        // From 0 to 11 small pictures, so the link limit is tried with none and with more than the
        // ten that images can fill.
        const int minis = int(rng() % 12);

        auto pieces = advertPieces(text);
        for (auto& p : pieces)
            ASSERT_TRUE(!p.empty() && p.find('\n') == std::string::npos);
        auto entries = catalogueEntries(text);
        ASSERT_EQ(entries.size(), size_t(std::count(text.begin(), text.end(), '&')) + 1);
        auto images = catalogueImages(entries);
        ASSERT_LE(images.size(), 11u);
        // Slots must run from -1 without a gap. An image value may be empty, so only the slot is
        // checked here; links below must also have a value.
        for (size_t i = 0; i < images.size(); ++i)
            ASSERT_EQ(images[i].slot, int(i) - 1);
        auto links = catalogueLinks(entries, minis);
        ASSERT_LE(links.size(), size_t(minis) + 1);
        for (size_t i = 0; i < links.size(); ++i) {
            ASSERT_EQ(links[i].slot, int(i) - 1);
            ASSERT_FALSE(links[i].value.empty());
        }
        std::string hash = DownloadData::CalculateMD5Hash(text);
        ASSERT_EQ(hash.size(), 32u);
        // The cast matters where char is signed: a byte such as 0xff would then be negative and
        // pass the comparison.
        for (char c : DownloadData::ToAscii(text))
            ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    }
}

TEST(PromoFingerprint, IsTheUpperCaseMd5OfTheTextAsAscii) {
    EXPECT_EQ(DownloadData::CalculateMD5Hash(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(DownloadData::CalculateMD5Hash("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Every character outside ASCII is one '?', whatever its length in UTF-8; broken bytes each one.
    struct Case {
        // Some literals below are split in two because a hex escape takes in every hex digit after
        // it: "\xac1" would be read as a single escape.
        std::string text, ascii;
    } cases[] = {{"caf\xc3\xa9", "caf?"},
                 {"\xe2\x82\xac"
                  "1",
                  "?1"},
                 {"\xf0\x9f\x90\x91!", "?!"},
                 {"a\xff\xfe"
                  "b",
                  "a??b"},
                 {"\xe2\x82", "?"},
                 {"\xc3(", "?("}};
    // A three-byte character cut short, e2 82, gives one '?', while ff fe give two. In the last
    // case the bracket after the lone c3 is kept.
    for (auto& c : cases) {
        EXPECT_EQ(DownloadData::ToAscii(c.text), c.ascii) << testing::PrintToString(c.text);
        // The hash is taken after the conversion, so texts that differ only in which non-ASCII
        // character they hold share a fingerprint: "café" and "cafè" both become "caf?".
        EXPECT_EQ(DownloadData::CalculateMD5Hash(c.text), eng::md5HexUpper(c.ascii));
    }
}

TEST(PromoFingerprint, TheStoredOneIsTheFirstLineOfItsFile) {
    auto dir = test::tempDir("fingerprint");
    auto file = dir / "previousUpdate.txt";
    EXPECT_EQ(DownloadData::GetPreviousHash(file), ""); // no file
    ASSERT_EQ(DownloadData::WriteData("ABC", file), "");
    // WriteData() ends the line itself and GetPreviousHash() drops the ending again, so the value
    // comes back unchanged.
    EXPECT_EQ(test::readFile(file), "ABC\n");
    EXPECT_EQ(DownloadData::GetPreviousHash(file), "ABC");
    // Both line endings are cut off, and a last line without one is still read. An empty first
    // line gives the same result as a missing file, even with text after it.
    for (auto [content, first] : {std::pair{"", ""}, {"X\r\nY\n", "X"}, {"\nX", ""}, {"NOEND", "NOEND"}}) {
        ASSERT_EQ(eng::DataFolders::writeWhole(file, content), "");
        EXPECT_EQ(DownloadData::GetPreviousHash(file), first) << content;
    }
    std::filesystem::remove_all(dir);
}
