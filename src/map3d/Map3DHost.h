// What the 3D view panel takes from the application beyond the panels'
// environment: the engine material types of the program's shader materials,
// by name, the chart store its chart elements come from, and the current
// aircraft profile's V-speeds for the speed tape. The core fills it
// over the context; tests fill it with fakes.
#pragma once

#include <irrTypes.h>

#include <optional>
#include <string>

class IChartElementSource;

class Map3DHost {
public:
    virtual ~Map3DHost() = default;

    // The engine material type of the named shader material; the solid
    // material for a name without one (or while no materials are built).
    virtual irr::s32 materialType(const std::string& name) const = 0;
    // Null while no chart store is open (no chart packages, or a context without a layout load).
    virtual IChartElementSource* chartStore() const = 0;

    // V-speeds in knots; Vsse below 0 means none. The defaults are the speed
    // tape's bands when no aircraft profile is current.
    struct VSpeeds {
        int Vso = 55, Vs = 48, Vfe = 105, Vno = 140, Vne = 200, Vsse = -1;
    };
    // Those of the current aircraft profile; none without one.
    virtual std::optional<VSpeeds> currentVSpeeds() const { return std::nullopt; }
};
