/*
 * Serves adverts, page catalogues and pictures over HTTP, and can be told to answer a path late,
 * differently, in part or not at all. start() binds the port and runs the listener on its own
 * thread; each GET request goes through handle(), which logs it, applies a fault set for its path
 * and otherwise builds the reply from the content. One mutex guards the content, faults, request
 * log and counters. faultChanged_ wakes held replies when the faults change or the server stops.
 */
#include "app/PromoServer.h"

#include "app/PromoServerSamples.h"
#include "engine/core/Engine.h"
#include "engine/net/PromotionHost.h"

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <iostream>

namespace app {

namespace {

const std::string kAdvertPath = "/wembleapps/php/studioWemble_ad.php";
const std::string kPagePrefix = "/pagePubPHP/";
const std::string kPictures = "/pictures/";

bool endsWith(const std::string& s, const std::string& end) {
    // The size is tested first, because the subtraction would wrap around for a string shorter
    // than the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string pictureType(const std::string& name) {
    // The match is case-sensitive, so a name ending in .PNG gets the general type at the end.
    if (endsWith(name, ".png")) return "image/png";
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

// A Host header we may copy into picture addresses: a host name or address with an optional port.
bool plainHost(const std::string& h) {
    if (h.empty() || h.size() > 255) return false;
    for (char c : h) {
        // Brackets and colons let an IPv6 host with a port through, such as [::1]:8787. A slash, a
        // space or a control character fails the test.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

} // namespace

PromoServer::PromoServer(PromoServerContent content)
    : http_(std::make_unique<httplib::Server>()), content_(std::move(content)) {
    auto& h = *http_;
    // One request per connection, so stop() never waits for a client's idle connection.
    h.set_keep_alive_max_count(1);
    // Headers and body go out in separate writes; without this a small reply waits for a delayed ACK.
    h.set_tcp_nodelay(true);
    h.set_read_timeout(5, 0);
    h.set_write_timeout(5, 0);
    h.set_payload_max_length(64 * 1024);
    // One pattern takes every GET path, so unknown paths are logged and can have faults too.
    // req.target keeps the query for the log, while req.path leaves it out for matching.
    h.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        handle(req.path, req.target, req.get_param_value("platform"), req.get_header_value("Host"), &res);
    });
}

PromoServer::~PromoServer() {
    // Destroying a std::thread that is still joinable ends the program, so the join must have
    // happened by now.
    stop();
}

std::string PromoServer::start(const std::string& host, int port) {
    if (thread_.joinable()) return "the promotion server is already running";
    if (port < 0 || port > 65535) return "the port must be 0 to 65535";
    // bind_to_any_port() returns the port it got, or a negative number on failure. A fixed port
    // that cannot be bound is turned into -1, so one test covers both.
    port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0) {
        port_ = 0;
        return "cannot listen on " + host + ":" + std::to_string(port);
    }
    // host_ and port_ are set before the thread starts, because request handlers read them through
    // baseUrl() without the lock.
    host_ = host;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop() before the loop runs would be lost, so start() returns only once it runs.
    while (!http_->is_running())
        std::this_thread::yield();
    return {};
}

void PromoServer::stop() {
    {
        // Set under the lock, so that a handler cannot find it false and then miss the wake-up
        // just before it begins to wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Held replies must be woken before the join, which waits for running handlers; a stalled one
    // would otherwise block it for good.
    faultChanged_.notify_all();
    if (thread_.joinable()) {
        http_->stop();
        thread_.join();
    }
}

std::string PromoServer::baseUrl() const {
    // An IPv6 host needs brackets in front of a port, so "::1" becomes "[::1]". A wildcard address
    // can be listened on but is no destination for a client, so loopback takes its place.
    std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    if (host == "0.0.0.0" || host == "[::]") host = "127.0.0.1";
    return "http://" + host + ":" + std::to_string(port_);
}

std::string PromoServer::replyBase(const std::string& hostHeader) const {
    // Picture addresses repeat the host name the client itself used, so they lead back the way it
    // came. A missing or unfit header falls back to baseUrl().
    return plainHost(hostHeader) ? "http://" + hostHeader : baseUrl();
}

void PromoServer::setContent(PromoServerContent content) {
    std::lock_guard lock(mutex_);
    content_ = std::move(content);
}

void PromoServer::setFault(const std::string& path, Fault fault) {
    {
        std::lock_guard lock(mutex_);
        // Replaces an earlier fault at this path. A request stalled there wakes up and ends,
        // unless the new fault is a stall again.
        faults_[path] = std::move(fault);
    }
    faultChanged_.notify_all();
}

void PromoServer::clearFaults() {
    {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    faultChanged_.notify_all();
}

std::vector<std::string> PromoServer::requests() const {
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

size_t PromoServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

int PromoServer::peakConcurrency() const {
    std::lock_guard lock(mutex_);
    return peakAnswering_;
}

void PromoServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    requestCount_ = 0;
    // Requests still being answered belong to the new count, so the peak starts from their number
    // and not from zero.
    peakAnswering_ = answering_;
}

void PromoServer::handle(const std::string& path, const std::string& target, const std::string& platform,
                         const std::string& hostHeader, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    // Held while the reply is built, so a reply never mixes old and new content. Only the waits
    // for Delay and Stall release it, which is how several requests can be in progress at once.
    std::unique_lock lock(mutex_);
    requests_.push_back(target.substr(0, kRequestLogEntry));
    if (requests_.size() > kRequestLog) requests_.pop_front();
    ++requestCount_;
    peakAnswering_ = std::max(peakAnswering_, ++answering_);
    // Declared after the lock and so destroyed before it, which keeps the decrement under the
    // mutex on each return path.
    struct Done {
        int& answering;
        ~Done() { --answering; } // the lock is held again whenever the reply is done
    } done{answering_};

    if (auto f = faults_.find(path); f != faults_.end()) {
        // Copied, because the waits below release the mutex and the entry may then be replaced or
        // removed.
        Fault fault = f->second;
        switch (fault.kind) {
        case Fault::Kind::Delay:
            // The condition looks at stopping_ alone, so a change of faults does not cut the delay
            // short. The usual reply follows, with the content as it is by then.
            faultChanged_.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [&] { return stopping_; });
            break;
        case Fault::Kind::Reply:
            res.status = fault.status;
            res.set_content(fault.body, "text/plain");
            return;
        case Fault::Kind::Stall:
            // The path is looked up again at each wake-up, since f may no longer be valid.
            // Whatever ends the stall, this request gets a 503 and not a newly set fault or the
            // usual reply.
            faultChanged_.wait(lock, [&] {
                auto now = faults_.find(path);
                return stopping_ || now == faults_.end() || now->second.kind != Fault::Kind::Stall;
            });
            res.status = 503;
            return;
        case Fault::Kind::Truncate: {
            res.status = fault.status;
            size_t half = fault.body.size() / 2;
            // The provider runs after handle() has returned, so it owns a copy of the body. It
            // promises the full size, writes half on the first call and gives up on the second: of
            // 9 bytes, 4 are sent. With a single byte half is 0 and no body is sent.
            res.set_content_provider(
                fault.body.size(), "text/plain",
                [body = fault.body, half](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset > 0 || half == 0) return false; // drop the connection
                    return sink.write(body.data(), half);
                });
            return;
        }
        }
    }

    const std::string base = replyBase(hostHeader);
    if (path == kAdvertPath) {
        res.set_content(content_.advertReply(platform, base), "text/plain");
        return;
    }
    if (path.rfind(kPagePrefix, 0) == 0 && endsWith(path, ".php")) {
        // Cuts off the prefix and the four characters of ".php", so /pagePubPHP/main.php gives
        // "main". The prefix ends in a slash, so the two cannot overlap and the length cannot drop
        // below zero.
        std::string page = path.substr(kPagePrefix.size(), path.size() - kPagePrefix.size() - 4);
        if (auto reply = content_.pageReply(page, base)) {
            res.set_content(*reply, "text/plain");
            return;
        }
    }
    if (path.rfind(kPictures, 0) == 0) {
        std::string name = path.substr(kPictures.size());
        auto it = content_.pictures.find(name);
        // A name that is not found falls through to the 404 below, as an unknown page does.
        if (PromoServerContent::plainName(name) && it != content_.pictures.end()) {
            res.set_content(it->second, pictureType(name).c_str());
            return;
        }
    }
    res.status = 404;
    res.set_content("not found\n", "text/plain");
}

std::unique_ptr<PromoServer> PromoServer::startEmbedded(eng::Engine& engine) {
    auto& host = eng::PromotionHost::of(engine);
    if (!host.configured().empty()) return nullptr;
    auto server = std::make_unique<PromoServer>(sampleContent());
    if (std::string err = server->start("127.0.0.1", 0); !err.empty()) {
        engine.log().error("Cannot start the local promotion server: " + err);
        return nullptr;
    }
    // The port is known only once start() has succeeded. The caller must keep the returned server,
    // since destroying it stops the service at the address registered here.
    host.setEmbedded(server->baseUrl());
    engine.log().info("Local promotion server with sample apps on " + server->baseUrl());
    return server;
}

int servePromotion(const PromoServerCommand& command) {
    PromoServerContent content;
    if (command.root.empty()) {
        content = sampleContent();
    } else if (std::string err = content.loadFolder(command.root); !err.empty()) {
        std::cerr << err << "\n";
        return 2;
    }
    // Stop signals are taken by this thread alone (the server's threads inherit the mask).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PromoServer server(std::move(content));
    if (std::string err = server.start(command.host, command.port); !err.empty()) {
        std::cerr << err << "\n";
        return 2;
    }
    std::cout << "Promotion server on " << server.baseUrl() << " serving "
              << (command.root.empty() ? std::string("the sample apps") : command.root)
              << " (Ctrl-C stops it)" << std::endl;
    int signal = 0;
    // The signals have to be blocked by now, or their default action would end the process before
    // stop() could run.
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}

} // namespace app
