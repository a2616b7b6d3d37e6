#include "sensors/CounterSensorIndication.h"

#include <limits>

#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

CounterSensorIndication::CounterSensorIndication(uint8_t channel)
    : channel(channel), iniName("CounterSensor" + std::to_string(channel)) {}

void CounterSensorIndication::loadFromIni(IniFile* ini, const std::string& section) {
    IEngineSensorIndication::loadFromIni(ini, section);
    ticksPerRevolution = convertStringTo<double>(ini->get(section, "ticksPerRevolution", "1"));
}

const std::wstring& CounterSensorIndication::getIniEditorDefinition() const {
    static const std::wstring guiCode =
        commonIniEditorDefinition() + L"ticksPerRevolution,Ticks per Revolution:,1,DOUBLE;";
    return guiCode;
}

double CounterSensorIndication::getValue(const Engine_Data* data) const {
    uint32_t rate = 0;
    if (ticksPerRevolution == 0.0 || !data || !getCounterRate(rate, data->data.get(), data->size, channel))
        return std::numeric_limits<double>::quiet_NaN();
    return rate / ticksPerRevolution * 6.0;
}
