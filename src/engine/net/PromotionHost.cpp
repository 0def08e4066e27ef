/*
 * Picks the server address that promotion links are built on. The constructor checks the project
 * setting; when that is absent, empty or refused, base() falls back to the address given to
 * setEmbedded, and url() joins a path to whichever applies.
 */
#include "engine/net/PromotionHost.h"

#include "engine/core/Engine.h"
#include "engine/net/Url.h"
#include "engine/platform/UrlOpener.h"

namespace eng {

namespace {

std::string trimSlashes(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

PromotionHost& PromotionHost::of(Engine& engine) {
    if (auto* h = engine.service<PromotionHost>()) return *h;
    engine.setService(std::make_shared<PromotionHost>(engine.settings()));
    return *engine.service<PromotionHost>();
}

PromotionHost::PromotionHost(const Settings& settings) {
    const Json& section = settings.section("promotion");
    if (section.is_null()) return;
    if (!section.is_object()) {
        error_ = "the \"promotion\" section of the project settings must be an object";
        return;
    }
    auto it = section.find("host");
    if (it == section.end()) return;
    if (!it->is_string()) {
        error_ = "promotion.host must be a text";
        return;
    }
    std::string host = trimSlashes(it->get<std::string>());
    if (host.empty()) return;
    std::string scheme = urlScheme(host);
    // A refused host leaves configured_ empty, so only error_ tells it from an absent setting.
    if ((scheme != "http" && scheme != "https") || !UrlOpener::allowed(host)) {
        error_ = "promotion.host must be an http or https address, got \"" + host + "\"";
        return;
    }
    configured_ = host;
}

void PromotionHost::setEmbedded(std::string base) {
    embedded_ = trimSlashes(std::move(base));
}

std::string PromotionHost::url(std::string_view path) const {
    const std::string& b = base();
    return b.empty() ? std::string() : b + std::string(path);
}

} // namespace eng
