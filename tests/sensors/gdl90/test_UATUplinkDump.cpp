// The uplink message's dump walks the payload's frames through the weather
// decoders: a fixture uplink with a DLAC METAR prints the decoded text.
#include "GDL90TestSupport.h"

#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "weather/UplinkEncoder.h"

namespace {

TEST(UATUplinkGDL90Message, DumpPrintsTheDecodedFrames) {
    using namespace uplink_fixture;
    ApduTime time;
    time.hours = 18;
    time.minutes = 53;
    const Bytes payload = UplinkBuilder().dlacText(413, time, "METAR KSEA 121853Z 17009KT 10SM BKN012 10/08 A3002").build();
    Bytes message{0x07, 0x10, 0x00, 0x00};
    message.insert(message.end(), payload.begin(), payload.end());
    const auto decoded = decode(message);
    ASSERT_NE(as<UATUplinkGDL90Message>(decoded), nullptr);
    const std::string dump = capturedStdout([&] { decoded->print(); });
    // After the hex dump: the header, the frame, its FIS-B header and the text, in order.
    const size_t header = dump.find("UATUplinkHeader: \n");
    const size_t frame = dump.find("offset: 8, frameType: 0, length: ");
    const size_t text = dump.find("Dlac text:\nMETAR KSEA 121853Z 17009KT 10SM BKN012 10/08 A3002\n");
    ASSERT_NE(header, std::string::npos) << dump;
    ASSERT_NE(frame, std::string::npos) << dump;
    ASSERT_NE(text, std::string::npos) << dump;
    // The hex dump of the 432 bytes comes first.
    EXPECT_GT(header, dump.find("payloadLength: 432\n") + 2 * 432);
    EXPECT_LT(header, frame);
    EXPECT_LT(frame, text);
    EXPECT_NE(dump.find("hours: 18 minutes: 53"), std::string::npos);
}

TEST(UATUplinkGDL90Message, DumpOfAPayloadWithoutFramesStopsAfterTheHexDump) {
    Bytes message(436, 0);
    message[0] = 0x07;
    const auto decoded = decode(message);
    const std::string dump = capturedStdout([&] { decoded->print(); });
    EXPECT_EQ(dump.find("UATUplinkHeader"), std::string::npos);
    EXPECT_EQ(dump.find("offset: "), std::string::npos);
}

} // namespace
