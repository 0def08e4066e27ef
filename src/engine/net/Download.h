#pragma once
// One download: what it may do, what it gave, and the handle a routine awaits.
//
//   eng::Download d = eng::Downloads::of(engine()).get(url);
//   eng::DownloadResult r = co_await d;          // resumed on the main thread
//   if (r.ok()) use(r.text());
//
// Results arrive only through Downloads::poll (once per frame in a scene), so they never change in the
// middle of a frame. Dropping the handle before the result arrives cancels the transfer.

#include "engine/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DownloadWorker;

struct DownloadOptions {
    // Schemes the address may use, from "http", "https" and "file"; redirects may use the same ones
    // except "file". Default: the web only.
    std::vector<std::string> schemes{"http", "https"};
    // When set, a file address must name a regular file inside this folder. Default: anywhere.
    std::filesystem::path fileRoot;
    double connectTimeout = 5;         // seconds to connect to the server
    double timeout = 20;               // seconds for the whole transfer, connecting included
    size_t maxBytes = size_t(8) << 20; // bytes of body at most; a longer reply fails
    int maxRedirects = 3;              // redirects followed at most
};

enum class DownloadStatus { Pending, Done, Failed };

enum class DownloadFailure {
    None,
    Refused,    // the address or a redirect used a scheme or file the options do not allow
    TimedOut,   // connecting or the whole transfer took longer than allowed
    HttpStatus, // the server answered with a status other than 2xx (see httpCode)
    TooLarge,   // the body grew past maxBytes
    Network,    // no connection, a broken transfer, a missing file ...
    Cancelled,  // the handle was dropped or cancelled, or the downloads shut down
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::Pending;
    DownloadFailure failure = DownloadFailure::None;
    long httpCode = 0; // the last HTTP status; 0 for file addresses and when no reply came
    std::string body;  // the whole body when it succeeded; empty otherwise (never a partial body)
    std::string error; // why it failed, for the log

    bool ok() const { return status == DownloadStatus::Done; }
    const std::string& text() const { return body; }
    const std::string& bytes() const { return body; }
};

class Download {
public:
    // An empty handle: already finished, failed and cancelled.
    Download();
    ~Download();
    Download(Download&&) noexcept = default;
    Download& operator=(Download&& o) noexcept;
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    // True once the result has been delivered.
    bool done() const;
    // Pending until delivered, then the final result.
    const DownloadResult& result() const;
    // Stops the transfer; the result becomes a cancelled failure at once. Nothing happens when done.
    void cancel();

    // Awaiting resumes the routine in the frame after the result was delivered (at once when it was).
    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h) const;
    DownloadResult await_resume() const { return result(); }

private:
    friend class Downloads;
    struct State {
        uint64_t id = 0;
        bool done = false;
        DownloadResult result;
        std::weak_ptr<DownloadWorker> worker;
    };
    explicit Download(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

} // namespace eng
