#include "sensors/links/UDPSensorFactory.h"

#include <climits>
#include <utility>

#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/UDPSensor.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"

UDPSensorFactory::UDPSensorFactory(SensorManager* sensorManager, LinkEnvironment environment)
    : sensorManager(sensorManager), env(std::move(environment)) {
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) supportedTypes.push_back(static_cast<ISensorData::Type>(t));
}

void UDPSensorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    if (!config) return;
    const CheckedIniReader reader(*config, "data/config.ini", [this](const std::string& line) {
        if (env.log) env.log(line);
    });
    ipv6 = reader.readFlag(section, "ipv6", false);
    bindPort = reader.readInt(section, "bindPort", 0, 65535, 0);
    bufferSize = reader.readInt(section, "bufferSize", 0, INT_MAX, 0);
    timeOut = reader.readInt(section, "timeOut", 0, INT_MAX, 0);
}

bool UDPSensorFactory::setup(IniFile* config, std::string section) {
    ISensorManagerHost* host = sensorManager ? sensorManager->getHost() : nullptr;
    SettingsFormLoop loop;
    loop.helpPage = kHelpPage;
    // The receiver's own form reads no sensors meanwhile.
    loop.pollSensors = false;
    return config && host && host->editSettingsForm(config, section, udpSensorSetupGUI, loop);
}

ISensor* UDPSensorFactory::Create() {
    return new UDPSensor(env, sensorManager, ipv6, bindPort, bufferSize, supportedTypes, timeOut);
}

std::string UDPSensorFactory::getName() { return sensor_factory_names::kUDP; }

bool UDPSensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT;
}
