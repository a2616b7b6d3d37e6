// Real sentences: the published samples of another NMEA library and a
// receiver's recorded output, fed whole and through a pseudo-terminal.
#include "NMEATestSupport.h"

#include "support/PtyPair.h"

#include <poll.h>

#include <functional>
#include <map>
#include <thread>

namespace {

using Check = std::function<void(const GPS_Data&)>;

struct Expected {
    bool taken;
    bool checksumGood; // of a sentence the hook is offered
    Check check;
};

TEST(NMEARealSentences, PublishedSamples) {
    const std::map<std::string, Expected> expected = {
        {"$GNGGA,203415.000,6325.6138,N,01021.4290,E,1,8,2.42,72.5,M,41.5,M,,*7C",
         {true, true, [](const GPS_Data& f) {
              EXPECT_EQ(f.timeStamp, 74055000u);
              EXPECT_NEAR(f.latitude, 63 + 25.6138 / 60, 1e-9);
              EXPECT_NEAR(f.longitude, 10 + 21.4290 / 60, 1e-9);
              EXPECT_DOUBLE_EQ(f.altitude, 72.5);
              EXPECT_DOUBLE_EQ(f.hdop, 2.42);
          }}},
        {"$GNGGA,034225.077,A,S,15124.5567,E,1,03,9.7,-25.0,M,21.0,M,,0000*24",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.positionAvailable, 0); }}},
        {"$GNGGA,034225.077,3356.4650,S,A,E,1,03,9.7,-25.0,M,21.0,M,,0000*12",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.positionAvailable, 0); }}},
        {"$GNGGA,034225.077,3356.4650,S,15124.5567,E,12,03,9.7,-25.0,M,21.0,M,,0000*7D",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.fixQuality, 12); }}},
        {"$GPGGA,034225.077,3356.4650,S,15124.5567,E,1,03,9.7,-25.0,M,21.0,M,,0000*51",
         {true, true, [](const GPS_Data& f) {
              EXPECT_EQ(f.millisecond, 77);
              EXPECT_EQ(f.timeStamp, 13345077u);
              EXPECT_NEAR(f.latitude, -(33 + 56.4650 / 60), 1e-9);
              EXPECT_NEAR(f.longitude, 151 + 24.5567 / 60, 1e-9);
              EXPECT_EQ(f.positionAvailable, 1);
              EXPECT_DOUBLE_EQ(f.altitude, -25.0);
              EXPECT_EQ(f.altitudeAvailable, 1);
          }}},
        {"$GPGGA,034225.077,A,S,15124.5567,E,1,03,9.7,-25.0,M,21.0,M,,0000*3A",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.positionAvailable, 0); }}},
        {"$GPGGA,034225.077,3356.4650,S,A,E,1,03,9.7,-25.0,M,21.0,M,,0000*0C",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.positionAvailable, 0); }}},
        {"$GPGGA,034225.077,3356.4650,S,15124.5567,E,12,03,9.7,-25.0,M,21.0,M,,0000*63",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.fixQuality, 12); }}},
        {"$GPGSA,A,3,22,19,18,27,14,03,,,,,,,3.1,2.0,2.4*36",
         {true, true, [](const GPS_Data& f) {
              EXPECT_EQ(f.fixType, 3);
              EXPECT_DOUBLE_EQ(f.pdop, 3.1);
              EXPECT_DOUBLE_EQ(f.hdop, 2.0);
              EXPECT_DOUBLE_EQ(f.vdop, 2.4);
              EXPECT_EQ(f.dopAvailable, 1);
          }}},
        // With the system id of NMEA 4.1 as a 19th field.
        {"$GNGSA,A,3,13,12,22,19,08,21,,,,,,,1.05,0.64,0.83,4*0B",
         {true, true, [](const GPS_Data& f) { EXPECT_DOUBLE_EQ(f.vdop, 0.83); }}},
        {"$GPGSA,F,3,22,19,18,27,14,03,,,,,,,3.1,2.0,2.4*31",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.fixType, 3); }}},
        {"$GPGSA,A,6,22,19,18,27,14,03,,,,,,,3.1,2.0,2.4*33",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.fixType, 6); }}},
        {"$GNRMC,220516,A,5133.82,N,00042.24,W,173.8,231.8,130694,004.2,W*6E",
         {true, true, [](const GPS_Data& f) {
              EXPECT_EQ(f.timeStamp, 79516000u);
              EXPECT_NEAR(f.latitude, 51 + 33.82 / 60, 1e-9);
              EXPECT_NEAR(f.longitude, -(42.24 / 60), 1e-9);
              EXPECT_DOUBLE_EQ(f.groundSpeed, 173.8);
              EXPECT_DOUBLE_EQ(f.groundTrack, 231.8);
              EXPECT_EQ(f.day * 10000 + f.month * 100 + f.year, 130694);
          }}},
        {"$GNRMC,142754.0,A,4302.539570,N,07920.379823,W,0.0,,070617,0.0,E,A*21",
         {true, true, [](const GPS_Data& f) {
              EXPECT_EQ(f.speedAvailable, 1);
              EXPECT_DOUBLE_EQ(f.groundSpeed, 0.0);
              EXPECT_EQ(f.groundTrackAvailable, 0);
              EXPECT_NEAR(f.longitude, -(79 + 20.379823 / 60), 1e-9);
          }}},
        {"$GNRMC,100538.00,A,5546.27711,N,03736.91144,E,0.061,,260318,,,A*60",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.year, 18); }}},
        {"$GNRMC,220516,D,5133.82,N,00042.24,W,173.8,231.8,130694,004.2,W*6B", {false, true, nullptr}},
        {"$GPRMC,220516,A,5133.82,N,00042.24,W,173.8,231.8,130694,004.2,W*70",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.status, 1); }}},
        {"$GPRMC,142754.0,A,4302.539570,N,07920.379823,W,0.0,,070617,0.0,E,A*3F",
         {true, true, [](const GPS_Data& f) { EXPECT_EQ(f.day, 7); }}},
        // With the navigation status of NMEA 4.1 as a 14th field.
        {"$GNRMC,102014.00,A,5550.6082,N,03732.2488,E,000.00000,092.9,300518,,,A,V*3B",
         {true, true, [](const GPS_Data& f) { EXPECT_DOUBLE_EQ(f.groundTrack, 92.9); }}},
        {"$GPRMC,220516,D,5133.82,N,00042.24,W,173.8,231.8,130694,004.2,W*75", {false, true, nullptr}},
        {"$GPGLL,3926.7952,N,12000.5947,W,022732,A,A*58", {false, true, nullptr}},
        {"$IIGLL,5924.462,N,01030.048,E,062216,A*38", {false, true, nullptr}},
        {"$GPGLL,3926.7952,N,12000.5947,W,022732,D,A*5D", {false, true, nullptr}},
        {"$GPVTG,45.5,T,67.5,M,30.45,N,56.40,K*4B", {false, true, nullptr}},
        {"$GPVTG,220.86,T,,M,2.550,N,4.724,K,A*34", {false, true, nullptr}},
        {"$GPVTG,T,45.5,67.5,M,30.45,N,56.40,K*4B", {false, true, nullptr}},
        {"$GPRMC,235236,A,3925.9479,N,11945.9211,W,44.7,153.6,250905,15.2,E,A*0C",
         {true, true, [](const GPS_Data& f) { EXPECT_NEAR(f.latitude, 39 + 25.9479 / 60, 1e-9); }}},
        {"$GPRMC,235236,A,3925.9479,N,11945.9211,W,44.7,153.6,250905,15.2,E,A*0A", {false, false, nullptr}},
        {"$GPFOO,1,2,3.4,x,y,zz,*51", {false, false, nullptr}},
    };
    const std::vector<std::string> lines = sentenceLines(readTestFile("go-nmea-sentences.txt"));
    ASSERT_EQ(lines.size(), expected.size());
    for (const std::string& line : lines) {
        const std::string text = line.substr(0, line.size() - 1);
        SCOPED_TRACE(text);
        const auto it = expected.find(text);
        ASSERT_NE(it, expected.end());
        ClockedParser p;
        EXPECT_EQ(p.feed(text + "\r\n"), it->second.taken ? 1 : 0);
        if (it->second.check) it->second.check(p.fix());
        const auto offered = p.hook.sentences();
        ASSERT_EQ(offered.size(), it->second.taken ? 0u : 1u);
        if (!offered.empty()) {
            EXPECT_EQ(offered[0].checksumGood, it->second.checksumGood);
        }
    }
}

// The fixes published while feeding, in order.
struct Published {
    explicit Published(NMEA_Parser& parser) : parser(parser) {}
    void feed(const char* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (parser.doStep(bytes[i])) fixes.push_back(parser.getGPSData().toString());
    }
    NMEA_Parser& parser;
    std::vector<std::string> fixes;
};

TEST(NMEARealSentences, RecordedReceiverOutput) {
    const std::string recording = readTestFile("bt451.log");
    ASSERT_GT(recording.size(), 7000u);
    // On a clock that never reaches the time-out: only sentences with a fix
    // are taken, and the receiver starts without one.
    NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [] { return 1.0; });
    Published published(parser);
    published.feed(recording.data(), recording.size());

    // Independently: the GGA with a quality, the RMC marked valid and the GSA
    // with a 2D or 3D fix.
    size_t withFix = 0;
    for (const std::string& line : sentenceLines(recording)) {
        std::vector<std::string> f;
        std::istringstream in(line.substr(1, line.find('*') - 1));
        for (std::string field; std::getline(in, field, ',');) f.push_back(field);
        f.resize(20);
        const std::string type = f[0].substr(2);
        if ((type == "GGA" && std::atoi(f[6].c_str()) > 0) || (type == "RMC" && f[2] == "A") ||
            (type == "GSA" && std::atoi(f[2].c_str()) > 1))
            ++withFix;
    }
    EXPECT_EQ(withFix, 39u);
    EXPECT_EQ(published.fixes.size(), withFix);

    // The last fix: moving in a car.
    const GPS_Data fix = parser.getGPSData();
    EXPECT_EQ(fix.timeStamp, ((14 * 60 + 33) * 60 + 8) * 1000u + 500u);
    EXPECT_NEAR(fix.latitude, 55 + 46.81633 / 60, 1e-9);
    EXPECT_NEAR(fix.longitude, 23 + 34.70079 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(fix.groundSpeed, 32.273);
    EXPECT_DOUBLE_EQ(fix.groundTrack, 221.54);
    EXPECT_DOUBLE_EQ(fix.altitude, 127.1);
    EXPECT_EQ(fix.satellites, 9);
    EXPECT_EQ(fix.fixType, 3);
    EXPECT_DOUBLE_EQ(fix.vdop, 3.0);
    EXPECT_EQ(fix.day * 10000 + fix.month * 100 + fix.year, 91209);
    EXPECT_EQ(fix.positionAvailable + fix.altitudeAvailable + fix.speedAvailable + fix.groundTrackAvailable +
                  fix.dateAvailable + fix.timeAvailable + fix.dopAvailable,
              7);
}

TEST(NMEARealSentences, ThroughAPseudoTerminalInRandomChunks) {
    const std::string recording = readTestFile("bt451.log");
    NMEA_Parser whole(NMEA_Parser::TALKER_ANY, 5000, [] { return 1.0; });
    Published reference(whole);
    reference.feed(recording.data(), recording.size());

    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        PtyPair pty;
        NMEA_Parser parser(NMEA_Parser::TALKER_ANY, 5000, [] { return 1.0; });
        Published published(parser);
        std::thread reader([&] {
            char buffer[97];
            size_t total = 0;
            pollfd wait{pty.slave, POLLIN, 0};
            while (total < recording.size() && poll(&wait, 1, 5000) > 0) {
                const ssize_t n = read(pty.slave, buffer, sizeof buffer);
                if (n <= 0) break;
                published.feed(buffer, static_cast<size_t>(n));
                total += static_cast<size_t>(n);
            }
        });
        EXPECT_TRUE(pty.writeInChunks(recording, seed, 80));
        reader.join();
        EXPECT_EQ(published.fixes, reference.fixes);
    }
}

} // namespace
