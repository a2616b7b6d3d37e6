// GDL90 reader throughput: messages parsed (unframed, checked and decoded)
// per second from a long synthetic stream of a receiver's typical mix.
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90Parser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void append(Bytes& stream, const Bytes& message) {
    const Bytes frame = createGDL90Message(message.data(), static_cast<uint32_t>(message.size()));
    stream.insert(stream.end(), frame.begin(), frame.end());
}

Bytes talosAttitude(uint32_t i) {
    Bytes m(53, 0);
    m[0] = 0x47;
    m[1] = 1;
    const double ts = i * 0.02;
    std::memcpy(&m[9], &ts, 8);
    const float angles[3] = {0.1f + (i % 7) * 0.01f, 0.05f, 1.5f};
    std::memcpy(&m[17], angles, sizeof angles);
    return m;
}

// Per second of a busy receiver: heartbeat, ownship, geometric altitude, 20
// traffic reports, AHRS at 5 Hz from two vendors, an uplink every 4 s.
Bytes makeStream(int seconds, size_t* messages) {
    Bytes stream;
    size_t count = 0;
    for (int s = 0; s < seconds; ++s) {
        append(stream, {0x00, 0x81, 0x41, uint8_t(s), uint8_t(s >> 8), 0x08, 0x02});
        Bytes report = {0x0A, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89, 0x78, 0x0F, 0x09, 0xA9,
                        0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E, 0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00};
        append(stream, report);
        append(stream, {0x0B, 0x03, 0xE8, 0x00, 0x0A});
        count += 3;
        report[0] = 0x14;
        for (int t = 0; t < 20; ++t) {
            report[4] = uint8_t(t * 13 + s);    // address
            report[7] = uint8_t(t * 29 + s);    // latitude low byte
            report[17] = uint8_t(0x7D + t % 3); // track, sometimes stuffed
            append(stream, report);
            ++count;
        }
        for (int a = 0; a < 5; ++a) {
            append(stream, {0x65, 0x01, 0x00, uint8_t(a), 0x00, 0x14, 0x03, 0x84, 0x00, 0x64, 0x00, 0x6E});
            append(stream, talosAttitude(uint32_t(s * 5 + a)));
            count += 2;
        }
        if (s % 4 == 0) {
            Bytes uplink(436, 0);
            uplink[0] = 0x07;
            for (size_t i = 4; i < uplink.size(); ++i) uplink[i] = uint8_t(i * 31 + s);
            append(stream, uplink);
            ++count;
        }
    }
    *messages = count;
    return stream;
}

void BM_GDL90ParseStream(benchmark::State& state) {
    size_t messages = 0;
    const Bytes stream = makeStream(200, &messages);
    size_t parsed = 0;
    for (auto _ : state) {
        GDL90Parser parser;
        for (uint8_t byte : stream) {
            if (parser.parse(byte)) {
                IGDL90Message* message = parser.createParsedMessage();
                benchmark::DoNotOptimize(message->getType());
                delete message;
                ++parsed;
            }
        }
    }
    if (parsed != messages * state.iterations()) state.SkipWithError("messages lost");
    state.SetItemsProcessed(static_cast<int64_t>(parsed));
    state.SetBytesProcessed(static_cast<int64_t>(stream.size() * state.iterations()));
}

void BM_GDL90CheckSequence(benchmark::State& state) {
    Bytes message(436);
    for (size_t i = 0; i < message.size(); ++i) message[i] = uint8_t(i * 7);
    for (auto _ : state) benchmark::DoNotOptimize(computeGDL90CRC(message.data(), uint32_t(message.size())));
    state.SetBytesProcessed(static_cast<int64_t>(message.size() * state.iterations()));
}

} // namespace

BENCHMARK(BM_GDL90ParseStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GDL90CheckSequence);
