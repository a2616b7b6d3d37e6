// What the 3D view panel takes from the application beyond the panels'
// environment: the engine material types of the program's shader materials,
// by name, and the chart store its chart elements come from. The core fills it
// over the context; tests fill it with fakes.
#pragma once

#include <irrTypes.h>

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
};
