/*
 * Runs transfers on a background thread that loops over one libcurl multi handle. Each pass takes
 * the queued requests and cancels under the mutex, applies the cancels, starts what remains, lets
 * libcurl work and publishes what finished, then sleeps until there is activity or a wakeup. Every
 * request that is submitted adds one to unfinished_ and every published result takes one away,
 * which is how waitIdle knows when the worker is idle. Shutdown leaves the loop and frees the
 * running transfers without publishing them.
 */
#include "engine/net/DownloadWorker.h"

#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

// libcurl's global setup must happen once per process, however many workers are made.
std::once_flag curlInitOnce;

long millis(double seconds) {
    // The lower bound matters because libcurl reads a time-out of 0 as its default, not as
    // immediate. 0.0001 s becomes 1 ms and 20 s becomes 20000; the upper bound of a day still fits
    // a 32-bit long.
    return long(std::clamp(seconds, 0.001, 86400.0) * 1000.0);
}

// "http,https" from the allowed schemes; redirects never go to files.
std::string protocolList(const std::vector<std::string>& schemes, bool forRedirects) {
    // For http and file this gives "http,file", or "http" for redirects. When file is the one
    // scheme allowed, the redirect list is empty, which startTransfer handles separately.
    std::string list;
    for (const auto& s : schemes) {
        if (forRedirects && s == "file") continue;
        if (!list.empty()) list += ',';
        list += s;
    }
    return list;
}

} // namespace

// State of one running transfer. libcurl keeps raw pointers to this object and its error buffer,
// so running_ holds it through a unique_ptr: the address stays put when the vector grows.
struct DownloadWorker::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool web = false; // http or https: the status code decides success
    char error[CURL_ERROR_SIZE] = {};

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // The body never exceeds maxBytes, so the subtraction cannot wrap, while adding n to the
        // size could. With a limit of 10 and 8 bytes held, a chunk of 2 fits and a chunk of 3
        // aborts.
        if (n > t->maxBytes - t->body.size()) {
            t->tooLarge = true;
            return CURL_WRITEFUNC_ERROR; // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }
};

DownloadWorker::DownloadWorker() {
    std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Read here, on the main thread: the environment is not safe to read while another thread sets it.
    noProxy_ = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v && *v) noProxy_ += std::string(",") + v;
    multi_ = curl_multi_init();
    // A few transfers at once; the rest wait in libcurl's queue.
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, 4L);
    // Started last, because run uses multi_ and noProxy_ straight away.
    thread_ = std::thread([this] { run(); });
}

DownloadWorker::~DownloadWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Without the wakeup the join could wait out the poll's full second. The multi handle is
    // cleaned up after the join, when the thread can no longer be using it.
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void DownloadWorker::submit(Request request) {
    {
        std::lock_guard lock(mutex_);
        // Counted under the same lock that queues the request, so waitIdle cannot see zero while a
        // request is waiting.
        ++unfinished_;
        incoming_.push_back(std::move(request));
    }
    curl_multi_wakeup(multi_);
}

void DownloadWorker::cancel(uint64_t id) {
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
}

std::vector<DownloadWorker::Finished> DownloadWorker::takeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

bool DownloadWorker::waitIdle(double seconds) {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting and after each wakeup, so an idle worker returns true
    // at once and a spurious wakeup does no harm.
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return unfinished_ == 0; });
}

void DownloadWorker::publish(uint64_t id, DownloadResult result) {
    std::lock_guard lock(mutex_);
    finished_.emplace_back(id, std::move(result));
    // Must be called once per submitted request: a second call for the same one would wrap the
    // unsigned count or report idle too early.
    if (--unfinished_ == 0) idle_.notify_all();
}

void DownloadWorker::run() {
    for (;;) {
        std::deque<Request> incoming;
        std::vector<uint64_t> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Swapping takes both queues in one go, so the lock is not held while libcurl works.
            incoming.swap(incoming_);
            cancels.swap(cancels_);
        }
        // Cancels go before starts, so a request cancelled in the batch it arrived in never opens
        // a connection.
        for (uint64_t id : cancels) {
            // Still queued here (submitted in the same batch) or already running.
            auto q =
                std::find_if(incoming.begin(), incoming.end(), [id](const Request& r) { return r.id == id; });
            if (q != incoming.end()) {
                incoming.erase(q);
                publish(id, DownloadResult{
                                DownloadStatus::Failed, DownloadFailure::Cancelled, 0, {}, "cancelled"});
                continue;
            }
            auto r = std::find_if(running_.begin(), running_.end(), [id](auto& t) { return t->id == id; });
            if (r == running_.end()) continue; // finished meanwhile: its result is already out
            dropTransfer(r->get());
            publish(id,
                    DownloadResult{DownloadStatus::Failed, DownloadFailure::Cancelled, 0, {}, "cancelled"});
        }
        for (auto& request : incoming)
            startTransfer(std::move(request));

        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The result code is copied out as an argument, since removing the handle from the
            // multi handle invalidates msg.
            finishTransfer(t, int(msg->data.result));
        }
        // Sleeps at most 1000 ms, less when a socket is ready, a libcurl timer is due or another
        // thread calls curl_multi_wakeup.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: abort what is left. Nobody waits for these results any more.
    while (!running_.empty())
        dropTransfer(running_.back().get());
}

void DownloadWorker::startTransfer(Request request) {
    auto owned = std::make_unique<Transfer>();
    Transfer* t = owned.get();
    t->id = request.id;
    t->maxBytes = request.options.maxBytes;
    t->web = urlScheme(request.url) != "file";
    CURL* e = t->easy = curl_easy_init();
    const DownloadOptions& o = request.options;
    // libcurl copies string options, so the request and the temporary lists below may die when
    // this function returns. The pointers to t are not copied and need it to outlive the handle.
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    // Keeps libcurl from using signals for time-outs, which are unsuitable off the main thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Dropping a transfer must not wait for a slow name lookup (shutting down, cancelling).
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy_.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocolList(o.schemes, false).c_str());
    std::string redirects = protocolList(o.schemes, true);
    if (!redirects.empty() && o.maxRedirects > 0) {
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, redirects.c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(o.maxRedirects));
    } else {
        // An empty list would mean "libcurl's defaults", so name one that is allowed anyway.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocolList(o.schemes, false).c_str());
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(o.connectTimeout));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(o.timeout));
    // Turns away a reply whose announced length is too large before its body is read;
    // Transfer::write catches one that announces no length. The minimum keeps a huge size_t from
    // turning negative in the signed type.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                     curl_off_t(std::min<size_t>(o.maxBytes, size_t(INT64_MAX))));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Woolvale");
    running_.push_back(std::move(owned));
    curl_multi_add_handle(multi_, e);
}

void DownloadWorker::finishTransfer(Transfer* t, int curlCode) {
    DownloadResult r;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.httpCode);
    auto code = CURLcode(curlCode);
    r.status = DownloadStatus::Failed;
    // libcurl reports a 404 page as a success, so web replies are judged by status too. File
    // addresses have no status and leave httpCode at 0, hence the web test.
    if (code == CURLE_OK && t->web && (r.httpCode < 200 || r.httpCode > 299)) {
        r.failure = DownloadFailure::HttpStatus;
        r.error = "the server answered " + std::to_string(r.httpCode);
    } else if (code == CURLE_OK) {
        r.status = DownloadStatus::Done;
        r.body = std::move(t->body);
    } else {
        r.error = t->error[0] ? t->error : curl_easy_strerror(code);
        // An abort from Transfer::write reaches here as a general write error, so the flag is what
        // tells an oversized body from a network failure.
        if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.failure = DownloadFailure::TooLarge;
            r.error = "the reply is larger than " + std::to_string(t->maxBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.failure = DownloadFailure::TimedOut;
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
            r.failure = DownloadFailure::Refused;
        } else {
            r.failure = DownloadFailure::Network;
        }
    }
    // Copied first because dropTransfer frees t.
    uint64_t id = t->id;
    dropTransfer(t);
    publish(id, std::move(r));
}

void DownloadWorker::dropTransfer(Transfer* t) {
    // The order matters: the handle leaves the multi handle, then is freed, and the Transfer goes
    // last because libcurl may use its buffers until then.
    curl_multi_remove_handle(multi_, t->easy);
    curl_easy_cleanup(t->easy);
    std::erase_if(running_, [t](auto& owned) { return owned.get() == t; });
}

} // namespace eng
