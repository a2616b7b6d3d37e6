// Framing of whole byte streams as receivers write them and as links damage
// them: flags shared between frames, frames without a check sequence, cut,
// flipped and inserted bytes.
#include "GDL90TestSupport.h"

#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/TrafficGDL90Message.h"

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_GDL90Framing {

namespace {

const Bytes kHeartbeat = heartbeat();
const Bytes kTraffic = kTrafficN825V;

// An ownship report whose call sign ends in NUL bytes, as some receivers send it.
Bytes ownshipWithNulPadding() {
    Bytes m = withId(kTraffic, 0x0A);
    for (size_t i = 24; i < 28; ++i) m[i] = 0x00;
    return m;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A frame without its opening flag: what follows a flag shared with the frame before.
Bytes body(const Bytes& message) {
    const Bytes frame = frameOf(message);
    return Bytes(frame.begin() + 1, frame.end());
}

// The message with two bytes appended that make its own check sequence 0000
// (and that need no stuffing).
Bytes withZeroCheck(Bytes message) {
    message.resize(message.size() + 2);
    for (unsigned v = 0; v < 65536; ++v) {
        const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
        if (hi == GDL90_FLAG || hi == GDL90_ESCAPE || lo == GDL90_FLAG || lo == GDL90_ESCAPE) continue;
        message[message.size() - 2] = hi;
        message[message.size() - 1] = lo;
        if (computeGDL90CRC(message.data(), static_cast<uint32_t>(message.size())) == 0) return message;
    }
    ADD_FAILURE() << "no such bytes";
    return message;
}

Bytes flipBit(Bytes frame, size_t index, uint8_t mask) {
    frame[index] ^= mask;
    return frame;
}

Bytes cutTo(const Bytes& frame, size_t length) { return Bytes(frame.begin(), frame.begin() + long(length)); }

Bytes insertAt(Bytes frame, size_t index, uint8_t value) {
    frame.insert(frame.begin() + long(index), value);
    return frame;
}

// An ownship report cut before its check sequence, so that the last two
// (zero) bytes of the message take its place: the damage the length rule catches.
Bytes ownshipCutIntoZeroCheck() {
    const Bytes m = ownshipWithNulPadding();
    return cat({{GDL90_FLAG}, m, {GDL90_FLAG}}); // message bytes 26, 27 now read as the check sequence
}

struct Outcome {
    std::vector<int> types; // the message type of every accepted frame, in order
    uint64_t badChecksums;
    uint64_t refusedUnchecked;
};

Outcome run(const Bytes& stream) {
    GDL90Parser parser;
    Outcome out{{}, 0, 0};
    capturedStderr([&] {
        for (uint8_t byte : stream)
            if (parser.parse(byte)) {
                std::unique_ptr<IGDL90Message> m(parser.createParsedMessage());
                out.types.push_back(m->getType());
            }
    });
    out.badChecksums = parser.getBadChecksumCount();
    out.refusedUnchecked = parser.getRefusedUncheckedCount();
    return out;
}

} // namespace

TEST(GDL90Framing, StreamsOfReceiversAndDamagedLinks) {
    const int HB = IGDL90Message::HEARTBEAT, TR = IGDL90Message::TRAFFIC, OS = IGDL90Message::OWNSHIP;
    const int GEO = IGDL90Message::OWNSHIP_GEO_ALT, UP = IGDL90Message::UAT_UPLINK;
    const int SHB = IGDL90Message::STRATUX_HEARTBEAT, FFA = IGDL90Message::FFAHRS, FFI = IGDL90Message::FFID;
    const int SAH = IGDL90Message::STRATUX_AHRS;
    const Bytes hb = frameOf(kHeartbeat), tr = frameOf(kTraffic);
    Bytes uplink(436, 0x00);
    uplink[0] = 0x07;
    const Bytes stratuxAhrs = cat({{0x4C, 0x45, 0x01, 0x01}, Bytes(20, 0x10)});
    const Bytes talosPressure = cat({{0x3D, 0x01}, Bytes(33, 0x10)});
    const Bytes ffAhrs = cat({{0x65, 0x01}, Bytes(10, 0x10)});
    const Bytes ffId = cat({{0x65, 0x00, 0x01}, Bytes(36, 0x41)});
    const Bytes levilAoA = cat({{0x4C, 0x45, 0x02, 0x00}, Bytes(22, 0x10)});
    const Bytes heartbeatWithZeroCheck = withZeroCheck(Bytes(kHeartbeat.begin(), kHeartbeat.end() - 2));

    const struct {
        const char* name;
        Bytes stream;
        Outcome expected;
    } cases[] = {
        // Shared flags.
        {"one flag between frames", cat({hb, body(kTraffic), body(kHeartbeat)}), {{HB, TR, HB}, 0, 0}},
        {"shared and doubled flags mixed", cat({tr, {GDL90_FLAG}, body(kHeartbeat), body(kTraffic), hb}),
         {{TR, HB, TR, HB}, 0, 0}},
        {"shared flag after an unchecked frame", cat({unchecked(kHeartbeat), body(kTraffic)}), {{HB, TR}, 0, 0}},
        {"a bad frame's closing flag opens the next", cat({flipBit(tr, 8, 0x04), body(kHeartbeat)}),
         {{HB}, 1, 0}},
        // Check sequence 0000: only on a message of exactly its length.
        {"heartbeat, 7 bytes", unchecked(kHeartbeat), {{HB}, 0, 0}},
        {"heartbeat, 6 bytes", unchecked(Bytes(kHeartbeat.begin(), kHeartbeat.end() - 1)), {{}, 0, 1}},
        {"heartbeat, 8 bytes", unchecked(cat({kHeartbeat, {0x01}})), {{}, 0, 1}},
        {"traffic, 28 bytes", unchecked(kTraffic), {{TR}, 0, 0}},
        {"traffic, 29 bytes", unchecked(cat({kTraffic, {0x00}})), {{}, 0, 1}},
        {"ownship, 28 bytes", unchecked(ownshipWithNulPadding()), {{OS}, 0, 0}},
        {"ownship cut so its zero tail reads as the check", ownshipCutIntoZeroCheck(), {{}, 0, 1}},
        {"geometric altitude, 5 bytes", unchecked({0x0B, 0x00, 0x64, 0x00, 0x0A}), {{GEO}, 0, 0}},
        {"uplink, 436 bytes", unchecked(uplink), {{UP}, 0, 0}},
        {"uplink, 435 bytes", unchecked(Bytes(uplink.begin(), uplink.end() - 1)), {{}, 0, 1}},
        {"Stratux heartbeat, 2 bytes", unchecked({0xCC, 0x03}), {{SHB}, 0, 0}},
        {"Stratux heartbeat, 3 bytes", unchecked({0xCC, 0x03, 0x01}), {{}, 0, 1}},
        {"Stratux AHRS, 24 bytes", unchecked(stratuxAhrs), {{SAH}, 0, 0}},
        {"ForeFlight AHRS, 12 bytes", unchecked(ffAhrs), {{FFA}, 0, 0}},
        {"ForeFlight id, 39 bytes", unchecked(ffId), {{FFI}, 0, 0}},
        {"ForeFlight, other sub-id", unchecked(cat({{0x65, 0x02}, Bytes(10, 0x10)})), {{}, 0, 1}},
        {"unknown id", unchecked({0xFE, 0x01, 0x02, 0x03}), {{}, 0, 1}},
        {"Talos message (length not fixed)", unchecked(talosPressure), {{}, 0, 1}},
        {"Talos message with its check sequence", frameOf(talosPressure), {{IGDL90Message::TALOS_PRESSURE}, 0, 0}},
        {"a message whose right check sequence is 0000", unchecked(withZeroCheck(talosPressure)),
         {{IGDL90Message::TALOS_PRESSURE}, 0, 0}},
        // Check sequence 0000 from an input that has sent the same kind with a real one: damage.
        {"a kind sent checked, then unchecked", cat({frameOf(ffAhrs), unchecked(ffAhrs)}), {{FFA}, 0, 1}},
        {"unchecked, checked, unchecked again", cat({unchecked(ffAhrs), frameOf(ffAhrs), unchecked(ffAhrs)}),
         {{FFA, FFA}, 0, 1}},
        {"devices that mix: another kind unchecked", cat({frameOf(ffAhrs), unchecked(kHeartbeat)}), {{FFA, HB}, 0, 0}},
        {"the ForeFlight sub-ids are kinds of their own", cat({frameOf(ffId), unchecked(ffAhrs)}), {{FFI, FFA}, 0, 0}},
        {"so are Stratux and Levil under one id", cat({frameOf(levilAoA), unchecked(stratuxAhrs)}),
         {{IGDL90Message::LEVIL_AOA, SAH}, 0, 0}},
        {"a right sequence that is 0000 proves nothing", cat({unchecked(heartbeatWithZeroCheck), unchecked(kHeartbeat)}),
         {{HB, HB}, 0, 0}},
        {"a checked kind stays checked after a bad frame", cat({frameOf(ffAhrs), flipBit(frameOf(ffAhrs), 4, 0x01), unchecked(ffAhrs)}),
         {{FFA}, 1, 1}},
        // Damaged frames.
        {"bit flip in the message", flipBit(tr, 10, 0x01), {{}, 1, 0}},
        {"bit flip in the check sequence", flipBit(tr, tr.size() - 2, 0x80), {{}, 1, 0}},
        {"byte inserted", insertAt(tr, 12, 0x33), {{}, 1, 0}},
        {"frame cut, the next frame intact", cat({cutTo(tr, 12), hb}), {{HB}, 1, 0}},
        {"frame cut after its first flag", cat({{GDL90_FLAG}, hb}), {{HB}, 0, 0}},
        {"closing flag lost: the next opening flag closes the frame", cat({cutTo(tr, tr.size() - 1), hb}),
         {{TR, HB}, 0, 0}},
        {"escape before the closing flag swallows it", cat({cutTo(tr, tr.size() - 1), {GDL90_ESCAPE}, hb}),
         {{}, 1, 0}},
    };
    for (const auto& c : cases) {
        const Outcome got = run(c.stream);
        EXPECT_EQ(got.types, c.expected.types) << c.name;
        EXPECT_EQ(got.badChecksums, c.expected.badChecksums) << c.name;
        EXPECT_EQ(got.refusedUnchecked, c.expected.refusedUnchecked) << c.name;
    }
}

TEST(GDL90Framing, TheSpecificationExamplesDecode) {
    GDL90Parser parser;
    std::vector<std::unique_ptr<IGDL90Message>> messages;
    for (uint8_t byte : cat({frameOf(kHeartbeat), body(kTraffic)}))
        if (parser.parse(byte)) messages.emplace_back(parser.createParsedMessage());
    ASSERT_EQ(messages.size(), 2u);
    const auto* traffic = as<TrafficGDL90Message>(messages[1]);
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->address, 0xAB4549u);
    EXPECT_NEAR(traffic->pos.latitude, 44.90708, 2.2e-5); // one step of the 24-bit angle
    EXPECT_NEAR(traffic->pos.longitude, -122.99488, 2.2e-5);
    EXPECT_NEAR(traffic->pressureAltitude / 0.3048, 5000.0, 1e-6);
    EXPECT_EQ(traffic->velocity, 123.0);
    EXPECT_EQ(traffic->track, 45.0);
    EXPECT_EQ(traffic->callSign, "N825V");
}

TEST(GDL90Framing, TheRefusalSaysWhy) {
    const Bytes ffAhrs = cat({{0x65, 0x01}, Bytes(10, 0x10)});
    GDL90Parser parser;
    EXPECT_EQ(parser.getLastUncheckedRefusal(), GDL90Parser::UncheckedRefusal::NONE);
    const std::string err = capturedStderr([&] { feed(parser, cat({frameOf(ffAhrs), unchecked(ffAhrs)})); });
    EXPECT_EQ(err, "Frame without check sequence refused: id 101, 12 bytes (this input sends check sequences)\n");
    EXPECT_EQ(parser.getLastUncheckedRefusal(), GDL90Parser::UncheckedRefusal::CHECKING_INPUT);
    EXPECT_EQ(parser.getLastRefusedId(), 0x65);
    EXPECT_EQ(parser.getLastRefusedLength(), 12u);
    capturedStderr([&] { feed(parser, unchecked({0xFE, 0x01, 0x02, 0x03})); });
    EXPECT_EQ(parser.getLastUncheckedRefusal(), GDL90Parser::UncheckedRefusal::LENGTH);
    EXPECT_EQ(parser.getLastRefusedId(), 0xFE);
    EXPECT_EQ(parser.getRefusedUncheckedCount(), 2u);
}

TEST(GDL90Framing, RefusedFramesAreReportedWithoutFlooding) {
    GDL90Parser parser;
    const Bytes refused = unchecked({0xFE, 0x01, 0x02, 0x03});
    const std::string err = capturedStderr([&] {
        for (int i = 0; i < 1000; ++i) feed(parser, refused);
    });
    EXPECT_EQ(parser.getRefusedUncheckedCount(), 1000u);
    EXPECT_EQ(err.rfind("Frame without check sequence refused: id 254, 4 bytes\n", 0), 0u);
    EXPECT_LE(countLines(err, "\n"), 12u);
}

}  // namespace test_GDL90Framing
