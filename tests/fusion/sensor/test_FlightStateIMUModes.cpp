// Every fusion mode of the settings list, and modes beyond it, from a sensor
// section through the factory to the on-device fusion service the program
// makes, over a short replay of the simulator's demo circuit: each service
// starts, runs and stops with its sensor, whatever estimator its mode names.
#include <IGUIButton.h>

#include "core/ContextFixture.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/SampleReplay.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "gui/widgets/CMBox.h"
#include "sensors/manager/PresetFunctions.h"
#include "support/FrameHook.h"
#include "support/ScopedVariables.h"
#include "util/IniFile.h"
#include "util/timing.h"

namespace {

CMBox* openBox(irr::gui::IGUIElement* from) {
    for (irr::gui::IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) return box;
        if (CMBox* box = openBox(child)) return box;
    }
    return nullptr;
}

TEST_F(ContextTest, EveryFusionModeStartsRunsAndStopsWithItsSensor) {
    const ScopedVariables replay({{SampleReplay::kEnvironmentVariable,
                                   std::string(QUARVEN_SOURCE_DIR) + "/tools/imu-flight/flights/demo.samples"}});
    // The gyro-calibration prompt is answered with "Cancel" whenever it opens.
    int prompts = 0;
    new FrameHook(device->getGUIEnvironment(), [&](int) {
        if (CMBox* box = openBox(device->getGUIEnvironment()->getRootGUIElement())) {
            ++prompts;
            box->OnNegative();
        }
    });
    FlightStateIMUFactory factory(context);
    for (int mode = -1; mode <= 27; ++mode) {
        SCOPED_TRACE(mode);
        IniFile config;
        setFlightStateIMUDefaultValues("S1", &config);
        config.set("S1", "configMode", "INTERNAL_AHRS");
        config.set("S1", "lmodeSelected", std::to_string(mode));
        factory.loadSetupFromIni(&config, "S1");
        std::unique_ptr<ISensor> sensor(factory.Create());
        auto* imu = dynamic_cast<FlightStateIMU*>(sensor.get());
        ASSERT_NE(imu, nullptr);
        ASSERT_NE(dynamic_cast<InternalSensorFusion*>(imu->getSensorFusion()), nullptr);
        bool running = false;
        for (int frame = 0; frame < 40; ++frame) {
            running = imu->Update() || running;
            delay(5);
        }
        EXPECT_TRUE(running) << "the service's thread runs";
        EXPECT_TRUE(imu->wasCalibrationPromptShown());
        sensor.reset();  // stops and joins the thread
    }
    EXPECT_EQ(prompts, 29) << "once per sensor";
}

}  // namespace
