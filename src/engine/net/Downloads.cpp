/*
 * Connects the handles that game code holds to the worker thread. A request gets a shared State:
 * the handle owns it, while pending_ refers to it weakly by id, so a dropped handle leaves nothing
 * to deliver to. Downloads::get checks the address and either submits it or stores a refusal, and
 * poll later moves both kinds of outcome into the states. The done flag settles races: whichever
 * of delivery and cancelling comes first fixes the result.
 */
#include "engine/net/Downloads.h"

#include "engine/core/Engine.h"
#include "engine/net/DownloadWorker.h"
#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>

namespace eng {

namespace {

const DownloadResult& cancelledResult() {
    // Static, so that result() can return a reference even for a handle without state.
    static const DownloadResult r{DownloadStatus::Failed, DownloadFailure::Cancelled, 0, {}, "cancelled"};
    return r;
}

bool knownScheme(const std::string& s) {
    return s == "http" || s == "https" || s == "file";
}

// The local path a file address names, as libcurl reads it; "" with `error` when it names none.
std::string filePath(const std::string& url, std::string& error) {
    CURLU* u = curl_url();
    std::string path;
    char* host = nullptr;
    char* raw = nullptr;
    // Parsing with libcurl's own URL code makes the path checked here match the one it will open.
    // An empty host or localhost passes, and escapes are decoded, so %20 becomes a space.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        error = "malformed file address";
    else if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
             std::string(host) != "localhost")
        error = "file addresses on other hosts are not allowed";
    else if (curl_url_get(u, CURLUPART_PATH, &raw, CURLU_URLDECODE) != CURLUE_OK || !raw)
        error = "malformed file address";
    else
        path = raw;
    curl_free(host);
    curl_free(raw);
    curl_url_cleanup(u);
    if (error.empty() && path.find('\0') != std::string::npos) error = "malformed file address";
    return error.empty() ? path : std::string();
}

// Whether `inner` is `folder` or lies below it (both already canonical).
bool inside(const std::filesystem::path& inner, const std::filesystem::path& folder) {
    // Compares whole path components, so /data/maps2 is not inside /data/maps although the text
    // begins alike. A folder written with a trailing slash ends in an empty component, which the
    // second test accepts.
    auto [f, i] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
    return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

} // namespace

// --- Download ---

Download::Download() = default;

Download::~Download() {
    cancel();
}

Download& Download::operator=(Download&& o) noexcept {
    if (this != &o) {
        // The download this handle held is cancelled before its state is replaced, just as
        // destroying the handle would do.
        cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

bool Download::done() const {
    return !state_ || state_->done;
}

const DownloadResult& Download::result() const {
    return state_ ? state_->result : cancelledResult();
}

void Download::cancel() {
    if (!state_ || state_->done) return;
    // Settled here without waiting for the worker. Its own answer for this id arrives later and
    // poll discards it, because done is already set.
    state_->done = true;
    state_->result = cancelledResult();
    if (auto w = state_->worker.lock()) w->cancel(state_->id);
}

void Download::await_suspend(Routine::Handle h) const {
    // Holds the state itself, so the wait stays sound even if the handle moves away meanwhile.
    wait::Until until{[s = state_] { return !s || s->done; }};
    until.await_suspend(h);
}

// --- Downloads ---

Downloads& Downloads::of(Engine& engine) {
    if (auto* d = engine.service<Downloads>()) return *d;
    engine.setService(std::make_shared<Downloads>());
    return *engine.service<Downloads>();
}

Downloads::Downloads() : worker_(std::make_shared<DownloadWorker>()) {}

Downloads::~Downloads() {
    // Handles that outlive us read as cancelled.
    for (auto& [id, weak] : pending_)
        if (auto s = weak.lock(); s && !s->done) {
            s->done = true;
            s->result = cancelledResult();
        }
    // Releases the worker after the states are marked; its destructor joins the thread.
    worker_.reset();
}

std::string Downloads::check(const std::string& url, const DownloadOptions& o) {
    if (o.schemes.empty()) return "no scheme is allowed";
    for (const auto& s : o.schemes)
        if (!knownScheme(s)) return "unknown scheme \"" + s + "\" in the download options";
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (o.maxBytes == 0 || !(o.timeout > 0) || !(o.connectTimeout > 0)) return "bad download limits";
    std::string scheme = urlScheme(url);
    if (std::find(o.schemes.begin(), o.schemes.end(), scheme) == o.schemes.end())
        return "the scheme of \"" + url + "\" is not allowed here";
    if (scheme != "file") return {};

    std::string error;
    std::string path = filePath(url, error);
    if (!error.empty()) return error + ": " + url;
    std::error_code ec;
    // Resolves symbolic links and ".." first, so the folder test below judges where the file
    // really is. A missing file is not an error at this point; the regular-file test catches it.
    auto real = std::filesystem::weakly_canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return "no such file: " + path;
    if (!o.fileRoot.empty()) {
        auto root = std::filesystem::weakly_canonical(o.fileRoot, ec);
        if (ec || !inside(real, root)) return path + " lies outside " + o.fileRoot.string();
    }
    return {};
}

Download Downloads::get(const std::string& url, const DownloadOptions& options) {
    auto state = std::make_shared<Download::State>();
    state->id = nextId_++;
    state->worker = worker_;
    pending_[state->id] = state;
    std::string refusal = check(url, options);
    if (!refusal.empty()) {
        // Held until poll rather than set at once, so a refusal reaches the caller by the same
        // route as any other result.
        refused_.emplace_back(
            state->id, DownloadResult{DownloadStatus::Failed, DownloadFailure::Refused, 0, {}, refusal});
    } else {
        worker_->submit({state->id, url, options});
    }
    return Download(std::move(state));
}

void Downloads::poll() {
    auto finished = worker_->takeFinished();
    for (auto& r : refused_)
        finished.push_back(std::move(r));
    refused_.clear();
    for (auto& [id, result] : finished) {
        auto it = pending_.find(id);
        if (it == pending_.end()) continue;
        // A dropped or cancelled handle takes no result, but its entry is still erased below.
        if (auto s = it->second.lock(); s && !s->done) {
            s->done = true;
            s->result = std::move(result);
        }
        pending_.erase(it);
    }
}

bool Downloads::settle(double seconds) {
    // Refused requests never reach the worker, so they do not hold this up.
    return worker_->waitIdle(seconds);
}

size_t Downloads::inFlight() const {
    // Cancelled and dropped downloads stay in the map until poll sees their result, so the map's
    // size would count too many.
    return size_t(std::count_if(pending_.begin(), pending_.end(), [](auto& p) {
        auto s = p.second.lock();
        return s && !s->done;
    }));
}

} // namespace eng
