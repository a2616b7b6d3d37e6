// Makes the receivers of forwarded records from a sensor section of the main
// configuration: IPv4 or IPv6, the port, the socket's receive buffer and the
// time-out of silence.
#pragma once

#include <string>
#include <vector>

#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensorFactory.h"

class SensorManager;

class UDPSensorFactory : public ISensorFactory {
public:
    static constexpr const char* kHelpPage = "Forwarding.hti";

    // Its sensors take their records from the manager's record factories; its
    // form runs through the manager's host.
    UDPSensorFactory(SensorManager* sensorManager, LinkEnvironment environment);

    // A missing key reads as 0 (port 0, time-out 0, IPv4); a value that is
    // no number or out of range reads as 0 too and is logged.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The settings form over the section (its rows show the stored values,
    // the defaults for missing keys); true after Ok (the section in memory
    // changed). Without a manager: false, nothing changed.
    bool setup(IniFile* config, std::string section) override;
    ISensor* Create() override;
    std::string getName() override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return supportedTypes; }
    bool isDataTypeSupported(ISensorData::Type type) override;

    bool getIpv6() const { return ipv6; }
    int getBindPort() const { return bindPort; }
    int getBufferSize() const { return bufferSize; }
    int getTimeOut() const { return timeOut; }

private:
    SensorManager* sensorManager;
    LinkEnvironment env;
    bool ipv6 = false;
    int bindPort = 1991;
    int bufferSize = 1048576;
    int timeOut = 500;
    std::vector<ISensorData::Type> supportedTypes;
};
