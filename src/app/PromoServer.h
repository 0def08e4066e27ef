#pragma once
// The local promotion server (cpp-httplib): answers the game's two promotion exchanges and serves the
// pictures they name.
//   GET /wembleapps/php/studioWemble_ad.php?platform=NAME  the single advert for a store
//   GET /pagePubPHP/PAGE.php                               the catalogue of a promotion page
//   GET /pictures/NAME                                     a picture
// `woolvale promo-server [--root DIR] --port N` serves a folder (docs/promotion-server.md) or, without
// one, the generated sample apps; `woolvale play` embeds one on loopback; tests start their own.

#include "app/PromoServerContent.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {
class Engine;
}
namespace httplib {
class Server;
}

namespace app {

class PromoServer {
public:
    explicit PromoServer(PromoServerContent content);
    ~PromoServer(); // stops serving
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Binds host:port (port 0: a free one) and serves on a thread of its own; "" or the error.
    std::string start(const std::string& host = "127.0.0.1", int port = 0);
    // Releases stalled replies, stops serving and joins the thread. Safe to call more than once.
    void stop();
    int port() const { return port_; }
    // "http://HOST:PORT": the address of this server, given to clients whose request names no host.
    std::string baseUrl() const;

    // Replaces what is served; the next request sees the new content.
    void setContent(PromoServerContent content);

    // A reply put in place of the usual one at a path (query ignored), for tests and demos of failures.
    struct Fault {
        enum class Kind {
            Reply,    // answer `status` with `body`
            Stall,    // answer nothing until the fault is cleared or the server stops
            Truncate, // promise `body` but send only its first half, then close the connection
            Delay,    // the usual reply, after `delayMs` milliseconds (a slow server)
        };
        Kind kind = Kind::Reply;
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    void setFault(const std::string& path, Fault fault);
    void clearFaults();

    // The last kRequestLog requests as "PATH" or "PATH?QUERY" (each cut to kRequestLogEntry characters),
    // in order of arrival; older ones are forgotten, so a long session does not grow the server.
    static constexpr size_t kRequestLog = 1000;
    static constexpr size_t kRequestLogEntry = 2048;
    std::vector<std::string> requests() const;
    // Every request served since the start (or the last clearRequests), forgotten ones included.
    size_t requestCount() const;
    // The most requests that were being answered at one time (slow and stalled ones overlap).
    int peakConcurrency() const;
    void clearRequests();

    // For `woolvale play`: when the project settings name no promotion host, starts a server with the
    // sample apps on loopback, registers its address as the engine's promotion host and logs it.
    // nullptr when a host is configured or the server cannot start (an error line then says why).
    static std::unique_ptr<PromoServer> startEmbedded(eng::Engine& engine);

private:
    void handle(const std::string& path, const std::string& target, const std::string& platform,
                const std::string& hostHeader, void* response);
    std::string replyBase(const std::string& hostHeader) const;

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::string host_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable faultChanged_;
    PromoServerContent content_;
    std::map<std::string, Fault> faults_;
    std::deque<std::string> requests_;
    size_t requestCount_ = 0;
    int answering_ = 0, peakAnswering_ = 0;
    bool stopping_ = false;
};

// `woolvale promo-server`: serves `root` (or the samples when empty) until the process is stopped.
struct PromoServerCommand {
    std::string root;
    std::string host = "127.0.0.1";
    int port = 8787;
};
// Exit status: 0 after a clean stop (SIGINT or SIGTERM), 2 on a bad folder or an unusable port.
int servePromotion(const PromoServerCommand& command);

} // namespace app
