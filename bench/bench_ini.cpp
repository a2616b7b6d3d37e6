// Load and save of a generated INI file of about 1 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "util/IniFile.h"

namespace {

// Typical settings content: many sections of short keys and values that need escapes.
IniFile makeIni(size_t targetBytes) {
    IniFile ini;
    size_t bytes = 0;
    for (int s = 0; bytes < targetBytes; ++s) {
        const std::string section = "Section" + std::to_string(s);
        bytes += section.size() + 4;
        for (int k = 0; k < 100; ++k) {
            const std::string key = "key." + std::to_string(k);
            const std::string value = "value " + std::to_string(s * 1000 + k) + " with blanks; and = signs";
            ini.set(section, key, value);
            bytes += escapeIniStrings(key).size() + 3 + escapeIniStrings(value).size() + 1;
        }
    }
    return ini;
}

// A scratch directory with one 1 MB file, removed at exit.
struct Scratch {
    Scratch() : ini(makeIni(1 << 20)), text(ini.toString()) {
        char pattern[] = "/tmp/quarven-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir = pattern;
        path = dir + "/bench.ini";
        if (!ini.save(path)) std::abort();
    }
    ~Scratch() {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    IniFile ini;
    std::string text;
    std::string dir;
    std::string path;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_IniLoadFile(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        IniFile ini(s.path);
        benchmark::DoNotOptimize(ini.sections.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_IniLoadFile)->Unit(benchmark::kMillisecond);

void BM_IniParseString(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        IniFile ini;
        ini.setFromString(s.text.c_str());
        benchmark::DoNotOptimize(ini.sections.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_IniParseString)->Unit(benchmark::kMillisecond);

void BM_IniToString(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) benchmark::DoNotOptimize(s.ini.toString());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_IniToString)->Unit(benchmark::kMillisecond);

// Includes the temporary file, fsync and rename.
void BM_IniSaveFile(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state)
        if (!s.ini.save(s.path)) state.SkipWithError("save failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.text.size()));
}
BENCHMARK(BM_IniSaveFile)->Unit(benchmark::kMillisecond);

} // namespace
