// The road from a GDL90 receiver to the gauges on a real OpenGL device: a
// report with a value no aircraft can have, or one the device marks not
// available, gives the gauge's no-data marking at once instead of a needle
// at the impossible value; the next good report takes the marking away.
#include "InstrumentPixelTest.h"

#include "RoundGauges.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/links/GDL90SensorTestSupport.h"
#include "support/LoopbackPorts.h"

#include <functional>

using irr::core::rect;
using irr::video::SColor;

namespace {
bool markingRed(SColor c) { return c.getRed() > 150 && c.getGreen() < 40 && c.getBlue() < 40; }
} // namespace

class GDL90GaugePixelTest : public InstrumentPixelTest {
protected:
    void SetUp() override {
        InstrumentPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A GDL90 receiver on a loopback port is the source of every value.
        const uint16_t port = freeUdpPort();
        GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
        env.bindAddress = "127.0.0.1";
        SensorManager* sensors = context->sensorManager();
        sensors->addSensorFactory(new GDL90SensorFactory(sensors, env));
        std::string text = "SensorCount = 2\n";
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = 1\n";
        text += "[S1]\nFactoryIndex = " + std::to_string(sensors->getSensorFactories().size() - 1) +
                "\nport = " + std::to_string(port) + "\n";
        IniFile config;
        config.setFromString(text.c_str());
        sensors->loadSensorSettingsFromIni(&config, false);
        sensor = nullptr; // the fake sensor is gone
        ASSERT_EQ(sensors->getDefaultSensor(ISensorData::ALTITUDE)->getName(), "GDL90 compatible device");
        to.setUDPTarget(IPv4Address("127.0.0.1", port));
    }

    // Each message in a datagram of its own, then one update of the sensors.
    void receive(const std::vector<Bytes>& messages) {
        for (const Bytes& m : messages) {
            const Bytes frame = frameOf(m);
            ASSERT_TRUE(to.send(frame.data(), static_cast<unsigned>(frame.size())));
        }
        context->sensorManager()->Update();
    }

    // Red of the marking's band on the gauge's left, beside the dial's numbers.
    int marked() const {
        const rect<irr::s32> band = noDataBand(rect<irr::s32>(40, 0, 280, 240));
        return countPixels(45, band.UpperLeftCorner.Y + 2, 60, band.LowerRightCorner.Y - 2, markingRed);
    }

    IPv4UDPSocket to;
};

TEST_F(GDL90GaugePixelTest, ImpossibleAndUnavailableValuesAreMarkedNotDrawn) {
    const struct {
        const char* name;
        std::function<IPanel*()> make;
        std::vector<Bytes> good, bad;
    } cases[] = {
        // First: the Stratux reports below would be the attitude source while current.
        {"attitude: ForeFlight bank -3,276.8 degrees", [&] { return AttitudeIndicatorFactory(context->panelEnvironment()).Create(); },
         {ffAhrs(300, 0, 900)}, {ffAhrs(-32768, 0, 900)}},
        {"altimeter: geometric altitude 163,835 ft", [&] { return AltimeterFactory(context->panelEnvironment()).Create(); },
         {geoAltMessage(1000)}, {geoAltMessage(0x7FFF)}},
        {"vertical speed: ownship descent 32,640 ft/min", [&] { return VerticalSpeedIndicatorFactory(context->panelEnvironment()).Create(); },
         {ownshipMessage(123, 0x008)}, {ownshipMessage(123, 0xE02)}},
        {"airspeed: Stratux -32,768 kt", [&] { return SpeedIndicatorFactory(context->panelEnvironment()).Create(); },
         {stratuxAhrs({{16, 120}})}, {stratuxAhrs({{16, 0x8000}})}},
        {"airspeed: Stratux not available", [&] { return SpeedIndicatorFactory(context->panelEnvironment()).Create(); },
         {stratuxAhrs({{16, 120}})}, {stratuxAhrs({})}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string frames = "gdl90-gauge-" + std::to_string(++number);
        std::unique_ptr<IPanel> panel(c.make());
        receive(c.good);
        draw(panel.get(), (frames + "-good").c_str());
        EXPECT_EQ(marked(), 0);
        receive(c.bad);
        draw(panel.get(), (frames + "-bad").c_str());
        EXPECT_GT(marked(), 100);
        receive(c.good);
        draw(panel.get(), (frames + "-good-again").c_str());
        EXPECT_EQ(marked(), 0);
    }
}
