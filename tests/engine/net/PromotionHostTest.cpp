/*
 * Runs a table of settings documents through eng::PromotionHost and checks which host each yields,
 * whether it is refused, and what url() and base() build from it. Each row loads fresh settings,
 * so nothing carries over.
 */
#include "engine/net/PromotionHost.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(PromotionHost, ComesFromTheProjectSettingsElseFromTheEmbeddedServer) {
    struct Case {
        const char* settings;
        std::string configured;
        bool refused;
    } cases[] = {
        {R"({})", "", false},
        {R"({"promotion": {}})", "", false},
        {R"({"promotion": {"host": ""}})", "", false},
        {R"({"promotion": {"host": "http://127.0.0.1:8787/"}})", "http://127.0.0.1:8787", false},
        {R"({"promotion": {"host": "https://promo.example.org"}})", "https://promo.example.org", false},
        {R"({"promotion": {"host": "ftp://promo.example.org"}})", "", true},
        {R"({"promotion": {"host": "promo.example.org"}})", "", true},
        {R"({"promotion": {"host": 8787}})", "", true},
        {R"({"promotion": ["http://127.0.0.1"]})", "", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.settings);
        eng::Settings settings;
        ASSERT_EQ(settings.loadJson(eng::Json::parse(c.settings)), "");
        eng::PromotionHost host(settings);
        EXPECT_EQ(host.configured(), c.configured);
        // A missing or empty host is no error; an unsupported or absent scheme or a wrongly typed
        // value is, and leaves configured() empty.
        EXPECT_EQ(!host.settingError().empty(), c.refused);
        EXPECT_EQ(host.url("/pagePubPHP/pubGOOGLE.php"),
                  c.configured.empty() ? "" : c.configured + "/pagePubPHP/pubGOOGLE.php");
        // Comes after the url() check, which expects an empty result while no host is known.
        // Refused settings fall back to this host too, without its trailing slash.
        host.setEmbedded("http://127.0.0.1:40000/");
        EXPECT_EQ(host.base(), c.configured.empty() ? "http://127.0.0.1:40000" : c.configured);
    }
}

} // namespace
