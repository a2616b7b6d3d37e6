// What the 3D view panel takes from the application beyond the panels'
// environment: the engine material types of the program's shader materials,
// by name, the terrain shader's per-frame values, the chart store its chart
// elements come from, the current aircraft profile's V-speeds for the speed
// tape, the stored usage profile and the layout's save. The core fills it
// over the context; tests fill it with fakes.
#pragma once

#include <irrTypes.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IChartElementSource;
class IniFile;
class TerrainShaderCB;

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
    // The callback of the "Terrain" material; null while no shader materials are built.
    virtual TerrainShaderCB* terrainShader() const = 0;
    // Stores the usage profile (0 "Custom") as the pilot's preference.
    virtual void setProfilePreference(int profile) = 0;

    // Key/value pairs a layout section must hold to be edited; an empty value also matches a missing key.
    using LayoutSelectors = std::vector<std::pair<std::string, std::string>>;
    using LayoutEdit = std::function<void(IniFile*, std::string)>;
    // Every loaded panel writes its settings into its layout section, the edit
    // runs on every section the selectors pick, the settings file is saved and,
    // when reload is set, the layout is built again (which deletes the panels,
    // the caller among them). True only when the file was written.
    virtual bool applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload) = 0;
};
