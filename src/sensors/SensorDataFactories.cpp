#include "sensors/SensorDataFactories.h"

#include "sensors/Acceleration_Data.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/AngleOfAttack_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Engine_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/LocGsFactory.h"
#include "sensors/Position_Data.h"
#include "sensors/PressureFactory.h"
#include "sensors/Raw_Data.h"
#include "sensors/SensorDataFactory.h"
#include "sensors/TemperatureFactory.h"
#include "sensors/Traffic_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/Wideband_Data.h"

std::vector<std::unique_ptr<ISensorDataFactory>> createSensorDataFactories() {
    std::vector<std::unique_ptr<ISensorDataFactory>> f;
    f.emplace_back(new SensorDataFactory<GPS_Data>("GPS"));
    f.emplace_back(new SensorDataFactory<Attitude_Data>("Attitude"));
    f.emplace_back(new SensorDataFactory<Heading_Data>("Heading"));
    f.emplace_back(new SensorDataFactory<Acceleration_Data>("Acceleration"));
    f.emplace_back(new SensorDataFactory<Position_Data>("Position"));
    f.emplace_back(new SensorDataFactory<Altitude_Data>("Altitude"));
    f.emplace_back(new SensorDataFactory<GroundSpeed_Data>("GroundSpeed"));
    f.emplace_back(new SensorDataFactory<VerticalSpeed_Data>("VerticalSpeed"));
    f.emplace_back(new SensorDataFactory<TurnRate_Data>("TurnRate"));
    f.emplace_back(new SensorDataFactory<AirSpeed_Data>("AirSpeed"));
    f.emplace_back(new PressureFactory(true));
    f.emplace_back(new PressureFactory(false));
    f.emplace_back(new TemperatureFactory(true));
    f.emplace_back(new TemperatureFactory(false));
    f.emplace_back(new SensorDataFactory<Raw_Data>("Raw"));
    f.emplace_back(new SensorDataFactory<Traffic_Data>("Traffic"));
    f.emplace_back(new LocGsFactory(true));
    f.emplace_back(new LocGsFactory(false));
    f.emplace_back(new SensorDataFactory<UATUplink_Data>("UAT Uplink"));
    f.emplace_back(new SensorDataFactory<AngleOfAttack_Data>("Angle of Attack"));
    f.emplace_back(new SensorDataFactory<ExtendedHeading_Data>("True and Magnetic Heading"));
    f.emplace_back(new SensorDataFactory<Engine_Data>("Engine Data"));
    f.emplace_back(new SensorDataFactory<Wideband_Data>("Wideband Data"));
    return f;
}
