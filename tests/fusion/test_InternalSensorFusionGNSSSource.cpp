// The GPS source choice at the start of a service made to ask: a screen change
// in the dialog leaves the service unstarted until the next Update asks again;
// the pilot's answer decides whether the external receiver is used.
#include <gtest/gtest.h>

#include "FusionServiceRig.h"
#include "util/timing.h"

namespace {

struct ConfigSaves : IConfigSaveCallback {
    void OnConfigSaved(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

}  // namespace

TEST(InternalSensorFusionGNSSSource, TheDialogsAnswerDecidesTheSourceAndAScreenChangeAsksAgain) {
    struct Case {
        const char* what;
        bool externalAtConstruction;
        bool chooseExternal;
        const char* firstLine;
    };
    const Case cases[] = {
        {"the internal GPS", true, false, "Raw Accelerometer: available\n"},
        {"a Bluetooth receiver", false, true, "external Bluetooth Sensor: GNS 3000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FusionServiceRig rig;
        rig.threadMain = &idleFusionThread;
        int asked = 0;
        bool answer = false;  // the first time a screen change ends the dialog
        rig.chooseGNSSSource = [&](InternalSensorFusion::GNSSSourceChoice& choice) {
            ++asked;
            EXPECT_EQ(choice.external, c.externalAtConstruction) << "the service's own choice goes in";
            if (!answer) return false;
            choice.external = c.chooseExternal;
            if (c.chooseExternal) choice.device = BluetoothDevice("GNS 3000", "11:22:33:44:55:66");
            choice.savedFile = rig.home.path("data/extSensorConfig.ini");
            return true;
        };
        ConfigSaves saves;
        IRotationEstimation* estimators[IRotationEstimationFactory::TYPE_COUNT] = {};
        InternalSensorFusion service(rig.environment(), &rig.guiThread, estimators, rig.calibrationPath(), 1000, 512,
                                     1.0, 0.5, 90.0, 1.0, 5.0, 1.0, true, 2.0, 1.0, 0,
                                     IRotationEstimationFactory::GPS_AND_ACC_AT_HIGH_VELOCITIES, 0.1, 0.2, 0.02, 30.0,
                                     true, true, c.externalAtConstruction, &saves);

        EXPECT_FALSE(startService(service));
        EXPECT_FALSE(service.isThreadStarted()) << "a screen change ends the start";
        EXPECT_TRUE(saves.paths.empty());
        answer = true;
        EXPECT_FALSE(startService(service));
        EXPECT_EQ(asked, 2) << "the next Update asks again";
        EXPECT_TRUE(service.isThreadStarted());
        EXPECT_EQ(saves.paths, std::vector<std::string>{rig.home.path("data/extSensorConfig.ini")});

        service.setSensorDetails(true, false, true, true, true, false, true);
        EXPECT_EQ(service.getSensorDetails().rfind(c.firstLine, 0), 0u) << service.getSensorDetails();
        EXPECT_TRUE(startService(service));
        EXPECT_EQ(asked, 2) << "asked only at the start";
    }
}
