// Weather text costs: one report of the table cut into token lines, its
// sky condition and its translation (goal: under 50 us a report); and one
// 432-byte uplink walked, its FIS-B headers read and its DLAC text decoded
// (goal: under 20 us a payload).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "weather/ReportTable.h"
#include "weather/UplinkEncoder.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportText.h"
#include "weather/decoding/Taf.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"

namespace {

// The longest METAR and the longest TAF of the table.
std::string longestOfTable(bool metar) {
    std::string longest;
    for (const TableReport& r : loadReportTable(reportTablePath(QUARVEN_SOURCE_DIR)))
        if (r.metar == metar && r.text.size() > longest.size()) longest = r.text;
    return longest;
}

// The report, or empty with the run marked as failed.
std::string reportOrSkip(benchmark::State& state, bool metar) {
    const std::string text = longestOfTable(metar);
    if (text.empty()) state.SkipWithError("the report table tests/weather/data/reports.txt is missing");
    return text;
}

void BM_ParseAndTranslateMetar(benchmark::State& state) {
    const std::string text = reportOrSkip(state, true);
    if (text.empty()) return;
    for (auto _ : state) {
        Metar metar(splitReportText(text));
        benchmark::DoNotOptimize(metar.getSkyCondition(-71.0));
        std::string hti = metar.calcHTITranslation(false);
        benchmark::DoNotOptimize(hti.data());
    }
    state.SetLabel(text.substr(0, 4));
}
BENCHMARK(BM_ParseAndTranslateMetar)->Unit(benchmark::kMicrosecond);

void BM_ParseAndTranslateTaf(benchmark::State& state) {
    const std::string text = reportOrSkip(state, false);
    if (text.empty()) return;
    for (auto _ : state) {
        Taf taf(splitReportText(text));
        std::string hti = taf.calcHTITranslation(false);
        benchmark::DoNotOptimize(hti.data());
    }
}
BENCHMARK(BM_ParseAndTranslateTaf)->Unit(benchmark::kMicrosecond);

// A payload full of DLAC METAR text in frames of about 100 bytes.
std::vector<uint8_t> textUplink() {
    using namespace uplink_fixture;
    UplinkBuilder builder;
    const std::string reports[] = {
        "METAR KSEA 121853Z 17009KT 10SM -RA BKN012 OVC025 10/08 A3002 RMK AO2 SLP168 P0002 T01000083",
        "METAR KBFI 121853Z 16008KT 10SM -RA FEW010 BKN020 OVC030 10/08 A3001 RMK AO2 SLP165 P0001",
        "TAF KSEA 121720Z 1218/1324 17010KT P6SM -RA BKN015 OVC030 FM130200 19012G20KT 5SM -RA BR OVC012",
        "METAR KPAE 121853Z 15006KT 9SM -RA SCT008 BKN015 OVC025 09/08 A3003 RMK AO2 SLP171 P0003",
    };
    ApduTime time;
    time.hours = 18;
    time.minutes = 53;
    for (const std::string& r : reports) builder.dlacText(413, time, r);
    return builder.build();
}

void BM_DecodeUplinkPayload(benchmark::State& state) {
    std::vector<uint8_t> bytes = textUplink();
    UATUplinkPackage package(bytes);
    char text[1024];
    size_t characters = 0;
    for (auto _ : state) {
        characters = 0;
        if (getUATIFrameLength(kUATFirstFrameOffset, &package) == 0) continue;
        benchmark::DoNotOptimize(readUATUplinkHeader(&package));
        for (unsigned o = kUATFirstFrameOffset; o < package.length(); o = getNextUATIFrameOffset(o, &package)) {
            UATFISBHeader header;
            if (getUATIFrameType(o, &package) != 0 || !readUATFISBHeader(header, o, &package)) continue;
            characters += decodeDlac(text, sizeof text, header.data, header.length, dlacAlphabetClean);
            benchmark::DoNotOptimize(text);
        }
    }
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_DecodeUplinkPayload)->Unit(benchmark::kMicrosecond);

} // namespace
