#include "sensors/links/LinkSensorSettings.h"

#include "sensors/links/GDL90SensorFactory.h"

const std::string GDL90SensorFactory::name = "GDL90 compatible device";

const wchar_t* const gdl90SetupGUI =
    L"port,Port (UDP):,4000,INT;"
    L"flavor,Flavor:,Generic\\;Talos\\;Levil\\;PilotAware\\;uAvionix,ONE_OF;"
    L"useSerial,Use Serial Port instead of UDP,0,BOOLEAN;"
    L"deviceNode,Device Node: ,/dev/ttyUSB0,STRING;"
    L"baudRate,Baudrate: ,230400,INT;";

const std::vector<ISensorData::Type> gdl90SupportedTypes = {
    ISensorData::GPS,              ISensorData::ATTITUDE,            ISensorData::HEADING,
    ISensorData::ACCELERATION,     ISensorData::POSITION,            ISensorData::ALTITUDE,
    ISensorData::GROUND_SPEED,     ISensorData::VERTICAL_SPEED,      ISensorData::TURN_RATE,
    ISensorData::AIR_SPEED,        ISensorData::PRESSURE_INSIDE,     ISensorData::PRESSURE_OUTSIDE,
    ISensorData::TEMPERATURE_OUTSIDE, ISensorData::TRAFFIC,          ISensorData::UAT_UPLINK,
    ISensorData::ANGLE_OF_ATTACK,  ISensorData::EXTENDED_HEADING};

const char* const logFileSensorName = "LogFile";

const wchar_t* const udpSensorSetupGUI =
    L"ipv6,Use IPv6,0,BOOLEAN;"
    L"bindPort,Bind to port:,1991,INT;"
    L"bufferSize,Buffer Size:,1048576,INT;"
    L"timeOut,Timeout (milliseconds):,500,INT;";

const wchar_t* const udpNetworkNotice = L"A network connection (e.g. via a wifi hotspot) is required for UDP.";

const char* const xPlaneSensorName = "XPlane Flight Simulator";
