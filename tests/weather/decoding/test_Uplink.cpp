// The UAT uplink decoders against payloads from the fixture encoder: header
// fields, the frame walk to its end and past bad lengths, the APDU header, the
// product registry, DLAC text with its capacity, NEXRAD blocks and the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "weather/UplinkEncoder.h"
#include "weather/decoding/Dlac.h"
#include "weather/decoding/FISBProducts.h"
#include "weather/decoding/Nexrad.h"
#include "weather/decoding/UATFISBHeader.h"
#include "weather/decoding/UATUplinkHeader.h"
#include "weather/decoding/UplinkDiagnostics.h"
#include "weather/decoding/UplinkDump.h"

namespace {

using namespace uplink_fixture;

UATUplinkPackage packageOf(const std::vector<uint8_t>& bytes) { return UATUplinkPackage(bytes); }

TEST(UplinkHeader, FieldsOfTheSiteHeader) {
    SiteHeader site;
    site.latitude = 47.25;
    site.longitude = -122.5;
    site.positionValid = true;
    site.utcCoupled = false;
    site.appDataValid = true;
    site.slotId = 19;
    site.tisbSiteId = 11;
    UATUplinkPackage p = packageOf(UplinkBuilder(site).frame(1, {1, 2, 3}).build());
    const UATUplinkHeader h = readUATUplinkHeader(&p);
    EXPECT_NEAR(h.sitePos.latitude, 47.25, 2.2e-5);
    EXPECT_NEAR(h.sitePos.longitude, 360 - 122.5, 2.2e-5);
    EXPECT_TRUE(h.positionValid);
    EXPECT_FALSE(h.utcCoupled);
    EXPECT_TRUE(h.appDataValid);
    EXPECT_EQ(h.slotId, 19);
    EXPECT_EQ(h.tisbSiteId, 11);
}

TEST(UplinkHeader, LatitudeAtTheNinetyDegreeBound) {
    // 2^22 units are exactly 90 degrees; one more is just above -90.
    std::vector<uint8_t> bytes(16, 0);
    bytes[0] = 0x80; // the 23-bit field 2^22
    UATUplinkPackage p = packageOf(bytes);
    EXPECT_DOUBLE_EQ(readUATUplinkHeader(&p).sitePos.latitude, 90);
    bytes[2] = 0x02; // 2^22 + 1
    p = packageOf(bytes);
    EXPECT_NEAR(readUATUplinkHeader(&p).sitePos.latitude, -90 + 360.0 / 16777216, 1e-12);
    // A package shorter than the header gives the zero header.
    UATUplinkPackage shortPackage = packageOf({0xFF, 0xFF, 0xFF});
    EXPECT_EQ(readUATUplinkHeader(&shortPackage).slotId, 0);
}

TEST(UplinkFrames, WalkToTheEndAndStopAtAZeroLength) {
    UATUplinkPackage p = packageOf(UplinkBuilder().frame(1, std::vector<uint8_t>(10, 7)).frame(2, {1, 2, 3, 4}).frame(0, std::vector<uint8_t>(300, 0)).build());
    std::vector<unsigned> offsets;
    for (unsigned o = kUATFirstFrameOffset; o < p.length(); o = getNextUATIFrameOffset(o, &p)) {
        offsets.push_back(o);
        ASSERT_LE(offsets.size(), 10u);
    }
    EXPECT_EQ(offsets, std::vector<unsigned>({8, 20, 26}));
    EXPECT_EQ(getUATIFrameLength(8, &p), 10);
    EXPECT_EQ(getUATIFrameType(20, &p), 2);
    EXPECT_EQ(getUATIFrameLength(26, &p), 300);
    // After the last frame come zeros: its successor is the package length.
    EXPECT_EQ(getNextUATIFrameOffset(26, &p), p.length());
}

TEST(UplinkFrames, EndsOfThePackage) {
    UATUplinkPackage eight = packageOf(std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ(getUATIFrameLength(8, &eight), 0);
    EXPECT_EQ(getUATIFrameType(8, &eight), 1);
    UATUplinkPackage p = packageOf(UplinkBuilder().frame(3, {1}).build(12));
    EXPECT_EQ(getUATIFrameLength(11, &p), 0);
    EXPECT_EQ(getUATIFrameType(11, &p), 1);
    EXPECT_EQ(getNextUATIFrameOffset(8, &p), 12u);
    EXPECT_EQ(getNextUATIFrameOffset(4000, &p), 12u);
    // A frame claiming more than remains: the walk ends at the package length.
    UATUplinkPackage longFrame = packageOf(UplinkBuilder().frame(0, {1, 2, 3, 4}, 500).build(40));
    EXPECT_EQ(getNextUATIFrameOffset(8, &longFrame), 40u);
    UATUplinkPackage tiny = packageOf({0x01, 0x80});
    EXPECT_EQ(getUATIFrameLength(0, &tiny), 0); // shorter than the header: no frame
}

struct ApduCase {
    int option;
    int frameBytes; // cut the APDU to this many bytes (-1: whole)
    bool accepted;
    int payloadLength;
};

TEST(UplinkApdu, HeaderFieldsByTimeOption) {
    const ApduCase cases[] = {
        {0, -1, true, 5}, {1, -1, true, 5}, {2, -1, true, 5}, {3, -1, true, 5},
        {0, 4, true, 0},  {2, 4, false, 0}, {1, 4, false, 0}, {3, 5, false, 0}, {3, 6, true, 0}, {0, 3, false, 0},
    };
    for (const ApduCase& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + " bytes " + std::to_string(c.frameBytes));
        ApduTime time{c.option, 11, 27, 21, 42, 33};
        std::vector<uint8_t> apdu = encodeApdu(413, time, {'M', 'E', 'T', 'A', 'R'}, true, false, true, true);
        if (c.frameBytes >= 0) apdu.resize(c.frameBytes);
        UATUplinkPackage p = packageOf(UplinkBuilder().frame(0, apdu).build());
        UATFISBHeader h;
        ASSERT_EQ(readUATFISBHeader(h, 8, &p), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(h.product_id, 413);
        EXPECT_EQ(h.a_flag, 1);
        EXPECT_EQ(h.g_flag, 0);
        EXPECT_EQ(h.p_flag, 1);
        EXPECT_EQ(h.s_flag, 1);
        EXPECT_EQ(h.hours, 21);
        EXPECT_EQ(h.minutes, 42);
        EXPECT_EQ(h.monthday_valid, c.option >= 2);
        EXPECT_EQ(h.seconds_valid, c.option == 1 || c.option == 3);
        EXPECT_EQ(h.month, c.option >= 2 ? 11 : 0);
        EXPECT_EQ(h.day, c.option >= 2 ? 27 : 0);
        EXPECT_EQ(h.seconds, c.option % 2 ? 33 : 0);
        ASSERT_EQ(h.length, c.payloadLength);
        if (h.length) EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data), h.length), "METAR");
    }
}

TEST(UplinkApdu, CutAndOverlongFramesAreRefusedWithAThrottledLine) {
    uplinkDiagnosticThrottle().reset();
    UATUplinkPackage overlong = packageOf(UplinkBuilder().frame(0, {0, 0, 0, 0, 0}, 400).build(100));
    UATFISBHeader h;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readUATFISBHeader(h, 8, &overlong));
    EXPECT_FALSE(readUATFISBHeader(h, 99, &overlong));
    EXPECT_FALSE(readUATFISBHeader(h, 100000, &overlong));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "IFrame length > remaining uat uplink package length.\n"
                   "currentIFrameOffset at end of package.\n"
                   "currentIFrameOffset at end of package.\n");
    // A flood costs a counter, not a line each.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) readUATFISBHeader(h, 8, &overlong);
    err = testing::internal::GetCapturedStderr();
    // At most a burst per second of the clock gets through, and a note on the held-back count.
    EXPECT_LT(std::count(err.begin(), err.end(), '\n'), 100);
    uplinkDiagnosticThrottle().reset();
    // Lengths below 2 do not wrap around.
    UATUplinkPackage empty;
    UATUplinkPackage one = packageOf({0});
    EXPECT_FALSE(readUATFISBHeader(h, 0, &empty));
    EXPECT_FALSE(readUATFISBHeader(h, 0, &one));
    uplinkDiagnosticThrottle().reset();
}

TEST(UplinkProducts, RegistryNamesAndFormats) {
    struct Case {
        unsigned short id;
        const char* name;
        int format;
    } const cases[] = {
        {0, "METAR and SPECI", FISB_TEXT},
        {20, "METAR and SPECI", FISB_TEXT_DLAC},
        {21, "TAF and Amended TAF", FISB_TEXT_DLAC},
        {9, "Aerodrome and Airspace \xE2\x80\x93 D-ATIS", FISB_TEXT_GRAPHIC},
        {10, "Aerodrome and Airspace - TWIP", FISB_TEXT_GRAPHIC},
        {63, "Global Block Representation - Regional NEXRAD, Type 4 \xE2\x80\x93 8 level", FISB_GRAPHIC},
        {64, "Global Block Representation - CONUS NEXRAD, Type 4 - 8 level", FISB_GRAPHIC},
        {351, "System Time", FISB_TEXT},
        {412, "Generic Symbolic Product APDU Payload Format Type 1", FISB_GRAPHIC_DLAC},
        {413, "Generic Textual Data Product APDU Payload Format Type 2", FISB_TEXT_DLAC},
        {600, "FISDL Products \xE2\x80\x93 Proprietary Encoding", FISB_PROPRIETARY},
        {2005, "WSI Developmental Products", FISB_DEVELOPMENTAL},
        {14, "unknown", FISB_UNKNOWN},
        {2047, "unknown", FISB_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(getFISBProductName(c.id), c.name) << c.id;
        EXPECT_EQ(getFISBProductFormat(c.id), c.format) << c.id;
    }
    EXPECT_STREQ(FISBFormatText[getFISBProductFormat(413)], "FISB_TEXT_DLAC");
    EXPECT_STREQ(FISBFormatText[getFISBProductFormat(412)], "FISB_GRAPHIC_DLAC");
    EXPECT_STREQ(FISBFormatText[getFISBProductFormat(14)], "FISB_UNKNOWN");
}

std::string dlac(const std::vector<uint8_t>& bytes, size_t capacity = 2048) {
    std::vector<char> out(capacity + 1, '#');
    const size_t n = decodeDlac(out.data(), capacity, bytes.data(), static_cast<unsigned>(bytes.size()), dlacAlphabetClean);
    EXPECT_EQ(out[capacity], '#') << "wrote past the capacity";
    if (capacity == 0) return "";
    EXPECT_EQ(out[n], '\0');
    return std::string(out.data(), n);
}

TEST(UplinkDlac, CodesRunsOfBlanksAndEdgeCodes) {
    EXPECT_EQ(dlac({0x04, 0x20, 0x83}), "ABBC");
    EXPECT_EQ(dlac({0x04, 0x20}), "AB");
    EXPECT_EQ(dlac({0x04}), "A");
    EXPECT_EQ(dlac({}), "");
    EXPECT_EQ(dlac(packDlacCodes({1, 28, 5, 2})), "A     B");
    EXPECT_EQ(dlac(packDlacCodes({28, 28, 1, 2})), std::string(28, ' ') + "AB");
    EXPECT_EQ(dlac(packDlacCodes({28, 0, 1, 2})), "AB");
    EXPECT_EQ(dlac(packDlacCodes({1, 2, 3, 28})), "ABC"); // a trailing run code writes nothing
    EXPECT_EQ(dlac(packDlacCodes({0, 27, 29, 30, 31, 32, 63, 1})), "   \n| ?A");
    // Every three bytes give four codes: the padding of a short text reads as a blank.
    EXPECT_EQ(dlac(packDlacCodes({1, 2, 3, 4, 5, 6, 7})), "ABCDEFG ");
    EXPECT_EQ(dlac(encodeDlacText("KSEA 121853Z 17009KT 10SM")), "KSEA 121853Z 17009KT 10SM");
    EXPECT_EQ(dlac(encodeDlacText("A      B\nC")), "A      B\nC");
}

TEST(UplinkDlac, OutputStopsAtItsCapacity) {
    // 288 run pairs of 63 blanks would write 18144 characters.
    std::vector<uint8_t> codes;
    for (int i = 0; i < 288; ++i) {
        codes.push_back(28);
        codes.push_back(63);
    }
    const std::vector<uint8_t> bytes = packDlacCodes(codes);
    EXPECT_EQ(dlac(bytes, 1024), std::string(1023, ' '));
    EXPECT_EQ(dlac(bytes, 1), "");
    EXPECT_EQ(dlac(bytes, 0), "");
    EXPECT_EQ(dlac(encodeDlacText("METAR"), 4), "MET");
}

TEST(UplinkNexrad, BlockLocation) {
    struct Case {
        int block, southern, scale;
        double north, west, height, width;
    } const cases[] = {
        {0, 0, 0, 4.0 / 60, 0, 4.0 / 60, 0.8},
        {451, 0, 0, 8.0 / 60, 0.8, 4.0 / 60, 0.8},
        {451, 1, 0, -4.0 / 60, 0.8, 4.0 / 60, 0.8},
        {451, 0, 1, 8.0 / 60, 0.8, 20.0 / 60, 4.0},
        {451, 0, 2, 8.0 / 60, 0.8, 36.0 / 60, 7.2},
        {451, 0, 3, 8.0 / 60, 0.8, 4.0 / 60, 0.8},
        // From 60 degrees on, odd numbers fall to the even block, twice as wide.
        {405001, 0, 0, 900 * 4.0 / 60 + 4.0 / 60, 0, 4.0 / 60, 1.6},
        {405003, 0, 0, 900 * 4.0 / 60 + 4.0 / 60, 1.6, 4.0 / 60, 1.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        double n = 0, w = 0, h = 0, wd = 0;
        block_location(c.block, c.southern, c.scale, &n, &w, &h, &wd);
        EXPECT_NEAR(n, c.north, 1e-9);
        EXPECT_NEAR(w, c.west, 1e-9);
        EXPECT_NEAR(h, c.height, 1e-9);
        EXPECT_NEAR(wd, c.width, 1e-9);
    }
}

std::string nexradOf(int productId, const std::vector<uint8_t>& payload) {
    UATFISBHeader h;
    h.product_id = static_cast<uint16_t>(productId);
    h.hours = 7;
    h.minutes = 5;
    h.data = payload.data();
    h.length = static_cast<uint16_t>(payload.size());
    testing::internal::CaptureStdout();
    decode_nexrad(&h);
    return testing::internal::GetCapturedStdout();
}

TEST(UplinkNexrad, RunLengthAndEmptyBlockBitmaps) {
    // Run-length block 451, scale 0: runs of 2 times 3 and 1 time 5.
    EXPECT_EQ(nexradOf(64, {0x80, 0x01, 0xC3, 0x0B, 0x05}), "NEXRAD CONUS 07:05 0 8 48 4 48 335\n");
    // A bitmap of one byte: (p[3] & 0xF0) | 0x08 sets bit 3 (the block itself) and bit 4 here.
    EXPECT_EQ(nexradOf(63, {0x00, 0x01, 0xC3, 0x11}),
              "NEXRAD Regional 07:05 0 8 48 4 48 " + std::string(128, '0') + "\n" +
                  "NEXRAD Regional 07:05 0 8 96 4 48 " + std::string(128, '0') + "\n");
    // The row wraps: the last block of a ring is followed by the ring's first.
    const std::string ones(128, '1');
    EXPECT_EQ(nexradOf(64, {0x00, 0x01, 0xC1, 0x12, 0x01}), "NEXRAD CONUS 07:05 0 4 21552 4 48 " + ones + "\n" +
                                                              "NEXRAD CONUS 07:05 0 4 0 4 48 " + ones + "\n" +
                                                              "NEXRAD CONUS 07:05 0 4 192 4 48 " + ones + "\n");
    // Too short payloads print nothing; a bitmap count beyond the payload is cut.
    EXPECT_EQ(nexradOf(64, {0x80, 0x01}), "");
    EXPECT_EQ(nexradOf(64, {0x00, 0x01, 0xC3}), "");
    const std::string cut = nexradOf(64, {0x00, 0x01, 0xC3, 0x0F});
    EXPECT_EQ(std::count(cut.begin(), cut.end(), '\n'), 1);
}

TEST(UplinkDump, PrintsHeaderFramesAndDecodedText) {
    uplinkDiagnosticThrottle().reset();
    SiteHeader site;
    site.latitude = 45; // both exact in units of 360/2^24 degree
    site.longitude = 11.25;
    site.slotId = 3;
    site.tisbSiteId = 2;
    ApduTime time{0, 0, 0, 18, 53, 0};
    UATUplinkPackage p = packageOf(UplinkBuilder(site)
                                       .dlacText(413, time, "METAR KSEA 121853Z 17009KT 10SM -RA BKN012 OVC025 10/08 A3002")
                                       .fisb(0, time, {'H', 'I'})
                                       .frame(3, {1, 2, 3, 4})
                                       .build());
    testing::internal::CaptureStdout();
    printUplinkFrames(p);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("UATUplinkHeader: \npositionValid: 1\nutcCoupled: 1\nappDataValid: 1\nsitePos: 11.250000, "
                       "45.000000\nslotId: 3\ntisbSiteId: 2\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("offset: 8, frameType: 0, length: 50\n"), std::string::npos) << out;
    EXPECT_NE(out.find("product_id: 413 product name: Generic Textual Data Product APDU Payload Format Type 2 format: "
                       "FISB_TEXT_DLAC\n"),
              std::string::npos);
    EXPECT_NE(out.find("Dlac text:\nMETAR KSEA 121853Z 17009KT 10SM -RA BKN012 OVC025 10/08 A3002\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("text: HI\n\n"), std::string::npos);
    EXPECT_NE(out.find("frameType: 3, length: 4\nNo parsable FISB package.\n"), std::string::npos);
    EXPECT_EQ(out.find("NEXRAD"), std::string::npos);
    EXPECT_EQ(out.back(), '\n');

    // No first frame, no walk.
    UATUplinkPackage none = packageOf(std::vector<uint8_t>(432, 0));
    testing::internal::CaptureStdout();
    printUplinkFrames(none);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(UplinkDump, ABadLengthSkipsTheFrameAndTheWalkEnds) {
    uplinkDiagnosticThrottle().reset();
    ApduTime time;
    std::vector<uint8_t> bytes = UplinkBuilder().fisb(0, time, {'O', 'K'}).frame(0, {0, 0, 0, 0}, 511).build(100);
    UATUplinkPackage p = packageOf(bytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    printUplinkFrames(p);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("text: OK\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("offset: 16, frameType: 0, length: 511\nNo parsable FISB package.\n"), std::string::npos) << out;
    EXPECT_EQ(err, "IFrame length > remaining uat uplink package length.\n");
    uplinkDiagnosticThrottle().reset();
}

} // namespace
