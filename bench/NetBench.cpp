// Downloads and fingerprints: the cost of one small download over loopback through the worker thread
// (request, transfer, hand-over to the main thread) and of the MD5 fingerprint of a catalogue.

#include "engine/net/Downloads.h"
#include "engine/platform/Md5.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

namespace {

void BM_DownloadRoundTripOverLoopback(benchmark::State& state) {
    httplib::Server server;
    const std::string body(size_t(state.range(0)), 'x');
    server.Get("/body", [&](const auto&, auto& res) { res.set_content(body, "text/plain"); });
    server.set_tcp_nodelay(true); // as the promotion server does
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/body";
    eng::Downloads downloads;
    for (auto _ : state) {
        eng::Download d = downloads.get(url);
        downloads.settle(10);
        downloads.poll();
        if (!d.result().ok()) state.SkipWithError(d.result().error.c_str());
        benchmark::DoNotOptimize(d.result().body.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    server.stop();
    serving.join();
}
BENCHMARK(BM_DownloadRoundTripOverLoopback)
    ->Arg(1 << 10)
    ->Arg(256 << 10)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_Md5OfACatalogue(benchmark::State& state) {
    const std::string catalogue(size_t(state.range(0)), 'a');
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::md5HexUpper(catalogue));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5OfACatalogue)->Arg(4 << 10);

} // namespace
