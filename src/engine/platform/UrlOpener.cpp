#include "engine/platform/UrlOpener.h"

#include "engine/core/Engine.h"
#include "engine/net/Url.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace eng {

namespace {

constexpr size_t kMaxLength = 2048;

bool storeScheme(const std::string& s) {
    return s == "market" || s == "amzn" || s == "itms-apps" || s == "itms-appss";
}

} // namespace

UrlOpener& UrlOpener::of(Engine& engine) {
    if (auto* o = engine.service<UrlOpener>()) return *o;
    engine.setService(std::make_shared<UrlOpener>(engine.log()));
    return *engine.service<UrlOpener>();
}

bool UrlOpener::allowed(std::string_view url) {
    if (url.empty() || url.size() > kMaxLength) return false;
    for (char c : url)
        if (c <= ' ' || c >= 127) return false; // controls, spaces and anything outside ASCII
    std::string scheme = urlScheme(url);
    std::string_view rest = url.substr(std::min(url.size(), scheme.size() + 1));
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return false;
        std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
        size_t at = authority.rfind('@');
        std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        return !host.empty() && host.front() != ':';
    }
    return storeScheme(scheme) && !rest.empty();
}

bool UrlOpener::open(const std::string& url) {
    if (!allowed(url)) {
        log_.error("Refused to open \"" + url + "\": only http, https and store addresses are opened");
        return false;
    }
    if (mode_ == Mode::System && !launch(url)) return false;
    opened_.push_back(url);
    log_.info((mode_ == Mode::System ? "Opened " : "Open URL (recorded) ") + url);
    return true;
}

bool UrlOpener::launch(const std::string& url) {
    // No shell: the address is one argument of xdg-open, whatever characters it holds.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    // The opener (and the browser it may start) gets none of the game's files and sockets.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        log_.error("Cannot open " + url + ": xdg-open: " + std::strerror(err));
        return false;
    }
    // xdg-open ends as soon as it has handed the address over; reap it so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace eng
