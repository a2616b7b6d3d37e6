#include "panels/instruments/InstrumentReadings.h"

#include "core/ConfigReader.h"
#include "navigation/ProcedureManager.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <cmath>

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

double displayAltitude(SensorManager* sensors) {
    if (!sensors) return 0.0;
    return sensors->getIndicatedAltitude().value_or(-1.0);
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

IProcedure* flownProcedure(ProcedureManager* plan) {
    IProcedure* procedure = plan ? plan->getCurrentProcedure() : nullptr;
    return procedure && procedure != plan->getNullProcedure() ? procedure : nullptr;
}

std::wstring oneDecimal(double value) { return convertUtf8ToWString(roundToString<char>(value, 1)); }

std::wstring turnRateText(double rate) { return oneDecimal(rate) + L" \u00b0/s"; }

bool readFlagOption(IniFile* config, const std::string& section, const std::string& key) {
    return mainConfigReader(*config).readFlag(section, key, false);
}

irr::video::SColor readColorOption(IniFile* config, const std::string& section, const std::string& key,
                                   bool withAlpha) {
    const CheckedIniReader reader = mainConfigReader(*config);
    auto channel = [&](const char* suffix) { return static_cast<irr::u32>(reader.readInt(section, key + suffix, 0, 255, 0)); };
    return irr::video::SColor(withAlpha ? channel(".A") : 255u, channel(".R"), channel(".G"), channel(".B"));
}

}  // namespace instruments
