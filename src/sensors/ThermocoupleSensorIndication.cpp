#include "sensors/ThermocoupleSensorIndication.h"

#include <limits>

#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"

ThermocoupleSensorIndication::ThermocoupleSensorIndication(uint8_t channel)
    : channel(channel), iniName("ThcSensor" + std::to_string(channel)) {}

double ThermocoupleSensorIndication::getValue(const Engine_Data* data) const {
    int16_t tenths = 0;
    if (!data || !getThermocoupleExternalTemp(tenths, data->data.get(), data->size, channel))
        return std::numeric_limits<double>::quiet_NaN();
    return tenths / 10.0;
}
