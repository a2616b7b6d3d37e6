#include "panels/instruments/InstrumentReadings.h"

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <cmath>
#include <cstdlib>

namespace instruments {

namespace {
ISensorData* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor ? sensor->getData(type) : nullptr;
}
}  // namespace

double turnRate(SensorManager* sensors) {
    auto* record = dynamic_cast<AOneValueData*>(defaultRecord(sensors, ISensorData::TURN_RATE));
    return record ? record->value : 0.0;
}

bool lateralShare(SensorManager* sensors, double& q) {
    q = 0.0;
    auto* a = dynamic_cast<Acceleration_Data*>(defaultRecord(sensors, ISensorData::ACCELERATION));
    if (!a) return false;
    const double length = std::sqrt(a->x * a->x + a->y * a->y + a->z * a->z);
    q = length > 0.0 ? a->x / length : a->x;
    return true;
}

bool verticalAcceleration(SensorManager* sensors, double& y) {
    y = 0.0;
    auto* a = dynamic_cast<Acceleration_Data*>(defaultRecord(sensors, ISensorData::ACCELERATION));
    if (!a) return false;
    y = a->y;
    return true;
}

std::wstring oneDecimal(double value) { return convertUtf8ToWString(roundToString<char>(value, 1)); }

std::wstring turnRateText(double rate) { return oneDecimal(rate) + L" \u00b0/s"; }

long readOption(IniFile* config, const std::string& section, const std::string& key) {
    return std::strtol(config->get(section, key).c_str(), nullptr, 10);
}

irr::video::SColor readColorOption(IniFile* config, const std::string& section, const std::string& key,
                                   bool withAlpha) {
    auto channel = [&](const char* suffix) {
        return static_cast<irr::u32>(readOption(config, section, key + suffix)) & 0xFFu;
    };
    return irr::video::SColor(withAlpha ? channel(".A") : 255u, channel(".R"), channel(".G"), channel(".B"));
}

}  // namespace instruments
