// The external satellite receiver over a fake stream socket and a stepped
// clock: an attempt per second while down, the silence time-out and its
// grace after the link came up, compatibility, and a fix surviving a drop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fusion/ExternalRawDataSource.h"
#include "fusion/FusionClock.h"
#include "sensors/devices/BluetoothDevice.h"

namespace {
struct FakeLink {
    int answer = 3; // of tryConnectSocket
    int attempts = 0;
    int closes = 0;
    std::string pending; // bytes the next recv hands over
};

class FakeSocket : public IStreamSocket {
public:
    explicit FakeSocket(FakeLink& link) : link(link) {}
    int tryConnectSocket(const std::string&) override {
        ++link.attempts;
        return link.answer;
    }
    int recv(char* buffer, int size) override {
        const int n = static_cast<int>(std::min<size_t>(link.pending.size(), static_cast<size_t>(size)));
        link.pending.copy(buffer, static_cast<size_t>(n));
        link.pending.erase(0, static_cast<size_t>(n));
        return n;
    }
    void closeSocket() override { ++link.closes; }

private:
    FakeLink& link;
};

const char* kFix =
    "$GPGGA,120000.00,4715.6000,N,01121.0000,E,1,09,0.9,580.0,M,47.0,M,,*63\r\n"
    "$GPRMC,120000.00,A,4715.6000,N,01121.0000,E,0.0,0.0,190426,,,A*57\r\n";

struct Rig {
    FakeLink link;
    std::unique_ptr<ExternalRawDataSource> source;
    explicit Rig(int timeoutMs) {
        FusionClock::setStepped(1000.0);
        const BluetoothDevice device("GNS 5870", "00:11:22:33:44:55");
        source = std::make_unique<ExternalRawDataSource>(&device, nullptr, 512, timeoutMs, 2 * timeoutMs,
                                                         std::make_unique<FakeSocket>(link));
    }
    ~Rig() { FusionClock::useProgramClock(); }
    // Advances the clock and makes one read.
    void at(double seconds) {
        FusionClock::setStepped(seconds);
        source->receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        source->unLock();
    }
};
} // namespace

TEST(ExternalRawDataSource, NamesTheDeviceAndOffersOnlyAFix) {
    Rig rig(3000);
    EXPECT_EQ(rig.source->getName(), "Bluetooth device: GNS 5870 | 00:11:22:33:44:55");
    irr::core::vector3d<double> v;
    Matrix3x3 m;
    double a = 0, b = 0;
    EXPECT_FALSE(rig.source->getAcc(v));
    EXPECT_FALSE(rig.source->getGyro(v));
    EXPECT_FALSE(rig.source->getIntegratedMatrix(m));
    EXPECT_FALSE(rig.source->getDeltaMatrix(m, a, b));
    EXPECT_FALSE(rig.source->getPressure(a));
    EXPECT_TRUE(rig.source->getCompatibility()) << "not yet known";
    EXPECT_FALSE(rig.source->getConnectivity());
}

TEST(ExternalRawDataSource, AReceiverThatNeverConnectsIsAskedOncePerSecond) {
    Rig rig(3000);
    const struct {
        double t;
        int attempts;
    } steps[] = {{1000.0, 1}, {1000.5, 1}, {1001.0, 1}, {1001.001, 2}, {1001.5, 2}, {1002.002, 3}, {1010.0, 4}};
    for (const auto& s : steps) {
        rig.at(s.t);
        EXPECT_EQ(rig.link.attempts, s.attempts) << s.t;
        EXPECT_EQ(rig.source->getLinkState(), ExternalRawDataSource::LINK_DOWN);
    }
    GPS_Data fix;
    EXPECT_FALSE(rig.source->getGPS(fix));
    EXPECT_FALSE(rig.source->getConnectivity());
    // A failed attempt closes the socket; the link stays down.
    rig.link.answer = 0;
    rig.at(1011.5);
    EXPECT_EQ(rig.link.closes, 1);
    EXPECT_EQ(rig.source->getLinkState(), ExternalRawDataSource::LINK_DOWN);
}

TEST(ExternalRawDataSource, SilentLinkIsDroppedAfterTheTimeOutAndItsGraceAndCountsIncompatible) {
    Rig rig(3000);
    rig.link.answer = 2;
    rig.at(1000.0);
    EXPECT_TRUE(rig.source->getConnectivity());
    // Silent: not dropped at 3 s, only more than 13 s after it came up.
    for (double t : {1003.5, 1008.0, 1013.0}) {
        rig.at(t);
        EXPECT_TRUE(rig.source->getConnectivity()) << t;
    }
    rig.at(1013.001);
    EXPECT_FALSE(rig.source->getConnectivity());
    EXPECT_FALSE(rig.source->getCompatibility()) << "timed out before any fix";
    EXPECT_EQ(rig.link.closes, 1);
    // The retry comes one second after the drop; a fix then makes it compatible again.
    rig.at(1014.0);
    EXPECT_FALSE(rig.source->getConnectivity());
    rig.link.pending = kFix;
    rig.at(1014.002);
    EXPECT_TRUE(rig.source->getConnectivity());
    EXPECT_TRUE(rig.source->getCompatibility());
    GPS_Data fix;
    EXPECT_TRUE(rig.source->getGPS(fix));
}

TEST(ExternalRawDataSource, AFixSurvivesADroppedLink) {
    Rig rig(3000);
    rig.link.answer = 1;
    rig.link.pending = kFix;
    rig.at(1000.0);
    GPS_Data fix;
    ASSERT_TRUE(rig.source->getGPS(fix));
    EXPECT_NEAR(fix.latitude, 47.26, 1e-9);
    EXPECT_EQ(rig.source->getRawNMEA(), kFix);
    // Bytes keep the link up past the grace; silence then drops it after the time-out.
    rig.link.pending = "\r\n";
    rig.at(1012.0);
    rig.at(1015.0);
    EXPECT_TRUE(rig.source->getConnectivity());
    EXPECT_EQ(rig.source->getRawNMEA(), "") << "a read without bytes clears the text";
    rig.at(1015.001);
    EXPECT_FALSE(rig.source->getConnectivity());
    EXPECT_TRUE(rig.source->getCompatibility());
    GPS_Data kept;
    EXPECT_TRUE(rig.source->getGPS(kept));
    EXPECT_NEAR(kept.latitude, 47.26, 1e-9);
}

TEST(ExternalRawDataSource, ThePlatformsBluetoothSocketNeverConnectsHere) {
    FusionClock::SteppedScope clock(50.0);
    const BluetoothDevice device("GNS 5870", "00:11:22:33:44:55");
    ExternalRawDataSource source(&device, nullptr, 512, 3000, 6000);
    for (double t : {50.0, 51.5, 53.0, 54.5}) {
        FusionClock::setStepped(t);
        source.receiveAndLockData(nullptr, FusionClock::getMilliSecs());
        source.unLock();
        EXPECT_FALSE(source.getConnectivity()) << t;
    }
    EXPECT_EQ(source.getLinkState(), ExternalRawDataSource::LINK_DOWN);
    GPS_Data fix;
    EXPECT_FALSE(source.getGPS(fix));
    EXPECT_TRUE(source.getCompatibility());
}

TEST(ExternalRawDataSource, ADescriptorOfAnotherKindNeverConnects) {
    struct OtherDevice : IDeviceDescriptor {
        int getType() const override { return 7; }
    } other;
    for (const IDeviceDescriptor* device :
         {static_cast<const IDeviceDescriptor*>(&other), static_cast<const IDeviceDescriptor*>(nullptr)}) {
        FakeLink link;
        link.answer = 1;
        ExternalRawDataSource source(device, nullptr, 512, 3000, 6000, std::make_unique<FakeSocket>(link));
        source.receiveAndLockData(nullptr, 0);
        source.unLock();
        EXPECT_EQ(link.attempts, 0);
        EXPECT_FALSE(source.getConnectivity());
        EXPECT_FALSE(source.getCompatibility());
        EXPECT_EQ(source.getName(), "Unsupported device");
    }
}
