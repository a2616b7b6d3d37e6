// A sensor fusion service: what computes attitude, heading and position for
// the internal-sensors sensor, on the device itself or in the sensor box. The
// sensor owns one and forwards its own data, warnings, details and
// calibration to it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <irrlicht/vector3d.h>

#include "sensors/ISensorData.h"
#include "sensors/manager/ISensor.h"

// The serial line of an autopilot wired to the sensor box.
struct AutopilotBoxSettings {
    uint32_t baudRate = 9600;
    // Non-zero: the box passes the autopilot sentences straight on.
    uint8_t direct = 0;
};

// What doGenericOp is given: nothing, the autopilot line settings, or a text
// of sentences to pass on.
using GenericOpArgument = std::variant<std::monostate, AutopilotBoxSettings, std::string>;

class ISensorFusion {
public:
    // A fixed underlying type: an event number no handler knows is refused, not undefined behaviour.
    enum CALIBRATION_EVENT : int {
        // Measure the gyro bias while the device lies still.
        GYRO_RATE_CALIBRATION = 0,
        // Set the installation angles from the given values (pitch, yaw, roll in degrees).
        SET_INSTALLATION_ANGLES = 1,
        REVERT_INSTALLATION_ANGLES = 2,
        STORE_INSTALLATION_CALIBRATION = 3,
    };

    // The speed (knots) to assume while no usable satellite speed exists.
    virtual void setFallbackSpeed(double knots) = 0;
    // The current record of the type, owned by the service; null when the type is not delivered now.
    virtual ISensorData* getData(ISensorData::Type type) = 0;
    virtual bool isDataTypeSupported(ISensorData::Type type) = 0;
    virtual std::vector<ISensorData::Type> getSupportedDataTypes() = 0;
    virtual ISensor::WarningLevel getWarning(ISensorData::Type type) = 0;
    virtual std::string getSensorDetails() = 0;
    virtual int getCalibrationVersion() = 0;
    // Pitch, yaw and roll of the installation in degrees (x, y, z).
    virtual irr::core::vector3d<double> getInstallationCalibration() = 0;
    virtual void OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) = 0;
    // Once per frame on the main thread. A message for the pilot comes out as
    // its text, display time (ms) and whether it is a warning.
    virtual bool Update(std::string& message, int& displayTimeMs, bool& warning) = 0;
    virtual bool manualGyroCalibrationDone() = 0;
    // Requests particular to one service; -1 when it does not know the operation.
    virtual int doGenericOp(unsigned int /*operation*/, const GenericOpArgument& /*argument*/) { return -1; }
    virtual ~ISensorFusion() = default;
};
