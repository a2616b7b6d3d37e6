#include "sensors/manager/PlaceholderSensorFactory.h"

#include <algorithm>

bool PlaceholderSensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return std::find(supported.begin(), supported.end(), type) != supported.end();
}

std::vector<ISensorData::Type> allSensorDataTypes() {
    std::vector<ISensorData::Type> types;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) types.push_back(static_cast<ISensorData::Type>(t));
    return types;
}

std::vector<ISensorData::Type> sensorDataTypes(std::initializer_list<int> types) {
    std::vector<ISensorData::Type> result;
    for (int t : types) result.push_back(static_cast<ISensorData::Type>(t));
    return result;
}
