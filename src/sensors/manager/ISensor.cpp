#include "sensors/manager/ISensor.h"

ISensor::WarningLevel ISensor::warningLevelFromString(const std::string& text) {
    if (text == "GOOD") return GOOD;
    if (text == "MAYBE_WRONG") return MAYBE_WRONG;
    return WRONG;
}
