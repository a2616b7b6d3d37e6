#include "sensors/devices/LevilSensorFactory.h"

#include "sensors/devices/LevilSensor.h"

const char* const LevilSensorFactory::name = "3rd party LevilSensor (RS232)";

LevilSensorFactory::LevilSensorFactory(SensorManager* sensorManager)
    : ASerialReceiverFactory(sensorManager, L"/dev/ttyACM0", LevilSensor::supportedTypes()) {}

ISensor* LevilSensorFactory::Create() {
    return new LevilSensor(settings.device, settings.bufferSize, settings.timeoutMs, settings.baudRate);
}
