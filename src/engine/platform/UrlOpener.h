#pragma once
// Opens addresses outside the game (a web page, an app store) through the system, without a shell:
// xdg-open is started directly with the address as its one argument. Only http, https and app-store
// schemes are opened. Headless runs and tests record the address instead (and log an info line), so
// they can check what would have been opened.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;
class Log;

class UrlOpener {
public:
    enum class Mode {
        Record, // remember and log the address; nothing leaves the process (the default)
        System, // hand the address to the desktop (`woolvale play` with a window)
    };

    // The engine's opener, made on first use, in Record mode.
    static UrlOpener& of(Engine& engine);
    explicit UrlOpener(Log& log) : log_(log) {}

    // Whether `url` may be opened: scheme http or https with a host, or a store scheme (market, amzn,
    // itms-apps, itms-appss) with something after it; printable ASCII without spaces, at most 2048 bytes.
    static bool allowed(std::string_view url);

    // Opens or records an allowed address and returns true. A refused address, or one the system
    // could not start opening, logs an error and returns false.
    bool open(const std::string& url);

    // Every address accepted by open(), in order, in both modes.
    const std::vector<std::string>& opened() const { return opened_; }
    void clearOpened() { opened_.clear(); }

    Mode mode() const { return mode_; }
    void setMode(Mode mode) { mode_ = mode; }

private:
    bool launch(const std::string& url);

    Log& log_;
    Mode mode_ = Mode::Record;
    std::vector<std::string> opened_;
};

} // namespace eng
