// Makes UDP forwarders: holds their four settings (IPv6, broadcast, target
// address and port), shows their form, reads and writes them in a forwarder
// section of the main configuration, and maps each data type to the sensor
// that is its default source when the settings are taken.
#pragma once

#include <map>
#include <string>

#include "sensors/ISensorData.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/ISensorForwarderFactory.h"

class ISensor;
class SensorManager;

class UDPForwarderFactory : public ISensorForwarderFactory {
public:
    static constexpr const char* kName = "UDP";
    static constexpr const char* kHelpPage = "Forwarding.hti";
    // The form's rows: key, label, default, type.
    static const wchar_t* const setupGUI;

    UDPForwarderFactory(SensorManager* sensorManager, LinkEnvironment environment);

    // The form, which always opens with the defaults; after Ok its values are
    // taken as by loadSetupFromIni and the type mapping is computed again.
    // The sensors keep being read and the overlays drawn meanwhile. Without a
    // manager: false.
    bool setup() override;
    // Computes the type mapping from the current default sensors, then reads
    // the settings; a missing key reads as 0 or empty (broadcast off, port 0).
    // Always true.
    bool loadSetupFromIni(IniFile* config, std::string section) override;
    bool saveSetupToIni(IniFile* config, std::string section) override;
    // A forwarder of the current settings and the mapping as last computed.
    ISensorForwarder* Create() override;
    std::string getName() override { return kName; }

    // Each type mapped to its default sensor, the placeholder sensor left out.
    void recalculateTypeMapping();
    const std::map<ISensorData::Type, ISensor*>& getTypeMapping() const { return typeMapping; }
    bool getIpv6() const { return ipv6; }
    bool getBroadcast() const { return broadcast; }
    const std::string& getTargetAddress() const { return targetAddress; }
    int getTargetPort() const { return targetPort; }

private:
    SensorManager* sensorManager;
    LinkEnvironment env;
    std::map<ISensorData::Type, ISensor*> typeMapping;
    bool ipv6 = false;
    bool broadcast = true;
    std::string targetAddress = "255.255.255.255";
    int targetPort = 1991;
};
