#pragma once
// A small pool of worker threads for the frame's per-object passes (animation, billboards).
//
// parallelFor(count, chunk, fn) calls fn(begin, end) over [0, count) in fixed chunks of `chunk` items;
// the calling thread takes chunks too and the call returns once every chunk is done. Which thread runs
// which chunk varies from run to run, so a pass run this way must only write what belongs to its own
// items (each object's own component) and leave everything shared (poses, logs, random numbers,
// messages) to a step on the main thread afterwards, in item order: then the results are the same for
// any number of threads. With one thread, or a count within one chunk, it is a plain loop on the caller.
//
// The number of threads counts the caller: 1 runs no workers at all (the default, the project setting
// "engine.threads" and `--threads N` choose more). A parallelFor inside a chunk runs as a plain loop.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class Jobs {
public:
    static constexpr int kMaxThreads = 64;

    explicit Jobs(int threads = 1);
    ~Jobs();
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    int threads() const { return int(workers_.size()) + 1; }
    // Starts or stops workers (clamped to 1..kMaxThreads). Not from inside a pass.
    void setThreads(int threads);

    template <class F> void parallelFor(size_t count, size_t chunk, F&& fn) {
        if (chunk == 0) chunk = 1;
        if (workers_.empty() || count <= chunk || inPass_) {
            if (count) fn(size_t(0), count);
            return;
        }
        run(
            count, chunk, [](void* f, size_t b, size_t e) { (*static_cast<F*>(f))(b, e); }, &fn);
    }

private:
    using Body = void (*)(void*, size_t, size_t);
    void run(size_t count, size_t chunk, Body body, void* context);
    void work(); // a worker's loop
    // Takes chunks of the current pass until none are left.
    void takeChunks();
    bool passDone() const { return finished_.load() == chunks_ && busy_.load() == 0; }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t pass_ = 0; // bumped for every pass (under mutex_)
    bool stopping_ = false;
    // What workers watch while they wait a moment for the next pass before sleeping on wake_: the
    // frame's passes come close together, and waking a sleeping thread costs more than a small pass.
    std::atomic<uint64_t> announced_{0};
    int sleeping_ = 0; // workers waiting on wake_ (under mutex_)
    static constexpr auto kSpin = std::chrono::microseconds(100);

    // The pass running now.
    Body body_ = nullptr;
    void* context_ = nullptr;
    size_t count_ = 0, chunk_ = 0, chunks_ = 0;
    std::atomic<size_t> next_{0};     // the next chunk to take
    std::atomic<size_t> finished_{0}; // chunks done
    std::atomic<int> busy_{0};        // workers inside the pass (changed under mutex_)
    std::exception_ptr error_;        // the first exception a chunk threw (under mutex_)

    static thread_local bool inPass_;
};

} // namespace eng
