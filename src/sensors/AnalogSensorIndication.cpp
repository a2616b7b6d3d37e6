#include "sensors/AnalogSensorIndication.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sensors/Engine_Data.h"
#include "util/DebugOutput.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

const std::map<std::string, AnalogType> string2type = {
    {"resistance", RESISTANCE},
    {"voltage", VOLTAGE},
    {"voltage (fine)", VOLTAGE_FINE},
    {"current", CURRENT},
};

AnalogSensorIndication::AnalogSensorIndication(uint8_t channel)
    : channel(channel), iniName("AnalogSensor" + std::to_string(channel)) {}

void AnalogSensorIndication::loadFromIni(IniFile* ini, const std::string& section) {
    IEngineSensorIndication::loadFromIni(ini, section);
    const auto known = string2type.find(ini->get(section, "type"));
    analogType = known == string2type.end() ? VOLTAGE : known->second;
    calibration.clear();
    calibration.reserve(kMaxCalibrationRows);
    for (size_t i = 0; i < kMaxCalibrationRows; ++i) {
        const std::string row = "C" + std::to_string(i);
        const std::string& quantity = ini->get(section, row + ".quantity");
        const std::string& output = ini->get(section, row + ".outputValue");
        if (quantity.empty() || output.empty() || !isADouble(quantity) || !isADouble(output)) continue;
        calibration.push_back({convertStringTo<double>(quantity), convertStringTo<double>(output)});
    }
    std::sort(calibration.begin(), calibration.end());
}

const std::wstring& AnalogSensorIndication::getIniEditorDefinition() const {
    static const std::wstring guiCode = [] {
        std::wstring code = commonIniEditorDefinition();
        code += L"type,Quantity,resistance\\;voltage\\;voltage (fine)\\;current,ONE_OF;";
        for (size_t i = 0; i < kMaxCalibrationRows; ++i) {
            const std::wstring row = L"C" + std::to_wstring(i), label = std::to_wstring(i + 1);
            code += row + L".quantity,Input Value " + label + L":,,DOUBLE;";
            code += row + L".outputValue,Output Value " + label + L":,,DOUBLE;";
        }
        return code;
    }();
    return guiCode;
}

double AnalogSensorIndication::calibrate(double q) const {
    const size_t n = calibration.size();
    if (n == 0) return q;
    if (n == 1) {
        const CalibrationValue& row = calibration[0];
        return std::fabs(row.quantity) < 0.0001 ? q : q * row.outputValue / row.quantity;
    }
    size_t i = 0;
    while (i < n - 2 && q > calibration[i + 1].quantity) ++i;
    const double d = std::fabs(q - calibration[i].quantity);
    const double e = std::fabs(q - calibration[i + 1].quantity);
    if (d + e < 0.0001) return calibration[i].outputValue;
    return (d * calibration[i + 1].outputValue + e * calibration[i].outputValue) / (d + e);
}

double AnalogSensorIndication::getValue(const Engine_Data* data) const {
    double q = 0.0;
    if (!data || !getAnalogValue(q, data->data.get(), data->size, channel, analogType))
        return std::numeric_limits<double>::quiet_NaN();
    // Once per indication and frame: far too often for the standard output.
    debugPrint("A%u: %g\n", unsigned(channel), q);
    return calibrate(q);
}
