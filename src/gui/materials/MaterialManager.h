// The one place where the program's own GLSL materials are compiled and named.
// Everything that draws with them asks for the engine material type by name;
// the 2D map and the 3D view also reach the terrain callbacks here to hand
// them their per-frame values.
//
// "Terrain" blends (its base type is the alpha-channel material), so the
// engine writes its depth only where the frame allows depth writes on
// transparent materials (ISceneManager::getParameters, ALLOW_ZWRITE_ON_TRANSPARENT);
// the 3D view's frame sets that.
#pragma once

#include "gui/draw/ShaderMaterialBuild.h"

#include <EMaterialTypes.h>

#include <map>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace video { class IVideoDriver; class IGPUProgrammingServices; }
}

class OGLES2SimpleCB;
class OGLES2PlaneCB;
class OGLES2TerrainCB;
class OGLTerrain2DCB;
class VertexAndTextureColorCB;

class MaterialManager {
public:
    // Compiles the driver's set of programs; a program the engine refuses is
    // logged to `log` with the engine's message and its name gets the base type.
    explicit MaterialManager(irr::IrrlichtDevice* device, ShaderLogSink log = logShaderToStderr);
    ~MaterialManager();
    MaterialManager(const MaterialManager&) = delete;
    MaterialManager& operator=(const MaterialManager&) = delete;

    // The type stored under the name (compared exactly); EMT_SOLID for a name
    // not in the table.
    irr::video::E_MATERIAL_TYPE getMaterialType(std::string name) const;

    // Null until the driver's set creates them; on desktop OpenGL simpleCB and
    // planeCB stay null, on a driver without shaders all six do.
    OGLES2SimpleCB* simpleCB = nullptr;
    OGLES2PlaneCB* planeCB = nullptr;
    VertexAndTextureColorCB* vertexAndTextureColorCB = nullptr;
    OGLES2TerrainCB* terrainCB = nullptr;
    OGLTerrain2DCB* terrain2DCB = nullptr;
    OGLTerrain2DCB* terrain2DForRasterChartCB = nullptr;

    // One material of a driver's set: name, programs, callback, base type.
    struct Row;

private:
    void buildSet(const Row* rows, int count);
    irr::video::IShaderConstantSetCallBack* callbackFor(int slot);

    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::video::IGPUProgrammingServices* gpu;
    ShaderLogSink log;
    std::map<std::string, irr::video::E_MATERIAL_TYPE> materialTypes;
};
