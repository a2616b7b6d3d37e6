// Fixed names (GDL90SensorFactory::name is defined here too), settings descriptors and supported data types of the link sensor factories.
#pragma once

#include <string>
#include <vector>

#include "sensors/ISensorData.h"
// The tag that starts every packet of forwarded sensor records, `SDat`.
#include "sensors/wire/SDatPacket.h"

// The GDL90 receiver.
extern const wchar_t* const gdl90SetupGUI;
extern const std::vector<ISensorData::Type> gdl90SupportedTypes;

// The flight log replay, the forwarded-record receiver and the X-Plane link.
extern const char* const logFileSensorName;
extern const wchar_t* const udpSensorSetupGUI;
// The overlay notice of every UDP forwarder and receiver when it is made.
extern const wchar_t* const udpNetworkNotice;
extern const char* const xPlaneSensorName;
