// The logbook: export and import of 10,000 entries as CSV text (goal: under
// 100 ms each, Release), and the automatic logging step of one frame while
// airborne with a flight being logged (goal: under 10 us).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "aircraft/LogbookManager.h"
#include "support/LogbookFakeHost.h"
#include "support/TempDir.h"

namespace {

std::string tenThousandEntries() {
    TempDir dir;
    LogbookManager logbook(std::make_unique<LogbookFakeHost>(dir.path()));
    std::string text = logbook.exportCSV();
    for (int i = 0; i < 10000; ++i) {
        const std::string day = "2021-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "-" +
                                std::to_string(10 + i % 18);
        const std::string departure = logbook::createTimeString(i % 24, i / 24 % 60, i / 1440 % 60);
        text += "\"" + day + "\",\"C172\",\"D-EABC\",\"LOWI\nInnsbruck\",\"" + departure +
                "\",\"LOWS\nSalzburg\",\"23:59:59\",\"01:00:00\",\"1.0\",\"1\",\"remark, \"\"quoted\"\"\nand two lines\"\r\n";
    }
    return text;
}

void BM_LogbookExport10000(benchmark::State& state) {
    TempDir dir;
    LogbookManager logbook(std::make_unique<LogbookFakeHost>(dir.path()));
    logbook.importCSV(tenThousandEntries(), false);
    for (auto _ : state) benchmark::DoNotOptimize(logbook.exportCSV());
    state.counters["entries"] = static_cast<double>(logbook.getEntries().size());
}
BENCHMARK(BM_LogbookExport10000)->Unit(benchmark::kMillisecond);

void BM_LogbookImport10000(benchmark::State& state) {
    TempDir dir;
    LogbookManager logbook(std::make_unique<LogbookFakeHost>(dir.path()));
    const std::string text = tenThousandEntries();
    for (auto _ : state) logbook.importCSV(text, false);
    state.counters["entries"] = static_cast<double>(logbook.getEntries().size());
}
BENCHMARK(BM_LogbookImport10000)->Unit(benchmark::kMillisecond);

void BM_LogbookUpdateAirborne(benchmark::State& state) {
    TempDir dir;
    std::filesystem::create_directories(dir.path("data"));
    auto fake = std::make_unique<LogbookFakeHost>(dir.path());
    LogbookFakeHost* host = fake.get();
    host->airport = LogbookAirport{"LOWI", "Innsbruck", 1906};
    LogbookManager logbook(std::move(fake));
    host->flyAt(100, 3000);
    logbook.update();  // starts the flight; every later frame only compares
    for (auto _ : state) logbook.update();
    if (!logbook.isLogging()) state.SkipWithError("the flight did not start");
}
BENCHMARK(BM_LogbookUpdateAirborne)->Unit(benchmark::kMicrosecond);

}  // namespace
