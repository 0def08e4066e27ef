#pragma once
// The engine's downloads: text and bytes over http(s) and file addresses, run on one worker thread
// and handed back on the main thread. Every request has connect and total time-outs, a size cap and a
// list of allowed schemes (redirects included), so a slow, endless or misdirected reply cannot hang or
// exhaust the game. An HTTP status other than 2xx is a failure.
//
// Results are delivered by poll(), which every scene calls once per frame (after the frame steps);
// routines that await a Download go on in the next frame's routine pass.

#include "engine/net/Download.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class Engine;
class DownloadWorker;

class Downloads {
public:
    // The engine's downloads, made (with the worker thread) on first use.
    static Downloads& of(Engine& engine);

    Downloads();
    // Aborts the transfers still in flight and joins the worker; handles left over read as cancelled.
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // Starts downloading `url`. An address the options refuse fails (Refused) at the next poll.
    Download get(const std::string& url, const DownloadOptions& options = {});

    // Main thread: delivers every result that finished since the last call.
    void poll();
    // Tools and tests: blocks until nothing is queued or running on the worker, at most `seconds` of
    // wall-clock time; true when idle. The results still arrive at the next poll.
    bool settle(double seconds = 10);
    // Downloads handed out and not yet delivered or cancelled.
    size_t inFlight() const;

    // "" when the options allow `url`, otherwise why not.
    static std::string check(const std::string& url, const DownloadOptions& options);

private:
    std::shared_ptr<DownloadWorker> worker_;
    std::unordered_map<uint64_t, std::weak_ptr<Download::State>> pending_;
    std::vector<std::pair<uint64_t, DownloadResult>> refused_;
    uint64_t nextId_ = 1;
};

} // namespace eng
