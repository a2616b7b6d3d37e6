// The GDL90 receiver's calibration dialog over a receiver that the GDL90
// sender feeds on loopback, until the menu's calibration button opens it.
//
//   quarven-test-driver --full [--size W H] GDL90Calibration PORT
//
// The receiver "S1" on UDP port PORT is written into the home's configuration
// as the source of the attitude and loaded. Once its data arrives the scene
// says "connected" and opens the dialog; while the dialog is shown it says
// "button <id> <x> <y>" for each of its buttons, "attitude <x1> <y1> <x2> <y2>"
// (where the attitude indicator is drawn) and "roll <text of eroll>" whenever
// that changes. After the dialog it says "closed roll <offset> pitch <offset>".
#include "DriverScenes.h"

#include "core/Context.h"
#include "panels/PanelManager.h"
#include "sensors/links/GDL90CalibrationDialog.h"
#include "sensors/links/GDL90Sensor.h"
#include "sensors/links/GDL90SensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

// Tells where the dialog's buttons are and what its roll box shows; takes no space and no events.
class CalibrationReporter : public gui::IGUIElement {
public:
    CalibrationReporter(gui::IGUIEnvironment* env, GDL90Sensor* receiver)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          receiver(receiver) {}

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        GDL90CalibrationDialog* dialog = receiver->getCalibrationDialog();
        if (!dialog || !dialog->getWindow()->isVisible()) return;
        if (!placesSaid) {
            placesSaid = true;
            for (const char* id : {"brollplus", "brollminus", "bpitchplus", "bpitchminus", "bcancel", "bok"}) {
                const core::position2di c = dialog->getElement(id)->getAbsolutePosition().getCenter();
                driverSay("button %s %d %d", id, c.X, c.Y);
            }
            const core::rect<s32>& a = dialog->getAttitudeRect();
            driverSay("attitude %d %d %d %d", a.UpperLeftCorner.X, a.UpperLeftCorner.Y, a.LowerRightCorner.X,
                      a.LowerRightCorner.Y);
        }
        const std::string roll = convertWStringToUtf8String(dialog->getElement("eroll")->getText());
        if (roll != lastRoll) driverSay("roll %s", roll.c_str());
        lastRoll = roll;
    }

private:
    GDL90Sensor* receiver;
    bool placesSaid = false;
    std::string lastRoll;
};

}  // namespace

QUARVEN_DRIVER_SCENE(GDL90Calibration) {
    SensorManager* sensors = scene.context->sensorManager();
    if (scene.args.empty() || !sensors) return 2;
    int index = -1;
    for (size_t i = 0; i < sensors->getSensorFactories().size(); ++i)
        if (sensors->getSensorFactories()[i]->getName() == GDL90SensorFactory::name) index = static_cast<int>(i);
    if (index < 0) return 4;
    const std::string path = scene.context->getPath("data/config.ini");
    IniFile config(path);
    config.set("", "SensorCount", "2");
    config.set("", "D" + std::to_string(ISensorData::ATTITUDE), "1");
    config.set("S1", "FactoryIndex", std::to_string(index));
    config.set("S1", "FactoryName", GDL90SensorFactory::name);
    config.set("S1", "port", scene.args[0]);
    config.set("S1", "useSerial", "0");
    config.save(path);
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    GDL90Sensor* receiver = nullptr;
    for (int i = 0; i < sensors->getSensorInterfaceCount() && !receiver; ++i)
        receiver = dynamic_cast<GDL90Sensor*>(sensors->getSensorInterface(i));
    if (!receiver) return 5;
    while (scene.device->run() && receiver->getWarning(ISensorData::ATTITUDE) == ISensor::WRONG)
        driverRunProgramFrame(scene);
    driverSay("connected");
    auto* reporter = new CalibrationReporter(scene.device->getGUIEnvironment(), receiver);
    reporter->drop(); // the GUI root holds it
    receiver->OnCalibrate();
    driverSay("closed roll %.1f pitch %.1f", receiver->rollOffset, receiver->pitchOffset);
    // The cockpit again, until the test ends the driver.
    while (scene.device->run() && !scene.context->shallExit()) driverRunProgramFrame(scene);
    return 0;
}
