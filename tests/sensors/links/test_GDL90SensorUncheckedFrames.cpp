// Frames with the check sequence 0000 on a loopback link: taken from a sender
// that computes none, once it has shown so (two different reports of a kind
// without one, a damaged frame repeated stays the same, and no frame with a
// matching one), from the second of a kind on; held back from a link that has
// sent any matching check sequence, as a damaged frame looks alike; refused
// (counted, logged once) from one that has shown it computes one for that
// kind of message.
#include "GDL90SensorTestSupport.h"

#include "sensors/AOneValueData.h"
#include "sensors/gdl90/FFAHRSMessage.h"

#include <cmath>
#include <functional>

namespace {

// ForeFlight AHRS banked 45 degrees right, level, true heading 90.
const Bytes kBanked45 = ffAhrs(450, 0, 900);
const Bytes kBanked44 = ffAhrs(440, 0, 900);
// The same report with one bit of the roll flipped: 322 tenths, 32 degrees.
Bytes bankBitFlipped() {
    Bytes m = kBanked45;
    m[3] ^= 0x80;
    return m;
}

// Stratux AHRS at 120 kt indicated; and the same report with its tail
// (airspeed, pressure altitude, vertical speed) zeroed, as a cut datagram
// padded with zeros leaves it, check sequence included.
// Both of the report's full length, 24 bytes (the last two reserved).
Bytes stratux120() {
    Bytes m = stratuxAhrs({{4, 100}, {6, 20}, {8, 900}, {16, 120}});
    m.resize(24, 0x00);
    return m;
}
const Bytes kStratux120 = stratux120();
Bytes stratuxTailZeroed() {
    Bytes m = kStratux120;
    for (size_t i = 16; i < m.size(); ++i) m[i] = 0;
    return m;
}

const Bytes kGeoAlt1000 = geoAltMessage(200);

} // namespace

class GDL90UncheckedFrames : public GDL90SensorTest {
protected:
    void sendFrame(const Bytes& frame) { ASSERT_TRUE(sender->send(frame.data(), static_cast<unsigned>(frame.size()))); }

    double shownRoll() {
        const auto* ahrs = static_cast<const FFAHRSMessage*>(sensor->getMsgIfValid(IGDL90Message::FFAHRS, now));
        return ahrs ? ahrs->roll : -999.0;
    }
    double value(ISensorData::Type type) { return data<AOneValueData>(type).value; }
};

TEST_F(GDL90UncheckedFrames, ZeroCheckSequenceByLinkAndKind) {
    struct Step {
        Bytes frame;
        bool checked;
    };
    const std::function<double()> roll = [this] { return shownRoll(); };
    const std::function<double()> airspeed = [this] { return value(ISensorData::AIR_SPEED); };
    // 1 when the altitude record holds the geometric altitude report's 1000 ft, else 0.
    const std::function<double()> altitudeTaken = [this] {
        return std::abs(value(ISensorData::ALTITUDE) - 1000.0 * 0.3048) < 1e-9 ? 1.0 : 0.0;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        // What the pilot is shown afterwards, how many frames were refused and how many held back.
        std::function<double()> reading;
        double shown;
        uint64_t refused, held;
        // Whether the log says, once, that frames without check sequence are held back on a link that sends them.
        bool heldSaid = false;
    } cases[] = {
        {"a sender without check sequences: its AHRS is shown from the second, changed report",
         {{kBanked45, false}, {kBanked44, false}}, roll, 44.0, 0, 1},
        {"a sender without check sequences, once shown so, may repeat a report",
         {{kBanked45, false}, {kBanked44, false}, {kBanked44, false}}, roll, 44.0, 0, 1},
        {"a fresh receiver's first frame, a flipped roll bit: held back, no 32 degree bank",
         {{bankBitFlipped(), false}}, roll, -999.0, 0, 1},
        {"a fresh receiver, the same damaged frame over and over: every one held back",
         {{bankBitFlipped(), false}, {bankBitFlipped(), false}, {bankBitFlipped(), false}}, roll, -999.0, 0, 3},
        {"held back, then checked reports: the damaged one stays refused",
         {{bankBitFlipped(), false}, {kBanked45, true}, {bankBitFlipped(), false}}, roll, 45.0, 1, 1},
        {"a flipped roll bit after checked reports: refused, 45 stays", {{kBanked45, true}, {bankBitFlipped(), false}},
         roll, 45.0, 1, 0},
        {"a zeroed tail after checked reports: refused, 120 kt stays",
         {{kStratux120, true}, {stratuxTailZeroed(), false}}, airspeed, 120.0, 1, 0},
        // The probe's stream: checked heartbeats, and the same damaged AHRS over and over.
        {"a fresh receiver, checked heartbeats and a damaged AHRS frame again and again: every one held back",
         {{heartbeat(), true}, {bankBitFlipped(), false}, {heartbeat(), true}, {bankBitFlipped(), false},
          {bankBitFlipped(), false}},
         roll, -999.0, 0, 3, true},
        {"checked heartbeats and changing AHRS reports without check sequence: held back, as damage looks alike",
         {{heartbeat(), true}, {kBanked45, false}, {kBanked44, false}}, roll, -999.0, 0, 2, true},
        {"devices that mix: an unchecked altitude beside checked AHRS is held back",
         {{kBanked45, true}, {kGeoAlt1000, false}, {kGeoAlt1000, false}}, altitudeTaken, 0.0, 0, 2, true},
        {"every refused frame is counted",
         {{kBanked45, true}, {bankBitFlipped(), false}, {bankBitFlipped(), false}, {bankBitFlipped(), false}}, roll,
         45.0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        makeUdpSensor();
        sensor->altitudeInterpretation = 1; // MSL
        for (const Step& step : c.steps) {
            if (step.checked)
                send(step.frame);
            else
                sendFrame(unchecked(step.frame));
            now += 0.1;
            ASSERT_TRUE(sensor->Update());
        }
        EXPECT_NEAR(c.reading(), c.shown, 1e-9);
        EXPECT_EQ(sensor->getRefusedUncheckedFrames(), c.refused);
        EXPECT_EQ(sensor->getHeldUncheckedFrames(), c.held);
        // Said once per link, however many frames it refused or held back.
        EXPECT_EQ(logLines.size(), (c.refused ? 1u : 0u) + (c.heldSaid ? 1u : 0u));
        if (c.heldSaid && !logLines.empty())
            EXPECT_EQ(logLines[0], "GDL90: frames without check sequence are held back on UDP port " +
                                       std::to_string(sensor->getLocalPort(0)) +
                                       ": it sends check sequences, so one without cannot be told from damage")
                << logLines[0];
        if (c.refused && !logLines.empty()) {
            const std::string port = std::to_string(sensor->getLocalPort(0));
            EXPECT_EQ(logLines[0].rfind("GDL90: frame without check sequence refused on UDP port " + port + " (id 0x", 0),
                      0u)
                << logLines[0];
            EXPECT_NE(logLines[0].find("it has sent this kind of message with a check sequence"), std::string::npos);
        }
    }
}

TEST_F(GDL90UncheckedFrames, AFrameNotOfItsLengthIsRefusedAndLoggedWithItsReason) {
    makeUdpSensor();
    Bytes longHeartbeat = heartbeat();
    longHeartbeat.push_back(0x01);
    sendFrame(unchecked(longHeartbeat));
    sendFrame(unchecked(longHeartbeat));
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(sensor->getRefusedUncheckedFrames(), 2u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("(id 0x00, 8 bytes): not of its message's length"), std::string::npos) << logLines[0];
}
