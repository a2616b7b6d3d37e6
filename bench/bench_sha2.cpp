// SHA-2 throughput (bytes/s) over message sizes from one block to 16 MiB. Compare the
// 16 MiB SHA-256 figure with `sha256sum` on a large file.

#include "util/sha2.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> message(size_t n) {
    std::vector<unsigned char> m(n);
    uint32_t x = 2463534242u;
    for (unsigned char& c : m) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<unsigned char>(x);
    }
    return m;
}

template <class H>
void BM_Digest(benchmark::State& state) {
    const std::vector<unsigned char> data = message(static_cast<size_t>(state.range(0)));
    unsigned char digest[H::DIGEST_SIZE];
    for (auto _ : state) {
        H h;
        h.init();
        h.update(data.data(), static_cast<unsigned int>(data.size()));
        h.final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK_TEMPLATE(BM_Digest, SHA256)->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);
BENCHMARK_TEMPLATE(BM_Digest, SHA512)->Arg(128)->Arg(4096)->Arg(1 << 20)->Arg(16 << 20);
