// The receiver of forwarded records on loopback with a stepped clock: the
// socket made by the first Update, packets read at the next one, the flags of
// one Update, warnings and details around the time-out, refused packets, a
// taken port, its senders in the log, and reading bounded per frame.
#include "UDPTestSupport.h"

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/UDPSensor.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "sensors/Altitude_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"

namespace {

class UDPSensorTest : public UDPLinkTest {
protected:
    // A receiver on a free loopback port whose socket the first Update has made.
    std::unique_ptr<UDPSensor> boundSensor(int timeOutMs = 500, int port = 0) {
        auto s = std::make_unique<UDPSensor>(environment(), manager.get(), false, port, 0, allTypes(), timeOutMs);
        EXPECT_FALSE(s->Update());
        EXPECT_TRUE(s->isBound());
        sender = std::make_unique<LoopbackSender>(s->getLocalPort());
        return s;
    }
    std::vector<ISensorData::Type> updatedTypes(UDPSensor& s) {
        std::vector<ISensorData::Type> types;
        for (ISensorData::Type t : allTypes())
            if (s.lastTimeUpdated(t)) types.push_back(t);
        return types;
    }

    std::unique_ptr<LoopbackSender> sender;
};

TEST_F(UDPSensorTest, TheFirstUpdateMakesAndBindsTheSocketAndLaterPacketsWaitForTheNext) {
    UDPSensor sensor(environment(), manager.get(), false, 0, 0, allTypes(), 500);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].owner, sensor.noticeKey());
    EXPECT_EQ(notices[0].text, udpNetworkNotice);
    EXPECT_EQ(notices[0].colour, 1);
    EXPECT_EQ(notices[0].durationMs, 40000);
    EXPECT_EQ(sensor.getLocalPort(), 0);
    EXPECT_EQ(sensor.getWarning(ISensorData::GPS), ISensor::WRONG);

    EXPECT_FALSE(sensor.Update());
    EXPECT_EQ(logLines, std::vector<std::string>{"Creating server socket..."});
    ASSERT_NE(sensor.getLocalPort(), 0);
    LoopbackSender to(sensor.getLocalPort());
    const Bytes gps = sampleForm(ISensorData::GPS, 7), attitude = sampleForm(ISensorData::ATTITUDE, 8);
    to.send(datagramOf({{ISensorData::GPS, gps}, {ISensorData::ATTITUDE, attitude}}));

    EXPECT_TRUE(sensor.Update());
    EXPECT_EQ(sensor.getLastReadCount(), 1u);
    EXPECT_EQ(updatedTypes(sensor), (std::vector<ISensorData::Type>{ISensorData::GPS, ISensorData::ATTITUDE}));
    EXPECT_EQ(packed(*sensor.getData(ISensorData::GPS)), gps);
    EXPECT_EQ(packed(*sensor.getData(ISensorData::ATTITUDE)), attitude);
    EXPECT_EQ(sensor.getWarning(ISensorData::GPS), ISensor::GOOD);

    // The flags belong to one Update.
    EXPECT_FALSE(sensor.Update());
    EXPECT_TRUE(updatedTypes(sensor).empty());
    EXPECT_EQ(packed(*sensor.getData(ISensorData::GPS)), gps);
}

TEST_F(UDPSensorTest, WarningsAndDetailsAroundTheTimeOut) {
    auto sensor = boundSensor();
    sender->send(datagramOf({{ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 1)}}, 0, ISensor::MAYBE_WRONG));
    sender->send(datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, 2)}}));
    ASSERT_TRUE(sensor->Update());
    const uint32_t received = nowMs;
    struct Step {
        uint32_t after;
        ISensor::WarningLevel altitude, heading, neverSent;
        const char* details;
    } steps[] = {
        {0, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::WRONG, "Last Update: 0 ms"},
        {499, ISensor::MAYBE_WRONG, ISensor::GOOD, ISensor::WRONG, "Last Update: 499 ms"},
        {500, ISensor::WRONG, ISensor::WRONG, ISensor::WRONG, "Timeout: 500 ms"},
        {86400000, ISensor::WRONG, ISensor::WRONG, ISensor::WRONG, "Timeout: 86400000 ms"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.details);
        nowMs = received + s.after;
        EXPECT_EQ(sensor->getWarning(ISensorData::ALTITUDE), s.altitude);
        EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), s.heading);
        EXPECT_EQ(sensor->getWarning(ISensorData::TRAFFIC), s.neverSent);
        EXPECT_EQ(sensor->getWarning(static_cast<ISensorData::Type>(23)), ISensor::WRONG);
        EXPECT_EQ(sensor->getSensorDetails(), s.details);
    }
    // The records stay as last received; a type never sent stays as created.
    EXPECT_EQ(packed(*sensor->getData(ISensorData::HEADING)), sampleForm(ISensorData::HEADING, 2));
    EXPECT_EQ(packed(*sensor->getData(ISensorData::TRAFFIC)), packed(*createRecord(ISensorData::TRAFFIC)));
    EXPECT_EQ(sensor->getData(static_cast<ISensorData::Type>(23)), nullptr);
}

TEST_F(UDPSensorTest, RefusedPacketsStoreNothingButKeepTheTimeOutFed) {
    auto sensor = boundSensor();
    const Bytes good = datagramOf({{ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 1)}}, 200);
    sender->send(good);
    ASSERT_TRUE(sensor->Update());
    struct Case {
        const char* name;
        Bytes datagram;
        const char* logLine;
    };
    Bytes wrongSum = datagramOf({{ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 2)}}, 200);
    wrongSum[12] ^= 0x01;
    // 96 steps ahead across the wrap.
    const Bytes outOfOrder = datagramOf({{ISensorData::ALTITUDE, sampleForm(ISensorData::ALTITUDE, 3)}}, 40);
    const Bytes unknownType = datagramOf({{23, Bytes(4, 1)}}, 200);
    // A short form with the right checksum: the record refuses it and keeps its values.
    const Bytes shortForm = datagramOf({{ISensorData::ALTITUDE, Bytes(5, 9)}}, 200);
    const Case cases[] = {
        {"wrong checksum", wrongSum, "Wrong checksum"},
        {"out of order", outOfOrder, "outOfOrder: seqNr=40 oldSeqNr=200 Diff=96 Counter=1"},
        {"unknown type", unknownType, nullptr},
        {"a form the record refuses", shortForm, "UDP: forwarded record of type 5 (5 bytes) does not read; dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        nowMs += 400;
        sender->send(c.datagram);
        EXPECT_TRUE(sensor->Update());
        EXPECT_TRUE(updatedTypes(*sensor).empty());
        EXPECT_EQ(packed(*sensor->getData(ISensorData::ALTITUDE)), sampleForm(ISensorData::ALTITUDE, 1));
        // 400 ms after the last packet of any kind: never timed out.
        nowMs += 400;
        EXPECT_EQ(sensor->getWarning(ISensorData::ALTITUDE), ISensor::GOOD);
        EXPECT_EQ(sensor->getSensorDetails(), "Last Update: 400 ms");
        EXPECT_EQ(logLines, c.logLine ? std::vector<std::string>{c.logLine} : std::vector<std::string>{});
    }
    // Bytes without a magic are no packet: they feed nothing.
    sender->send(Bytes(50, 'x'));
    EXPECT_FALSE(sensor->Update());
    nowMs += 100;
    EXPECT_EQ(sensor->getSensorDetails(), "Timeout: 500 ms");
}

// A datagram full of damaged packets costs a few log lines, not one per packet.
TEST_F(UDPSensorTest, RefusedPacketsAreLoggedAtMostFiveLinesASecond) {
    auto sensor = boundSensor();
    Bytes damaged;
    for (int i = 0; i < 40; ++i) {
        Bytes one = datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, i)}});
        one[12] ^= 0x55;
        damaged.insert(damaged.end(), one.begin(), one.end());
    }
    logLines.clear();
    sender->send(damaged);
    sender->send(damaged);
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(logLines, std::vector<std::string>(5, "Wrong checksum"));
    // A second later the held-back lines are counted before the next one.
    nowMs += 1000;
    sender->send(datagramOf({{ISensorData::HEADING, Bytes(3, 0)}}));
    logLines.clear();
    sensor->Update();
    EXPECT_EQ(logLines, (std::vector<std::string>{"UDP: [75 similar messages suppressed]",
                                                  "UDP: forwarded record of type 2 (3 bytes) does not read; dropped"}));
}

TEST_F(UDPSensorTest, AWarningByteNoSenderWritesReadsAsWrong) {
    auto sensor = boundSensor();
    for (int level : {3, -1, 127}) {
        SCOPED_TRACE(level);
        sender->send(datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, 1)}}, 0, level));
        ASSERT_TRUE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::WRONG);
    }
}

TEST_F(UDPSensorTest, APortHeldByAnotherProgramLogsTheBindFailureAndEveryTypeIsWrong) {
    // The other program binds without reuse.
    IPv4UDPSocket holder;
    holder.setAddressReuse(false);
    holder.setBindAddress("127.0.0.1");
    ASSERT_TRUE(holder.bind(0, false));
    const uint16_t taken = localPortOf(holder);
    UDPSensor sensor(environment(), manager.get(), false, taken, 0, allTypes(), 500);
    EXPECT_FALSE(sensor.Update());
    EXPECT_FALSE(sensor.isBound());
    EXPECT_EQ(logLines, (std::vector<std::string>{"Creating server socket...", "Socket bind failed."}));
    LoopbackSender to(taken);
    to.send(datagramOf({{ISensorData::GPS, sampleForm(ISensorData::GPS, 1)}}));
    EXPECT_FALSE(sensor.Update());
    for (ISensorData::Type t : allTypes()) EXPECT_EQ(sensor.getWarning(t), ISensor::WRONG) << t;
}

TEST_F(UDPSensorTest, ASecondReceiverOnTheSamePortDoesNotBindBeside) {
    auto first = boundSensor();
    UDPSensor second(environment(), manager.get(), false, first->getLocalPort(), 0, allTypes(), 500);
    second.Update();
    EXPECT_FALSE(second.isBound());
    EXPECT_EQ(logged("Socket bind failed."), 1u);
}

TEST_F(UDPSensorTest, TheFirstSenderAndEveryChangeOfSenderAreLoggedOnce) {
    auto sensor = boundSensor();
    LoopbackSender other(sensor->getLocalPort());
    const Bytes packet = datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, 1)}});
    sender->send(packet);
    sender->send(packet);
    // The first send picks each socket's port.
    const std::string a = "127.0.0.1:" + std::to_string(localPortOf(sender->socket));
    sensor->Update();
    other.send(packet);
    sensor->Update();
    const std::string b = "127.0.0.1:" + std::to_string(localPortOf(other.socket));
    other.send(packet);
    other.send(Bytes(20, 'x'));  // feeds nothing: no change of sender
    sender->send(packet);
    sensor->Update();
    EXPECT_EQ(logLines, (std::vector<std::string>{"Creating server socket...", "UDP: forwarded data from " + a,
                                                  "UDP: forwarded data now from " + b + " (before: " + a + ")",
                                                  "UDP: forwarded data now from " + a + " (before: " + b + ")"}));
}

TEST_F(UDPSensorTest, ReadingIsBoundedPerUpdateByDatagramsAndBytes) {
    struct Case {
        const char* name;
        size_t datagramBytes;
        size_t sent;
        unsigned firstRead;  // what the first Update reads of it
    } cases[] = {
        {"many small datagrams: 64 reads", 100, 150, UDPSensor::MAX_READS_PER_UPDATE},
        {"large datagrams: what passes 256 KiB ends the frame", 50000, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sensor = std::make_unique<UDPSensor>(environment(), manager.get(), false, 0, 4 << 20, allTypes(), 500);
        sensor->Update();
        LoopbackSender to(sensor->getLocalPort());
        for (size_t i = 0; i < c.sent; ++i) to.send(Bytes(c.datagramBytes, 'x'));
        to.send(datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, 3)}}));
        sensor->Update();
        EXPECT_EQ(sensor->getLastReadCount(), c.firstRead);
        EXPECT_FALSE(sensor->lastTimeUpdated(ISensorData::HEADING));
        // The rest, and the packet behind it, in the next frames.
        size_t read = sensor->getLastReadCount();
        bool arrived = false;
        for (int frame = 0; frame < 10 && !arrived; ++frame) {
            sensor->Update();
            EXPECT_LE(sensor->getLastReadCount(), UDPSensor::MAX_READS_PER_UPDATE);
            read += sensor->getLastReadCount();
            arrived = sensor->lastTimeUpdated(ISensorData::HEADING);
        }
        EXPECT_TRUE(arrived);
        EXPECT_EQ(read, c.sent + 1);
    }
}

// A host floods the port while the real sender goes on: no frame reads more
// than the bound, and the real records keep arriving.
TEST_F(UDPSensorTest, UnderAFloodTheRealSendersPacketsStillArrive) {
    auto sensor = boundSensor();
    const uint16_t port = sensor->getLocalPort();
    std::atomic<bool> flooding{true};
    std::atomic<unsigned long> flooded{0};
    std::thread flood([&] {
        LoopbackSender junk(port);
        // A burst that fills several frames, then a steady stream.
        for (int i = 0; i < 300; ++i) junk.socket.send(reinterpret_cast<const unsigned char*>("SDatjunk"), 8);
        while (flooding) {
            for (int i = 0; i < 10; ++i) junk.socket.send(reinterpret_cast<const unsigned char*>("SDatjunk"), 8);
            flooded += 10;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    unsigned most = 0;
    size_t reads = 0;
    int arrived = 0;
    const unsigned long floodedBefore = flooded;
    for (int frame = 0; frame < 400 && arrived < 20; ++frame) {
        if (frame % 5 == 0)
            sender->send(datagramOf({{ISensorData::HEADING, sampleForm(ISensorData::HEADING, frame)}}));
        sensor->Update();
        most = std::max(most, sensor->getLastReadCount());
        reads += sensor->getLastReadCount();
        if (sensor->lastTimeUpdated(ISensorData::HEADING)) ++arrived;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const unsigned long floodedDuring = flooded - floodedBefore;
    flooding = false;
    flood.join();
    EXPECT_GT(floodedDuring, 0u) << "the flood was over before the frames";
    EXPECT_GT(reads, static_cast<size_t>(arrived) + UDPSensor::MAX_READS_PER_UPDATE);
    EXPECT_EQ(most, UDPSensor::MAX_READS_PER_UPDATE) << "the burst never reached the bound";
    EXPECT_EQ(arrived, 20);
}

} // namespace

TEST(UDPSensorSequence, SeqNrDiffIsTheFirstMinusTheSecondAsSignedBytes) {
    struct Case {
        signed char first, second;
        int diff;
    };
    const Case cases[] = {{5, 3, 2}, {3, 5, -2}, {0, 0, 0}, {-128, 127, -255}, {127, -128, 255}, {-1, 1, -2}};
    for (const Case& c : cases) EXPECT_EQ(UDPSensor::SeqNrDiff(c.first, c.second), c.diff) << int(c.first) << " - " << int(c.second);
}

TEST_F(UDPSensorTest, AReceiverIsAlwaysConnected) {
    auto s = std::make_unique<UDPSensor>(environment(), manager.get(), false, 0, 0, allTypes(), 500);
    EXPECT_TRUE(s->isConnected()) << "before its socket exists";
    EXPECT_TRUE(boundSensor()->isConnected());
}

namespace {

template <class Record>
Bytes formOf(Record record) {
    return packed(record);
}

} // namespace

// A forwarded record with values no aircraft can have (the other cockpit's
// damaged memory, a hostile sender) is not taken: the record keeps its last
// values, the type reads WRONG at once and is live again with the next good one.
TEST_F(UDPSensorTest, RecordsWithValuesNoAircraftCanHaveReadAsNotAvailable) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        ISensorData::Type type;
        Bytes bad;
    } cases[] = {
        {"vertical speed 1e308", ISensorData::VERTICAL_SPEED, formOf(VerticalSpeed_Data(1e308, 7))},
        {"NaN turn rate", ISensorData::TURN_RATE, formOf(TurnRate_Data(nan, 7))},
        {"altitude -1e308", ISensorData::ALTITUDE, formOf(Altitude_Data(-1e308, 7))},
        {"position off the earth", ISensorData::POSITION, formOf(Position_Data(540.0, 47.0, 7))},
        {"infinite acceleration", ISensorData::ACCELERATION, formOf(Acceleration_Data(0.0, -INFINITY, 0.0))},
        {"attitude of NaN", ISensorData::ATTITUDE, formOf(Attitude_Data(Matrix3x3(nan, 0, 0, 0, 1, 0, 0, 0, 1)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sensor = boundSensor();
        const Bytes good = sampleForm(c.type, 1);
        sender->send(datagramOf({{c.type, good}, {ISensorData::HEADING, sampleForm(ISensorData::HEADING, 1)}}, 1));
        ASSERT_TRUE(sensor->Update());
        ASSERT_EQ(sensor->getWarning(c.type), ISensor::GOOD);

        logLines.clear();
        sender->send(datagramOf({{c.type, c.bad}, {ISensorData::HEADING, sampleForm(ISensorData::HEADING, 2)}}, 2));
        ASSERT_TRUE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::WRONG);
        EXPECT_TRUE(sensor->lastTimeUpdated(c.type)) << "consumers learn at once";
        EXPECT_EQ(packed(*sensor->getData(c.type)), good) << "the last good values stay";
        EXPECT_EQ(sensor->getWarning(ISensorData::HEADING), ISensor::GOOD);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logLines[0].rfind("UDP: ", 0), 0u) << logLines[0];

        sender->send(datagramOf({{c.type, sampleForm(c.type, 3)}}, 3));
        ASSERT_TRUE(sensor->Update());
        EXPECT_EQ(sensor->getWarning(c.type), ISensor::GOOD);
        EXPECT_EQ(packed(*sensor->getData(c.type)), sampleForm(c.type, 3));
    }
}
