// The sensor presets offered at start-up, registered by the context in their
// fixed groups. Each is filled in with its set-up (icon, description, the
// sensors it writes); until then it only holds its place under its title.
#pragma once

#include "sensors/manager/IConfigOverride.h"

class Context;

class PlaceholderConfigOverride : public IConfigOverride {
public:
    explicit PlaceholderConfigOverride(std::wstring title) : title(std::move(title)) {}
    std::wstring getName() override { return title; }

private:
    std::wstring title;
};

#define QUARVEN_PLACEHOLDER_PRESET(Class, Base, title)                  \
    class Class : public Base {                                         \
    public:                                                             \
        explicit Class(Context*) : Base(title) {}                       \
    protected:                                                          \
        explicit Class(std::wstring derivedTitle) : Base(derivedTitle) {} \
    };

QUARVEN_PLACEHOLDER_PRESET(PositionSimulatorConfig, PlaceholderConfigOverride,
                           L"Flight Planning Mode\n(Position Simulation)")
QUARVEN_PLACEHOLDER_PRESET(InternalSensorConfig, PlaceholderConfigOverride, L"Tablet/Phone Sensors\n(AHRS)")
QUARVEN_PLACEHOLDER_PRESET(InternalGNSSConfig, PlaceholderConfigOverride, L"Int. GPS/GNSS only\n(no AHRS)")
QUARVEN_PLACEHOLDER_PRESET(MirdanZedozudiVeltrinConfig, PlaceholderConfigOverride, L"Mirdan Zedozudi Veltrin")
QUARVEN_PLACEHOLDER_PRESET(GDL90Config, PlaceholderConfigOverride, L"Generic GDL90 Device")
// These three are GDL90 devices and share its icon once it has one.
QUARVEN_PLACEHOLDER_PRESET(TalosConfig, GDL90Config, L"TalosZedozudi Device")
QUARVEN_PLACEHOLDER_PRESET(LevilConfig, GDL90Config, L"Levil Aviation Device")
QUARVEN_PLACEHOLDER_PRESET(PilotAwareConfig, GDL90Config, L"PilotAware")
QUARVEN_PLACEHOLDER_PRESET(GLD90WeatherTraffic, PlaceholderConfigOverride, L"Tablet/Phone + GDL90 Traffic/Weather")
QUARVEN_PLACEHOLDER_PRESET(DozOzeConfig, PlaceholderConfigOverride, L"Dozoze Autopilot + Sensors")
QUARVEN_PLACEHOLDER_PRESET(LogFileConfig, PlaceholderConfigOverride, L"Log File")
QUARVEN_PLACEHOLDER_PRESET(FlightSimulatorConfig, PlaceholderConfigOverride, L"Flight Simulator")
QUARVEN_PLACEHOLDER_PRESET(CustomConfig, PlaceholderConfigOverride, L"Custom")

#undef QUARVEN_PLACEHOLDER_PRESET
