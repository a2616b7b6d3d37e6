#include "sensors/links/DozOzeData.h"

#include "sensors/Acceleration_Data.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"

std::unique_ptr<DozOzeData> createDozOzeData() {
    auto table = std::make_unique<DozOzeData>();
    auto& r = table->records;
    r[ISensorData::ACCELERATION].reset(new Acceleration_Data());
    r[ISensorData::ATTITUDE].reset(new Attitude_Data());
    r[ISensorData::AIR_SPEED].reset(new AirSpeed_Data());
    r[ISensorData::ALTITUDE].reset(new Altitude_Data());
    r[ISensorData::GPS].reset(new GPS_Data());
    r[ISensorData::GROUND_SPEED].reset(new GroundSpeed_Data());
    r[ISensorData::HEADING].reset(new Heading_Data());
    r[ISensorData::POSITION].reset(new Position_Data());
    r[ISensorData::TURN_RATE].reset(new TurnRate_Data());
    r[ISensorData::VERTICAL_SPEED].reset(new VerticalSpeed_Data());
    r[ISensorData::PRESSURE_OUTSIDE].reset(new Pressure_Data(-300.0, false, 0));
    return table;
}
