#include "sensors/devices/ASerialReceiverFactory.h"

#include <algorithm>
#include <utility>

#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

ASerialReceiverFactory::ASerialReceiverFactory(SensorManager* sensorManager, const std::wstring& formDevice,
                                               std::vector<ISensorData::Type> types)
    : sensorManager(sensorManager),
      descriptor(L"device,Device: ," + formDevice +
                 L",STRING;"
                 L"bufferSize,BufferSize: ,256,INT;"
                 L"timeoutMs,Timeout (milliseconds): ,1100,INT;"
                 L"baudRate,BaudRate: ,4800,INT;"),
      types(std::move(types)) {}

void ASerialReceiverFactory::loadSetupFromIni(IniFile* config, std::string section) {
    if (!config) return;
    settings.device = config->get(section, "device");
    settings.bufferSize = convertStringTo<int>(config->get(section, "bufferSize"));
    settings.timeoutMs = convertStringTo<int>(config->get(section, "timeoutMs"));
    settings.baudRate = convertStringTo<int>(config->get(section, "baudRate"));
}

bool ASerialReceiverFactory::setup(IniFile* config, std::string section) {
    ISensorManagerHost* host = sensorManager ? sensorManager->getHost() : nullptr;
    return config && host && host->editSettings(config, section, descriptor);
}

bool ASerialReceiverFactory::isDataTypeSupported(ISensorData::Type type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}
