// Makes Levil AHRS sensors on a serial line. The product registers it
// nowhere yet; its registry place comes after the eight the product fills, so
// that every stored "FactoryIndex" keeps its meaning. Its form proposes
// "/dev/ttyACM0" for a section without a device, while a factory that read
// no section holds "/dev/ttyUSB0".
#pragma once

#include "sensors/devices/ASerialReceiverFactory.h"

class LevilSensorFactory : public ASerialReceiverFactory {
public:
    static const char* const name;

    // Without a manager there is no settings form.
    explicit LevilSensorFactory(SensorManager* sensorManager = nullptr);

    ISensor* Create() override;
    std::string getName() override { return name; }
};
