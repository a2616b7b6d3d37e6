// The installation calibration screen of the internal-sensors sensor over the
// replayed device sensors (QUARVEN_INTERNAL_SENSORS names the sample file),
// opened as the menu's calibration button opens it.
//
//   quarven-test-driver --full [--size W H] InstallationCalibration [attitude SECONDS]
//
// The internal-sensors sensor "S1" (attitude from the device's own sensors)
// is written into the home's configuration as the source of every data type
// and loaded. While the gyro-calibration prompt of the sensor is open the scene
// says "prompt <Calibrate now|Cancel> x y"; once the fusion delivers attitude it
// says "ready" and opens the screen; while the screen is shown it says
// "<id> x y" for its buttons and edit boxes and "roll <text>" whenever the roll
// box changes. After the screen it says "closed pitch <p> yaw <y> roll <r>"
// (the service's angles) and "stored <Roll of data/calibration.ini>" and ends.
// With "attitude SECONDS" it opens no screen: after "ready" it says
// "installation <p> <y> <r>" (the angles the fusion read at its start) and then,
// every half second for that long, "attitude <pitch> <roll> <fix time>" as the
// attitude indicator reads the published attitude, beside the time of day of
// the published fix in seconds (-1 without one), and ends.
#include "DriverScenes.h"
#include "PlaceReporter.h"

#include "core/Context.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "gui/widgets/CMBox.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "sensors/GPS_Data.h"
#include "sensors/manager/SensorManager.h"
#include "support/FrameHook.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace {

CMBox* findBox(gui::IGUIElement* from) {
    for (gui::IGUIElement* child : from->getChildren()) {
        if (auto* box = dynamic_cast<CMBox*>(child)) return box;
        if (CMBox* box = findBox(child)) return box;
    }
    return nullptr;
}

// The time of day (s) of the fix the default GPS sensor publishes; -1 without one.
double fixTimeOfDay(SensorManager* sensors) {
    ISensor* sensor = sensors->getDefaultSensor(ISensorData::GPS);
    auto* fix = sensor ? dynamic_cast<GPS_Data*>(sensor->getData(ISensorData::GPS)) : nullptr;
    if (!fix || !fix->timeAvailable) return -1.0;
    return fix->hour * 3600.0 + fix->minute * 60.0 + fix->second + fix->millisecond / 1000.0;
}

} // namespace

QUARVEN_DRIVER_SCENE(InstallationCalibration) {
    SensorManager* sensors = scene.context->sensorManager();
    if (!sensors) return 2;
    int index = -1;
    for (size_t i = 0; i < sensors->getSensorFactories().size(); ++i)
        if (sensors->getSensorFactories()[i]->getName() == FlightStateIMUFactory::name) index = static_cast<int>(i);
    if (index < 0) return 4;
    const std::string path = scene.context->getPath("data/config.ini");
    IniFile config(path);
    config.set("", "SensorCount", "2");
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) config.set("", "D" + std::to_string(t), "1");
    config.set("S1", "FactoryIndex", std::to_string(index));
    config.set("S1", "FactoryName", FlightStateIMUFactory::name);
    config.set("S1", "configMode", "INTERNAL_AHRS");
    config.save(path);
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    FlightStateIMU* sensor = nullptr;
    for (int i = 0; i < sensors->getSensorInterfaceCount() && !sensor; ++i)
        sensor = dynamic_cast<FlightStateIMU*>(sensors->getSensorInterface(i));
    if (!sensor) return 5;

    PlaceReporter places;
    std::string lastRoll;
    new FrameHook(scene.device->getGUIEnvironment(), [&](int) {
        if (CMBox* box = findBox(scene.device->getGUIEnvironment()->getRootGUIElement())) {
            if (box->getPositiveButton())
                places.say("prompt " + sayable(box->getPositiveButton()->getText()), box->getPositiveButton());
            if (box->getNegativeButton())
                places.say("prompt " + sayable(box->getNegativeButton()->getText()), box->getNegativeButton());
        }
        gui::IGUIElement* window = sensor->getCalibrationWindow();
        if (!window || !window->isVisible()) return;
        for (const char* id : {"rollPlus", "rollMinus", "pitchPlus", "pitchMinus", "yawPlus", "yawMinus", "takeBut",
                               "gyroRateBut", "cancelBut", "helpBut", "okBut", "rollEdit", "pitchEdit", "yawEdit"})
            places.say(id, sensor->getCalibrationElement(id));
        const std::string roll = convertWStringToUtf8String(sensor->getCalibrationElement("rollEdit")->getText());
        if (roll != lastRoll) driverSay("roll %s", roll.c_str());
        lastRoll = roll;
    });
    while (scene.device->run() &&
           (!sensor->getSensorFusion() || sensor->getWarning(ISensorData::ATTITUDE) == ISensor::WRONG))
        driverRunProgramFrame(scene);
    driverSay("ready");
    if (scene.args.size() == 2 && scene.args[0] == "attitude") {
        const core::vector3d<double> a = sensor->getSensorFusion()->getInstallationCalibration();
        driverSay("installation %g %g %g", a.X, a.Y, a.Z);
        const double seconds = std::atof(scene.args[1].c_str());
        const double start = getSecs();
        double next = start;
        while (scene.device->run() && getSecs() - start < seconds) {
            driverRunProgramFrame(scene);
            if (getSecs() < next) continue;
            next += 0.5;
            double pitch = 0.0, roll = 0.0;
            AttitudeIndicator::readAttitude(sensors, pitch, roll);
            driverSay("attitude %.2f %.2f %.2f", pitch, roll, fixTimeOfDay(sensors));
        }
        return 0;
    }
    sensor->OnCalibrate();
    const core::vector3d<double> angles = sensor->getSensorFusion()->getInstallationCalibration();
    driverSay("closed pitch %g yaw %g roll %g", angles.X, angles.Y, angles.Z);
    driverSay("stored %s", IniFile(scene.context->getPath("data/calibration.ini")).get("", "Roll").c_str());
    return 0;
}
