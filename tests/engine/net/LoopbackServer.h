#pragma once
// A cpp-httplib server on a free loopback port, running on its own thread for the length of a test.
// Handlers that must stall wait on gate() until the test releases them or the server stops.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LoopbackServer {
public:
    httplib::Server http;

    ~LoopbackServer() { stop(); }

    // Binds 127.0.0.1 on a free port and serves on a thread; call after adding the handlers.
    void start() {
        // One request per connection: an idle kept-alive connection would hold stop() for seconds.
        http.set_keep_alive_max_count(1);
        http.set_tcp_nodelay(true);
        port_ = http.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http.listen_after_bind(); });
        // stop() before the loop runs would be lost, so wait until it runs.
        while (!http.is_running())
            std::this_thread::yield();
    }
    // Releases stalled handlers, stops serving and joins the thread.
    void stop() {
        release();
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Blocks a handler until release() (or a long safety limit); true when released.
    bool gate() {
        std::unique_lock lock(mutex_);
        ++stalled_;
        changed_.notify_all();
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Waits until `n` handlers have reached gate() (the request is surely in flight).
    bool waitForStalled(int n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return stalled_ >= n; });
    }

private:
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int stalled_ = 0;
};

} // namespace test
