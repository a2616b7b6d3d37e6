#include <gtest/gtest.h>

#include "sensors/links/ASensorWithAutopilot.h"

namespace {

// A sensor whose own set-up reader counts its calls.
class CountingSensor : public ASensorWithAutopilot {
public:
    CountingSensor() : ASensorWithAutopilot(nullptr, "\r\n", -1.0) {}
    std::string getName() override { return "counting"; }
    bool Update() override {
        updateAutopilotPackages();
        return false;
    }
    bool lastTimeUpdated(ISensorData::Type) override { return false; }
    ISensorData* getData(ISensorData::Type) override { return nullptr; }
    bool isDataTypeSupported(ISensorData::Type) override { return false; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    WarningLevel getWarning(ISensorData::Type) override { return WRONG; }
    void readAutopilotConfig() override { ++configReads; }
    int configReads = 0;
};

} // namespace

TEST(ASensorWithAutopilot, TheDerivedSensorsSetUpReaderRunsOnce) {
    CountingSensor sensor;
    EXPECT_EQ(sensor.configReads, 0) << "not from the base constructor, where the override cannot run";
    sensor.Update();
    EXPECT_EQ(sensor.configReads, 1);
    sensor.Update();
    sensor.Update();
    EXPECT_EQ(sensor.configReads, 1);
}
