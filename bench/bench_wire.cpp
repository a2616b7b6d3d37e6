// The wire codecs at the rates the links feed them: NMEA text through the
// sentence parser (bytes per second), a full SDat receive buffer scanned, and
// a 2 MiB chunk of Veltrin keep-alive frames deframed.
#include "sensors/GPS_Data.h"
#include "sensors/wire/FusionProtocolParser.h"
#include "sensors/wire/NMEA_Parser.h"
#include "sensors/wire/SDatPacket.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A receiver's recorded output (fix and no-fix parts), repeated to about 1 MB.
std::string nmeaText() {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/tests/sensors/wire/data/bt451.log", std::ios::binary);
    std::ostringstream recording;
    recording << in.rdbuf();
    std::string text;
    while (text.size() < 1000000) text += recording.str();
    return text;
}

void BM_NMEAParseText(benchmark::State& state) {
    const std::string text = nmeaText();
    size_t published = 0;
    for (auto _ : state) {
        NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [] { return 1.0; });
        for (char c : text)
            if (parser.doStep(c)) ++published;
        benchmark::DoNotOptimize(parser.getGPSData().latitude);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["fixes"] = benchmark::Counter(double(published), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NMEAParseText)->Unit(benchmark::kMillisecond);

// A receive buffer of 1 MiB filled with GPS packets back to back.
void BM_SDatScanFullBuffer(benchmark::State& state) {
    GPS_Data fix;
    fix.latitude = 47.5;
    fix.longitude = 8.5;
    std::vector<unsigned char> buffer;
    std::vector<unsigned char> one;
    appendSDatPacket(one, ISensorData::GPS, fix, 0, 17);
    while (buffer.size() + one.size() <= SDAT_RECEIVE_BUFFER_SIZE - 1) buffer.insert(buffer.end(), one.begin(), one.end());
    buffer.resize(SDAT_RECEIVE_BUFFER_SIZE - 1, 0); // the last packet ends before the buffer's end
    size_t stored = 0;
    for (auto _ : state) {
        SDatSequence sequence;
        scanSDatDatagram(buffer.data(), buffer.size(), sequence, nullptr,
                         [&stored](const SDatPacket& p) { stored += p.store(); });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
    state.counters["packets"] = benchmark::Counter(double(stored), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SDatScanFullBuffer)->Unit(benchmark::kMillisecond);

void BM_VeltrinKeepAliveChunk(benchmark::State& state) {
    const std::vector<unsigned char> keepAlive = makeSFFrame({4});
    std::vector<unsigned char> chunk;
    while (chunk.size() + keepAlive.size() <= FusionProtocolParser::MAX_PENDING)
        chunk.insert(chunk.end(), keepAlive.begin(), keepAlive.end());
    size_t frames = 0;
    for (auto _ : state) {
        FusionProtocolParser parser;
        parser.parse(chunk.data(), static_cast<unsigned>(chunk.size()));
        frames += parser.getFrames().size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VeltrinKeepAliveChunk)->Unit(benchmark::kMillisecond);

} // namespace
