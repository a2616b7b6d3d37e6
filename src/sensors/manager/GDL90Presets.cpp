#include "sensors/manager/GDL90Presets.h"

#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "util/IniFile.h"

using namespace sensor_factory_names;

GDL90Config::GDL90Config(SensorManager* sensors) : ASensorPreset(sensors, "media/gdl90Icon.png") {}

GDL90Config::GDL90Config(SensorManager* sensors, const char* vendorIcon) : GDL90Config(sensors) {
    setIconFile(vendorIcon);
}

std::wstring GDL90Config::getName() { return L"Generic GDL90 Device"; }

std::wstring GDL90Config::getDescription() {
    return L"A GDL90 device can provide (depending on your device) position, attitude, heading, weather and "
           L"traffic data. GDL90 is a common protocol which is supported by many devices. For calibration "
           L"procedures please contact the manufacturer of your device. In case de-facto standard compliant GDL90 "
           L"messages are used it is possible to use a GDL90 device together with Quarven. Port 4000 is used by "
           L"default. For other ports please use the Advanced/Custom Sensor Setup.";
}

bool GDL90Config::OnConfigChosen(IniFile* config) {
    const int index = requireFactory(kGDL90);
    if (index < 0) return false;
    deleteAllSensorConfigs(config);
    writeOnlySensor(config, kGDL90, std::to_string(index));
    writeUdpReceiver(config, S1);
    return true;
}

void GDL90Config::writeUdpReceiver(IniFile* config, const std::string& section) {
    config->set(section, "port", "4000");
    config->set(section, "flavor", "Generic");
    // The presets listen on UDP; written out, the set-up says so whatever the section held before.
    config->set(section, "useSerial", "0");
}

TalosConfig::TalosConfig(SensorManager* sensors) : GDL90Config(sensors, "media/talosIcon.png") {}

std::wstring TalosConfig::getName() { return L"Talos Zedozudi Device"; }

std::wstring TalosConfig::getDescription() {
    static const std::wstring description =
        L"Talos Zedozudi Devices Features:\n\n-ADAHRS (Air Data Attitude and Heading Reference System)\n-GNSS\n"
        L"-ADS-B dual frequency receiver (Traffic and Weather)\n-AoA (Sensorless Angle of Attack with visual "
        L"indication and aural warning)\n-Tethered USB connection to the tablet/smartphone for safer connection "
        L"and charging\n-Internal backup battery (PRO models)\n-Fully integrated in \"Quarven\".\n";
    return description;
}

bool GDL90Config::chooseVendorDevice(IniFile* config, const char* port, const char* flavor) {
    // The vendor's keys go over the generic set-up; the default sources do not depend on them.
    if (!GDL90Config::OnConfigChosen(config)) return false;
    if (port) config->set(S1, "port", port);
    config->set(S1, "flavor", flavor);
    return true;
}

bool TalosConfig::OnConfigChosen(IniFile* config) { return chooseVendorDevice(config, nullptr, "Talos"); }

LevilConfig::LevilConfig(SensorManager* sensors) : GDL90Config(sensors, "media/levilIcon.png") {}

std::wstring LevilConfig::getName() { return L"Levil Aviation Device"; }

std::wstring LevilConfig::getDescription() {
    return L"Levil devices turn Quarven into the ultimate Glass Cockpit by providing real-time sensor data from the "
           L"pitot-static system, AHRS, WAAS GPS and optional ADS-B traffic information. All flight parameters are "
           L"stored inside the Levil devices for further review.";
}

bool LevilConfig::OnConfigChosen(IniFile* config) { return chooseVendorDevice(config, "43211", "Levil"); }

PilotAwareConfig::PilotAwareConfig(SensorManager* sensors) : GDL90Config(sensors, "media/pilotAwareIcon.png") {}

std::wstring PilotAwareConfig::getName() { return L"PilotAware"; }

std::wstring PilotAwareConfig::getDescription() {
    return L"Rosetta is an inexpensive portable, electronic traffic awareness system developed by PilotAware that "
           L"is used to help you \"See\" other aircraft and for you to \"Be Seen\" by PilotAware users and OGN-R "
           L"stations for the purpose of tracking and Search and Rescue. This can be GA aircraft, Permit aircraft, "
           L"Microlights, Hangliders and Paragliders. PilotAware is also available as a permanent installation.";
}

bool PilotAwareConfig::OnConfigChosen(IniFile* config) { return chooseVendorDevice(config, nullptr, "PilotAware"); }

GLD90WeatherTraffic::GLD90WeatherTraffic(SensorManager* sensors)
    : AInternalSensorPreset(sensors, "media/combinationIcon.png") {}

std::wstring GLD90WeatherTraffic::getName() { return L"Tablet/Phone + GDL90 Traffic/Weather"; }

std::wstring GLD90WeatherTraffic::getDescription() {
    return L"Many GLD90 device don't provide position or attitude information. Therefore it is useful to combine "
           L"either the whole internal sensor fusion or the internal GPS/GNSS receiver only with the output of a "
           L"GDL90 device for weather/traffic. If you choose this you get weather and traffic information from the "
           L"GDL90 device (port 4000) while you get position and optional AHRS via your tablet/phone sensors.";
}

bool GLD90WeatherTraffic::OnConfigChosen(IniFile* config) {
    const int fusion = factoryNumber(kFusion);
    const int gdl90 = factoryNumber(kGDL90);
    if (fusion < 0 || gdl90 < 0) {
        logFatal("Fatal error: SensorFactories not found.");
        return false;
    }
    const int answer = askTwoWays(L"Please select your prefered Tablet/Phone sensor usage:",
                                  L"Tablet/Phone Sensors with AHRS", L"GPS/GNNS only");
    if (answer < 0) return false;
    if (answer == 0 && !handleSensors(host, gyroAvail, accAvail, magAvail, gpsAvail)) return false;

    writeFusionSensor(config, fusion, answer == 0 ? "INTERNAL_AHRS" : "INTERNAL_GNSS_ONLY");
    config->set("", "SensorCount", "3");
    config->set(S2, "FactoryName", kGDL90);
    config->set(S2, "FactoryIndex", std::to_string(gdl90));
    GDL90Config::writeUdpReceiver(config, S2);
    // Sensor 1 became the default of every type above; traffic and the
    // weather uplink come from the receiver.
    config->set("", "D15", "2");
    config->set("", "D18", "2");
    return true;
}
