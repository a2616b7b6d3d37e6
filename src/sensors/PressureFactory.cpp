#include "sensors/PressureFactory.h"

#include "sensors/Pressure_Data.h"

ISensorData* PressureFactory::Create() {
    return new Pressure_Data(0.0, inside, 0);
}
