#include "engine/core/Jobs.h"

#include <algorithm>
#include <utility>

namespace eng {

thread_local bool Jobs::inPass_ = false;

namespace {
// Tells the core a thread is only waiting, so its sibling runs faster meanwhile.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
} // namespace

Jobs::Jobs(int threads) {
    setThreads(threads);
}

Jobs::~Jobs() {
    setThreads(1);
}

void Jobs::setThreads(int threads) {
    threads = std::clamp(threads, 1, kMaxThreads);
    if (threads == this->threads()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        announced_.store(~uint64_t(0));
    }
    wake_.notify_all();
    for (auto& t : workers_)
        t.join();
    workers_.clear();
    stopping_ = false;
    announced_.store(pass_);
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { work(); });
}

void Jobs::run(size_t count, size_t chunk, Body body, void* context) {
    bool wake = true;
    {
        // A worker that woke late for the previous pass may still be looking at it: the new one is set
        // up once it has left, and under the lock, so a worker sees it whole with its number.
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_.load() == 0; });
        body_ = body;
        context_ = context;
        count_ = count;
        chunk_ = chunk;
        chunks_ = (count + chunk - 1) / chunk;
        next_.store(0);
        finished_.store(0);
        error_ = nullptr;
        announced_.store(++pass_);
        if (!sleeping_) wake = false;
    }
    if (wake) wake_.notify_all();

    inPass_ = true;
    takeChunks();
    inPass_ = false;

    // The last chunks are usually a moment away: look a few times before sleeping on it.
    for (int spin = 0; spin < 2000 && !passDone(); ++spin)
        std::this_thread::yield();
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return passDone(); });
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

void Jobs::takeChunks() {
    for (size_t i; (i = next_.fetch_add(1)) < chunks_;) {
        const size_t begin = i * chunk_, end = std::min(count_, begin + chunk_);
        try {
            body_(context_, begin, end);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
        }
        finished_.fetch_add(1);
    }
}

void Jobs::work() {
    uint64_t seen;
    {
        std::lock_guard lock(mutex_);
        seen = pass_;
    }
    for (;;) {
        // A moment's watch for the next pass, then sleep.
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (int i = 0; announced_.load(std::memory_order_relaxed) == seen; ++i) {
            relax();
            if (i % 64 == 63 && std::chrono::steady_clock::now() > until) break;
        }
        {
            std::unique_lock lock(mutex_);
            if (!stopping_ && pass_ == seen) {
                ++sleeping_;
                wake_.wait(lock, [&] { return stopping_ || pass_ != seen; });
                --sleeping_;
            }
            if (stopping_) return;
            seen = pass_;
            busy_.fetch_add(1);
        }
        inPass_ = true;
        takeChunks();
        inPass_ = false;
        std::lock_guard lock(mutex_);
        if (busy_.fetch_sub(1) == 1) done_.notify_all();
    }
}

} // namespace eng
