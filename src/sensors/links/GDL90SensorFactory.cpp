#include "sensors/links/GDL90SensorFactory.h"

#include <utility>

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"

namespace {

constexpr int kDefaultPort = 4000;

// Serial lines run from 50 baud to a few megabaud.
constexpr int kMinBaudRate = 50;
constexpr int kMaxBaudRate = 4000000;
constexpr int kDefaultBaudRate = 230400;

GDL90Sensor::Flavor flavorFromText(const std::string& text) {
    if (text == "Talos") return GDL90Sensor::TALOS;
    if (text == "Levil") return GDL90Sensor::LEVIL;
    if (text == "uAvionix") return GDL90Sensor::UAVIONIX;
    if (text == "PilotAware") return GDL90Sensor::PILOTAWARE;
    return GDL90Sensor::GENERIC;
}

} // namespace

GDL90SensorFactory::GDL90SensorFactory(Context* context)
    : GDL90SensorFactory(context, nullptr, GDL90Sensor::Environment::standalone()) {}

GDL90SensorFactory::GDL90SensorFactory(Context* context, SensorManager* sensorManager,
                                       GDL90Sensor::Environment environment)
    : context(context), sensorManager(sensorManager), environment(std::move(environment)) {
    for (ISensorData::Type type : gdl90SupportedTypes) supportedTypes[type] = true;
}

void GDL90SensorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    if (!config) return;
    flavor = flavorFromText(config->get(section, "flavor"));
    const CheckedIniReader reader(*config, "data/config.ini", [this](const std::string& line) {
        if (environment.log) environment.log(line);
    });
    // A damaged flag must not take the receiver off the network it was set up for.
    if (reader.readFlag(section, "useSerial", false)) {
        useSerial = true;
        deviceNode = config->get(section, "deviceNode");
        baudRate = reader.readInt(section, "baudRate", kMinBaudRate, kMaxBaudRate, kDefaultBaudRate);
    } else {
        useSerial = false;
        // Port 0 or a number cut to 16 bits would listen where no receiver sends.
        port = static_cast<uint16_t>(reader.readInt(section, "port", 1, 65535, kDefaultPort));
    }
}

bool GDL90SensorFactory::setup(IniFile* config, std::string section) {
    ISensorManagerHost* host = sensorManager ? sensorManager->getHost() : nullptr;
    return config && host && host->editSettings(config, section, gdl90SetupGUI);
}

GDL90Sensor::Source GDL90SensorFactory::getSource() const {
    GDL90Sensor::Source source;
    source.port = port;
    source.deviceNode = deviceNode;
    source.baudRate = baudRate;
    source.useSerial = useSerial;
    return source;
}

ISensor* GDL90SensorFactory::Create() {
    return new GDL90Sensor(context, getSource(), this, sensorManager, flavor, environment);
}

std::vector<ISensorData::Type> GDL90SensorFactory::getSupportedDataTypes() {
    return gdl90SupportedTypes;
}

bool GDL90SensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && supportedTypes[type];
}
