#include "sensors/links/UDPForwarderFactory.h"

#include <utility>

#include "sensors/links/UDPForwarder.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"

const wchar_t* const UDPForwarderFactory::setupGUI =
    L"Ipv6,Use Ipv6,0,BOOLEAN;"
    L"Broadcast,Use broadcast address,1,BOOLEAN;"
    L"TargetAddress,Target address (if no broadcast): ,255.255.255.255,STRING;"
    L"TargetPort,Target port: ,1991,INT;";

UDPForwarderFactory::UDPForwarderFactory(SensorManager* sensorManager, LinkEnvironment environment)
    : sensorManager(sensorManager), env(std::move(environment)) {}

void UDPForwarderFactory::recalculateTypeMapping() {
    typeMapping.clear();
    if (!sensorManager || sensorManager->getSensorInterfaceCount() == 0) return;
    ISensor* placeholder = sensorManager->getSensorInterface(0);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        ISensor* sensor = sensorManager->getDefaultSensor(type);
        if (sensor && sensor != placeholder) typeMapping[type] = sensor;
    }
}

bool UDPForwarderFactory::loadSetupFromIni(IniFile* config, std::string section) {
    recalculateTypeMapping();
    if (!config) return true;
    const CheckedIniReader reader(*config, "data/config.ini", [this](const std::string& line) {
        if (env.log) env.log(line);
    });
    ipv6 = reader.readFlag(section, "Ipv6", false);
    broadcast = reader.readFlag(section, "Broadcast", false);
    targetAddress = config->get(section, "TargetAddress");
    targetPort = reader.readInt(section, "TargetPort", 0, 65535, 0);
    return true;
}

bool UDPForwarderFactory::saveSetupToIni(IniFile* config, std::string section) {
    if (!config) return true;
    config->set(section, "Ipv6", ipv6 ? "1" : "0");
    config->set(section, "Broadcast", broadcast ? "1" : "0");
    config->set(section, "TargetAddress", targetAddress);
    config->set(section, "TargetPort", std::to_string(targetPort));
    return true;
}

bool UDPForwarderFactory::setup() {
    ISensorManagerHost* host = sensorManager ? sensorManager->getHost() : nullptr;
    if (!host) return false;
    recalculateTypeMapping();
    IniFile form; // in memory: the form opens with the defaults
    SettingsFormLoop loop;
    loop.helpPage = kHelpPage;
    loop.pollSensors = true;
    loop.drawAfterGUI = true;
    const bool accepted = host->editSettingsForm(&form, "", setupGUI, loop);
    if (accepted) loadSetupFromIni(&form, "");
    return accepted;
}

ISensorForwarder* UDPForwarderFactory::Create() {
    return new UDPForwarder(env, ipv6, broadcast, targetAddress, targetPort, typeMapping);
}
