#pragma once
// Where the promotion server lives. The project settings may name it:
//   "promotion": { "host": "http://127.0.0.1:8787" }
// (default empty). When they do not, `woolvale play` starts a local server on loopback and registers
// its address here, so the promotion page works out of the box.

#include <string>
#include <string_view>

namespace eng {

class Engine;
class Settings;

class PromotionHost {
public:
    // The engine's promotion host, made on first use from the project settings.
    static PromotionHost& of(Engine& engine);
    explicit PromotionHost(const Settings& settings);

    // The configured host with trailing slashes removed; "" when the setting is absent or empty.
    const std::string& configured() const { return configured_; }
    // "" or why the setting was refused (it must be a string holding an http or https address).
    const std::string& settingError() const { return error_; }

    // The address of the embedded server, used when nothing is configured.
    void setEmbedded(std::string base);

    // The configured host, else the embedded server, else "".
    const std::string& base() const { return configured_.empty() ? embedded_ : configured_; }
    // base() + path, where path starts with '/'; "" when there is no host.
    std::string url(std::string_view path) const;

private:
    std::string configured_;
    std::string embedded_;
    std::string error_;
};

} // namespace eng
