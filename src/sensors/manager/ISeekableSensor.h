// A sensor that replays a recording and can jump within it.
#pragma once

#include "sensors/manager/ISensor.h"

class ISeekableSensor : public ISensor {
public:
    ~ISeekableSensor() override {}
    // Fraction of the recording already played, 0 to 1.
    virtual float getPlayPosition() = 0;
    virtual void setPlayPosition(float fraction) = 0;
};
