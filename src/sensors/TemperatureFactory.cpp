#include "sensors/TemperatureFactory.h"

#include "sensors/Temperature_Data.h"

ISensorData* TemperatureFactory::Create() {
    return new Temperature_Data(0.0, inside, 0);
}
