// The cockpit page of the home's "data/config.ini" (full start-up) fed by the
// serial receivers: the NMEA GPS receiver and the Levil AHRS, whose
// factories the product does not register, are registered after its kinds
// and set up on the two serial devices given, and the page runs frame after
// frame as the program runs it.
//
//   quarven-test-driver --full --home DIR SerialCockpit GPS-DEVICE LEVIL-DEVICE
//
// Says "registered <index> <index>" (the two factories' registry places),
// "sensor <name>" for each sensor built, then twice a second what the page's
// gauges show: "probe pitch <p> roll <r> heading <h> lat <lat> lon <lon>
// altitude <m> live <name>=<0|1>;..." with the attitude as the attitude
// indicator reads it, the heading the compass card shows, the own position
// the map follows, the altitude of the altimeter, and whether each gauge
// takes its values as live (0: it draws its no-data marking).
#include "DriverScenes.h"

#include "core/Context.h"
#include "panels/PanelManager.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Compass.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/devices/ComGPSReceiverFactory.h"
#include "sensors/devices/LevilSensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <string>

namespace {

// The two receivers as sensors 1 and 2, each the source of what it gives.
void setUpReceivers(IniFile& config, int first, const std::string& gps, const std::string& levil) {
    config.set("", "SensorCount", "3");
    const struct {
        const char* section;
        int index;
        const char* name;
        const std::string& device;
    } sensors[] = {{"S1", first, ComGPSReceiverFactory::name, gps}, {"S2", first + 1, LevilSensorFactory::name, levil}};
    for (const auto& s : sensors) {
        config.removeSection(s.section);
        config.set(s.section, "FactoryIndex", std::to_string(s.index));
        config.set(s.section, "FactoryName", s.name);
        config.set(s.section, "device", s.device);
        config.set(s.section, "bufferSize", "256");
        config.set(s.section, "timeoutMs", "1100");
        config.set(s.section, "baudRate", "4800");
    }
    // The GPS for position, altitude, speed and climb; the AHRS for attitude,
    // heading, acceleration and turn rate; nothing else.
    const char* sources[ISensorData::TYPE_COUNT] = {"1", "2", "2", "2", "1", "1", "1", "1", "2"};
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        config.set("", "D" + std::to_string(t), sources[t] ? sources[t] : "0");
}

std::string probe(Context* context, const std::vector<IPanel*>& page) {
    SensorManager* sensors = context->sensorManager;
    double pitch = 0.0, roll = 0.0;
    AttitudeIndicator::readAttitude(sensors, pitch, roll);
    double heading = 0.0;
    std::string live;
    for (IPanel* panel : page) {
        if (auto* compass = dynamic_cast<Compass*>(panel)) heading = compass->getDisplayedHeading();
        if (auto* gauge = dynamic_cast<GaugePanel*>(panel))
            live += panel->getName() + "=" + (gauge->getLiveSources().isLive() ? "1;" : "0;");
    }
    const auto* position = dynamic_cast<Position_Data*>(
        sensors->getDefaultSensor(ISensorData::POSITION)->getData(ISensorData::POSITION));
    const auto* altitude = dynamic_cast<Altitude_Data*>(
        sensors->getDefaultSensor(ISensorData::ALTITUDE)->getData(ISensorData::ALTITUDE));
    char text[256];
    std::snprintf(text, sizeof text, "probe pitch %.1f roll %.1f heading %.1f lat %.5f lon %.5f altitude %.1f live ",
                  pitch, roll, heading, position ? position->latitude : -999.0, position ? position->longitude : -999.0,
                  altitude ? altitude->value : -999.0);
    return text + live;
}

} // namespace

QUARVEN_DRIVER_SCENE(SerialCockpit) {
    Context* context = scene.context;
    PanelManager* panels = context->panelManager;
    if (scene.args.size() != 2 || !context->sensorManager) return 2;
    if (!panels || !panels->isLayoutLoaded()) {
        driverSay("no layout");
        return 1;
    }
    SensorManager* sensors = context->sensorManager;
    const int first = static_cast<int>(sensors->getSensorFactories().size());
    sensors->addSensorFactory(new ComGPSReceiverFactory(sensors));
    sensors->addSensorFactory(new LevilSensorFactory(sensors));
    driverSay("registered %d %d", first, first + 1);

    const std::string path = context->getPath("data/config.ini");
    IniFile config(path);
    setUpReceivers(config, first, scene.args[0], scene.args[1]);
    config.save(path);
    sensors->unload();
    sensors->loadSensorSettingsFromIni(&config, false);
    for (int i = 1; i < sensors->getSensorInterfaceCount(); ++i)
        driverSay("sensor %s", sensors->getSensorInterface(i)->getName().c_str());

    std::vector<IPanel*> page;
    for (IPanel* panel : panels->getPanels())
        if (panels->getPanelPage(panel) == panels->getCurrentPage()) page.push_back(panel);

    uint64_t nextProbe = getMilliSecs();
    while (scene.device->run() && !context->shallExit()) {
        driverRunProgramFrame(scene);
        if (getMilliSecs() >= nextProbe) {
            driverSay("%s", probe(context, page).c_str());
            nextProbe += 500;
        }
    }
    return 0;
}
