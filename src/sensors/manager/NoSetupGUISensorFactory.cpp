#include "sensors/manager/NoSetupGUISensorFactory.h"

NoSetupGUISensorFactory::NoSetupGUISensorFactory(std::vector<ISensorData::Type> supportedTypes, std::string factoryName)
    : supported(std::move(supportedTypes)), name(std::move(factoryName)) {
    for (ISensorData::Type type : supported) {
        const int index = static_cast<int>(type);
        if (index >= 0 && index < ISensorData::TYPE_COUNT) supportTable[index] = true;
    }
}

bool NoSetupGUISensorFactory::isDataTypeSupported(ISensorData::Type type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < ISensorData::TYPE_COUNT && supportTable[index];
}
