// The fusion service interface's one default: a service that does not know a
// generic operation answers -1 for every operation number.
#include <gtest/gtest.h>

#include "fusion/ISensorFusion.h"
#include "fusion/ThreadInfo.h"

namespace {
class BareFusion : public ISensorFusion {
public:
    void setFallbackSpeed(double) override {}
    ISensorData* getData(ISensorData::Type) override { return nullptr; }
    bool isDataTypeSupported(ISensorData::Type) override { return false; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    ISensor::WarningLevel getWarning(ISensorData::Type) override { return ISensor::WRONG; }
    std::string getSensorDetails() override { return {}; }
    int getCalibrationVersion() override { return 0; }
    irr::core::vector3d<double> getInstallationCalibration() override { return {}; }
    void OnCalibrationEvent(CALIBRATION_EVENT, double*, unsigned int) override {}
    bool Update(std::string&, int&, bool&) override { return false; }
    bool manualGyroCalibrationDone() override { return false; }
};
} // namespace

TEST(ISensorFusion, UnknownGenericOperationsAnswerMinusOne) {
    BareFusion fusion;
    for (unsigned op : {0u, 1u, 2u, 3u, 1000u, 0xffffffffu}) {
        EXPECT_EQ(fusion.doGenericOp(op, GenericOpArgument{}), -1) << op;
        EXPECT_EQ(fusion.doGenericOp(op, std::string("$PGRMH")), -1) << op;
    }
    EXPECT_EQ(ISensorFusion::GYRO_RATE_CALIBRATION, 0);
    EXPECT_EQ(ISensorFusion::STORE_INSTALLATION_CALIBRATION, 3);
    int handle = 0;
    EXPECT_EQ(ThreadInfo(&handle).getHandle(), &handle);
}
