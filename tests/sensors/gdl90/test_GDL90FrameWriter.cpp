#include "GDL90TestSupport.h"

#include <random>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_GDL90FrameWriter {

namespace {

// Bit-serial long division of the message by 0x1021: the check sequence the
// table-driven computation must match for any input.
uint16_t referenceCrc(const Bytes& message) {
    uint32_t reg = 0;
    for (uint8_t byte : message)
        for (int bit = 7; bit >= 0; --bit) {
            reg = (reg << 1) | ((byte >> bit) & 1u);
            if (reg & 0x10000u) reg ^= 0x11021u;
        }
    return static_cast<uint16_t>(reg);
}

uint16_t crcOf(const Bytes& message) { return computeGDL90CRC(message.data(), static_cast<uint32_t>(message.size())); }

const Bytes kHeartbeat = {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02};

} // namespace

TEST(GDL90FrameWriter, CrcTableEntries) {
    EXPECT_EQ(crc16Table[0], 0x0000);
    EXPECT_EQ(crc16Table[1], 0x1021);
    EXPECT_EQ(crc16Table[0x80], 0x9188);
    EXPECT_EQ(crc16Table[0xFF], 0x1EF0);
    for (unsigned i = 0; i < 256; ++i) EXPECT_EQ(crc16Table[i], referenceCrc({uint8_t(i), 0, 0})) << i;
}

TEST(GDL90FrameWriter, CheckSequenceOfKnownInputs) {
    const struct {
        const char* name;
        Bytes message;
        uint16_t crc;
    } cases[] = {
        {"123456789", Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0xBEEF},
        {"public heartbeat example", kHeartbeat, 0x8BB3},
        {"flag and escape bytes", Bytes{0x7E, 0x7D}, 0x7E7D},
        {"empty", Bytes{}, 0x0000},
        {"traffic report N825V", kTrafficN825V, referenceCrc(kTrafficN825V)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crcOf(c.message), c.crc) << c.name;
        EXPECT_EQ(referenceCrc(c.message), c.crc) << c.name;
    }
    EXPECT_EQ(referenceCrc(kTrafficN825V), 0xD657);
    EXPECT_EQ(computeGDL90CRC(nullptr, 12), 0);
}

TEST(GDL90FrameWriter, CheckSequenceMatchesBitSerialDivision) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Bytes message(random() % 600);
        for (uint8_t& b : message) b = static_cast<uint8_t>(random());
        ASSERT_EQ(crcOf(message), referenceCrc(message)) << "length " << message.size();
    }
}

TEST(GDL90FrameWriter, Frames) {
    const struct {
        const char* name;
        Bytes message;
        Bytes frame;
    } cases[] = {
        {"public heartbeat example", kHeartbeat, {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E}},
        {"empty message", {}, {0x7E, 0x00, 0x00, 0x7E}},
        // Both message bytes and both check bytes (0x7D, 0x7E) are stuffed.
        {"everything stuffed", {0x7E, 0x7D}, {0x7E, 0x7D, 0x5E, 0x7D, 0x5D, 0x7D, 0x5D, 0x7D, 0x5E, 0x7E}},
        {"stuffed values unescaped pass as they are", {0x5E, 0x5D, 0x20}, {0x7E, 0x5E, 0x5D, 0x20, 0x1B, 0xE6, 0x7E}},
    };
    for (const auto& c : cases) {
        const Bytes frame = frameOf(c.message);
        EXPECT_EQ(frame, c.frame) << c.name;
        // No flag inside the frame, and every escape is followed by a stuffed value.
        for (size_t i = 1; i + 1 < frame.size(); ++i) {
            EXPECT_NE(frame[i], 0x7E) << c.name << " at " << i;
            if (frame[i] == 0x7D) {
                EXPECT_TRUE(frame[i + 1] == 0x5E || frame[i + 1] == 0x5D) << c.name;
            }
        }
    }
    EXPECT_EQ(createGDL90Message(nullptr, 5), (Bytes{0x7E, 0x00, 0x00, 0x7E}));
}

TEST(GDL90FrameWriter, LevilAutopilotMessage) {
    const std::string sentence = "$GPXTE,V,A,0,L,N*57\r\n";
    ASSERT_EQ(sentence.size(), 21u);
    const Bytes frame = createLevilGDL90GPRMBMessage(0, sentence);
    const Bytes head = {0x7E, 0x4C, 0x45, 0x0B, 0x09, 0x00, 0x00, 0x00, 0x15};
    ASSERT_EQ(frame.size(), head.size() + sentence.size() + 3);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), frame.begin()));
    EXPECT_TRUE(std::equal(sentence.begin(), sentence.end(), frame.begin() + 9));
    EXPECT_EQ((Bytes(frame.end() - 3, frame.end())), (Bytes{0xCF, 0x0A, 0x7E}));

    // The value goes most significant byte first; the length byte keeps the low 8 bits.
    const Bytes other = createLevilGDL90GPRMBMessage(0x0A0B0C, std::string(300, 'x'));
    EXPECT_EQ((Bytes(other.begin() + 5, other.begin() + 9)), (Bytes{0x0A, 0x0B, 0x0C, 300 & 0xFF}));
    EXPECT_EQ(other.size(), 1 + 8 + 300 + 2 + 1u);
}

}  // namespace test_GDL90FrameWriter
