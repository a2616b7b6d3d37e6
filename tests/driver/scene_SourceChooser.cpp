// The internal-sensors sensor's source chooser on a real window, as a sensor
// in the "ask" mode opens it at its first Update.
//
//   quarven-test-driver SourceChooser [FOUND]
//
// FOUND names the device's sensors the probe answers with, out of "gamp"
// (gyroscope, accelerometer, magnetometer, GPS; default all four; "-" none).
// Wi-Fi, the shop page and the box are stood in: "wifi opened", "url <address>"
// and "box asked" are said instead. Says "butVeltrin x y", "butInternal x y",
// "butGPS x y", "butHelp x y", "wifi x y" and "bbuy x y" for the buttons,
// "message <text>" for each message box, and at the end "choice <configMode>
// attitude <0|1>" or "no choice".
#include "DriverScenes.h"
#include "PlaceReporter.h"
#include "SceneElements.h"

#include "core/Context.h"
#include "core/ContextFlightStateIMUServices.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

QUARVEN_DRIVER_SCENE(SourceChooser) {
    const std::string found = scene.args.empty() ? "gamp" : scene.args[0];
    const InternalSensorSet sensors{found.find('g') != std::string::npos, found.find('a') != std::string::npos,
                                    found.find('m') != std::string::npos, found.find('p') != std::string::npos};
    setInternalSensorAvailabilityForTesting(&sensors);

    FlightStateIMUServices services = flightStateIMUServicesOf(scene.context);
    services.openWifiSettings = [] { driverSay("wifi opened"); };
    services.openURL = [](const std::string& url) { driverSay("url %s", url.c_str()); };
    services.connectVeltrin = [](double, std::string&) -> ISensorFusion* {
        driverSay("box asked");
        return nullptr;
    };
    // No service is started: the choice is only told.
    services.makeInternalFusion = [](InternalFusionArguments& a) -> ISensorFusion* {
        driverSay("choice service attitude %d ask %d", a.attitudeEnabled ? 1 : 0, a.askGNSSSource ? 1 : 0);
        for (IRotationEstimation* e : a.estimators) delete e;
        return nullptr;
    };
    FlightStateIMUFactory factory(flightStateIMUHostOf(scene.context), services);
    IniFile config;
    config.set("S1", "configMode", FlightStateIMUFactory::configModeName(FlightStateIMU::ASK_USER));
    factory.loadSetupFromIni(&config, "S1");
    std::unique_ptr<ISensor> sensor(factory.Create());

    gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    PlaceReporter places;
    MessageBoxReporter boxes;
    const char* const ids[][2] = {{"butVeltrin", "Veltrin sensor box"},
                                  {"butInternal", "Tablet/Phone sensors (AHRS)"},
                                  {"butGPS", "Tablet/Phone GPS only (no attitude)"},
                                  {"butHelp", "Help"},
                                  {"wifi", "Wi-Fi settings"},
                                  {"bbuy", "Get a Veltrin"}};
    new FrameHook(env, [&](int) {
        std::vector<gui::IGUIElement*> buttons;
        collect(env->getRootGUIElement(), gui::EGUIET_BUTTON, buttons);
        for (gui::IGUIElement* b : buttons)
            for (const auto& id : ids)
                if (sayable(b->getText()) == id[1]) places.say(id[0], b);
        boxes.update(env, places);
        
    });
    auto* imu = static_cast<FlightStateIMU*>(sensor.get());
    imu->Update();
    if (imu->getConfigMode() == FlightStateIMU::ASK_USER)
        driverSay("no choice");
    else
        driverSay("choice %d attitude %d", static_cast<int>(imu->getConfigMode()), imu->isAhrsEnabled() ? 1 : 0);
    setInternalSensorAvailabilityForTesting(nullptr);
    return 0;
}
