// The serial line and the Talos TCP client.
#include "GDL90SensorTestSupport.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include "sensors/Traffic_Data.h"
#include "util/TCPSocket.h"

namespace {

class Pty {
public:
    Pty() {
        char name[256] = {};
        ok = openpty(&master, &slave, name, nullptr, nullptr) == 0;
        slaveName = name;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    bool write(const Bytes& bytes) {
        return ::write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    bool ok = false;
    int master = -1;
    int slave = -1;
    std::string slaveName;
};

Bytes framed(const Bytes& message) { return createGDL90Message(message.data(), static_cast<uint32_t>(message.size())); }

} // namespace

TEST_F(GDL90SensorTest, SerialLineDeliversFramesSplitAcrossReads) {
    Pty pty;
    ASSERT_TRUE(pty.ok);
    GDL90Sensor::Source source;
    source.useSerial = true;
    source.deviceNode = pty.slaveName;
    source.baudRate = 230400;
    sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
    EXPECT_TRUE(errorBoxes.empty());

    const Bytes frame = framed(kTrafficN825V);
    const Bytes head(frame.begin(), frame.begin() + 10), tail(frame.begin() + 10, frame.end());
    ASSERT_TRUE(pty.write(head));
    ASSERT_TRUE(sensor->Update()); // bytes, but no complete frame yet
    EXPECT_TRUE(data<Traffic_Data>(ISensorData::TRAFFIC).traffic.empty());
    ASSERT_TRUE(pty.write(tail));
    ASSERT_TRUE(sensor->Update());
    ASSERT_EQ(data<Traffic_Data>(ISensorData::TRAFFIC).traffic.size(), 1u);
    EXPECT_EQ(posts.front().text, L"Connection established.");
}

TEST_F(GDL90SensorTest, SerialDeviceThatCannotBeOpenedShowsAnError) {
    TempDir dir;
    GDL90Sensor::Source source;
    source.useSerial = true;
    source.deviceNode = dir.path("no-such-device");
    sensor.reset(new GDL90Sensor(source, &factory, &manager, GDL90Sensor::GENERIC, environment()));
    ASSERT_EQ(errorBoxes.size(), 1u);
    EXPECT_EQ(errorBoxes[0], L"Error while opening the device node.");
    EXPECT_FALSE(sensor->Update());
    EXPECT_EQ(sensor->getWarning(ISensorData::POSITION), ISensor::WRONG);
}

TEST_F(GDL90SensorTest, TalosTcpClientIsReadAndTheNewestClientWins) {
    makeUdpSensor(GDL90Sensor::TALOS);
    EXPECT_EQ(sensor->getName(), "Talos Zedozudi Device");
    const uint16_t tcpPort = sensor->getLocalPort(-1);
    ASSERT_NE(tcpPort, 0);
    ASSERT_NE(sensor->getLocalPort(1), 0);

    IPv4TCPSocket first;
    ASSERT_TRUE(first.connect(IPv4Address("127.0.0.1", tcpPort), 2000));
    sensor->Update(); // accepts
    const Bytes frame = framed(kTrafficN825V);
    ASSERT_TRUE(first.send(frame.data(), static_cast<unsigned>(frame.size())));
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(data<Traffic_Data>(ISensorData::TRAFFIC).traffic.size(), 1u);
    EXPECT_TRUE(logLines.empty());

    IPv4TCPSocket second;
    ASSERT_TRUE(second.connect(IPv4Address("127.0.0.1", tcpPort), 2000));
    sensor->Update();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("replaces"), std::string::npos);
    const Bytes other = framed(MessageBuilder(kTrafficN825V).at(2, {0x00, 0x00, 0x09}).bytes);
    ASSERT_TRUE(second.send(other.data(), static_cast<unsigned>(other.size())));
    ASSERT_TRUE(sensor->Update());
    EXPECT_EQ(data<Traffic_Data>(ISensorData::TRAFFIC).traffic.count(9u), 1u);
}
