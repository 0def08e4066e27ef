/*
 * Compares MD5 digests and the hex conversion with known text, including inputs that need more
 * than one 64-byte block.
 */
#include "engine/platform/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, GivesTheRfc1321TestSuiteInUpperCaseHex) {
    struct Case {
        std::string in, digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    // The 62-byte input already needs two blocks, since padding and length add at least 9 bytes:
    // 71 is more than 64.
    for (auto& c : cases)
        EXPECT_EQ(eng::md5HexUpper(c.in), c.digest) << c.in;
}

TEST(Md5, HexHasTwoUpperCaseDigitsPerByteInByteOrder) {
    // 0x0f must keep its leading zero and give 0F.
    const uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(eng::toHexUpper(bytes), "000FA0FF5C");
    EXPECT_EQ(eng::toHexUpper({}), "");
}

} // namespace
