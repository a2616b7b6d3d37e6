// An engine indication of an analog input (resistance, voltage or current),
// turned into the display value through a calibration table of up to ten rows.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sensors/EngineDecoders.h"
#include "sensors/IEngineSensorIndication.h"

class AnalogSensorIndication : public IEngineSensorIndication {
public:
    struct CalibrationValue {
        double quantity = 0.0;     // decoded input, in the unit of the analog type
        double outputValue = 0.0;  // display value
        bool operator<(const CalibrationValue& other) const { return quantity < other.quantity; }
    };
    static constexpr size_t kMaxCalibrationRows = 10;

    explicit AnalogSensorIndication(uint8_t channel);

    void loadFromIni(IniFile* ini, const std::string& section) override;
    const std::wstring& getIniEditorDefinition() const override;
    double getValue(const Engine_Data* data) const override;
    const std::string& getIniName() const override { return iniName; }

    AnalogType getAnalogType() const { return analogType; }
    const std::vector<CalibrationValue>& getCalibration() const { return calibration; }
    // The display value of a decoded quantity: through the origin for one row,
    // interpolated on the segment that holds it for more (no extrapolation:
    // outside the table the weighted mean of the end segment).
    double calibrate(double quantity) const;

private:
    uint8_t channel;
    AnalogType analogType = VOLTAGE;
    std::vector<CalibrationValue> calibration;  // sorted by quantity
    std::string iniName;
};

extern const std::map<std::string, AnalogType> string2type;
