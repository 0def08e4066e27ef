#pragma once
// The one background thread that runs every transfer through a libcurl multi handle. The main thread
// hands requests and cancels in and takes finished results out; those queues, under one mutex, are
// the only things both threads touch.

#include "engine/net/Download.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

class DownloadWorker {
public:
    struct Request {
        uint64_t id = 0;
        std::string url; // already checked against the options
        DownloadOptions options;
    };
    using Finished = std::pair<uint64_t, DownloadResult>;

    DownloadWorker();  // starts the thread
    ~DownloadWorker(); // aborts every transfer and joins the thread
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    // Queues a transfer; its result comes back through takeFinished.
    void submit(Request request);
    // Aborts a queued or running transfer; it comes back as a cancelled failure. Unknown ids are ignored.
    void cancel(uint64_t id);
    // Results finished since the last call, in the order they finished.
    std::vector<Finished> takeFinished();
    // Blocks until no transfer is queued or running, at most `seconds` of wall-clock time; true when idle.
    bool waitIdle(double seconds);

private:
    struct Transfer;
    void run();
    void startTransfer(Request request);
    void finishTransfer(Transfer* t, int curlCode);
    // Detaches a transfer from the multi handle and frees it.
    void dropTransfer(Transfer* t);
    void publish(uint64_t id, DownloadResult result);

    void* multi_ = nullptr; // CURLM*, owned by the worker
    std::string noProxy_;   // hosts reached without the system's proxy: loopback and $no_proxy
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Request> incoming_;
    std::vector<uint64_t> cancels_;
    std::vector<Finished> finished_;
    size_t unfinished_ = 0; // submitted and not yet published
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> running_; // worker thread only
    std::thread thread_;
};

} // namespace eng
