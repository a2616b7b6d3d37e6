// An engine indication of a pulse-rate input: engine speed or fuel flow.
#pragma once

#include <cstdint>

#include "sensors/IEngineSensorIndication.h"

class CounterSensorIndication : public IEngineSensorIndication {
public:
    explicit CounterSensorIndication(uint8_t channel);

    void loadFromIni(IniFile* ini, const std::string& section) override;
    const std::wstring& getIniEditorDefinition() const override;
    // The decoded rate / ticks per revolution x 6; NaN for 0 ticks per
    // revolution, which would divide by zero.
    double getValue(const Engine_Data* data) const override;
    const std::string& getIniName() const override { return iniName; }

    double getTicksPerRevolution() const { return ticksPerRevolution; }

private:
    uint8_t channel;
    double ticksPerRevolution = 1.0;
    std::string iniName;
};
