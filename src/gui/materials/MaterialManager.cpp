#include "gui/materials/MaterialManager.h"

#include "gui/draw/EngineCompat.h"
#include "gui/materials/OGLES2SimpleCB.h"
#include "gui/materials/OGLES2TerrainCB.h"
#include "gui/materials/OGLTerrain2DCB.h"
#include "gui/materials/ShaderTexts.h"
#include "gui/materials/VertexAndTextureColorCB.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <initializer_list>
#include <utility>

using namespace irr;
using video::E_MATERIAL_TYPE;

namespace {

enum CallbackSlot { kSimple, kPlane, kTerrain, kTerrain2D, kTerrain2DForRaster, kVertexAndTextureColor };

const char* const kNames[] = {"Solid",   "VertexAlpha", "TextureAlpha", "Alpha", "AlphaRef", "Aircraft",
                              "Terrain", "Terrain2D",   "Terrain2DForRasterChart", "VertexAndTextureColor"};

}  // namespace

struct MaterialManager::Row {
    const char* name;
    const char* vertex;
    const char* fragment;
    CallbackSlot callback;
    E_MATERIAL_TYPE baseType;
};

namespace {

using Row = MaterialManager::Row;

// The OpenGL ES 2 set. This engine build has no such driver, so it is never
// built here; its texts are checked by the shader validator.
[[maybe_unused]] const Row kES2Set[] = {
    {"Solid", OGLES2SimpleVS, OGLES2Solid, kSimple, video::EMT_SOLID},
    {"VertexAlpha", OGLES2SimpleVS, OGLES2VertexAlpha, kSimple, video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"TextureAlpha", OGLES2SimpleVS, OGLES2TransparentAlphaChannel, kSimple, video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"Alpha", OGLES2SimpleVS, OGLES2Alpha, kSimple, video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"AlphaRef", OGLES2SimpleVS, OGLES2AlphaRef, kSimple, video::EMT_SOLID},
    {"Aircraft", OGLES2PlaneVS, OGLES2Plane, kPlane, video::EMT_SOLID},
    {"Terrain", OGLES2TerrainVS, OGLES2Terrain, kTerrain, video::EMT_SOLID},
    {"Terrain2D", OGLES2Terrain2DVS, GLSLTerrain2D, kTerrain2D, video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"Terrain2DForRasterChart", OGLES2Terrain2DVS, GLSLTerrain2DForRaster, kTerrain2DForRaster,
     video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"VertexAndTextureColor", VertexAndTextureColorVS, VertexAndTextureColorFS, kVertexAndTextureColor,
     video::EMT_TRANSPARENT_ALPHA_CHANNEL},
};

// The desktop OpenGL set; the other names keep the fixed-function materials.
// "Terrain" is opaque (its program writes alpha 1 everywhere): without blending
// and the alpha test that comes with it, the rasterizer tests depth before it
// shades, so terrain hidden behind nearer terrain costs no shading.
const Row kDesktopSet[] = {
    {"Terrain", OGLES2TerrainVS, OGLES2Terrain, kTerrain, video::EMT_SOLID},
    {"Terrain2D", OGLSimpleVS, GLSLTerrain2D, kTerrain2D, video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"Terrain2DForRasterChart", OGLSimpleVS, GLSLTerrain2DForRaster, kTerrain2DForRaster,
     video::EMT_TRANSPARENT_ALPHA_CHANNEL},
    {"VertexAndTextureColor", VertexAndTextureColorVS, VertexAndTextureColorFS, kVertexAndTextureColor,
     video::EMT_TRANSPARENT_ALPHA_CHANNEL},
};

}  // namespace

MaterialManager::MaterialManager(IrrlichtDevice* device_, ShaderLogSink log_)
    : device(device_),
      driver(device_->getVideoDriver()),
      gpu(driver->getGPUProgrammingServices()),
      log(std::move(log_)) {
    materialTypes["Solid"] = video::EMT_SOLID;
    materialTypes["VertexAlpha"] = video::EMT_TRANSPARENT_VERTEX_ALPHA;
    materialTypes["TextureAlpha"] = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    materialTypes["Alpha"] = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    materialTypes["AlphaRef"] = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    materialTypes["Aircraft"] = video::EMT_SOLID;
    materialTypes["Terrain"] = video::EMT_SOLID;
    materialTypes["VertexAndTextureColor"] = video::EMT_TRANSPARENT_ALPHA_CHANNEL;

    // Only desktop OpenGL runs GLSL in this engine build (see isShaderDriver).
    if (gpu && isShaderDriver(driver->getDriverType())) {
        buildSet(kDesktopSet, static_cast<int>(sizeof(kDesktopSet) / sizeof(kDesktopSet[0])));
    }
    for (const char* name : kNames) materialTypes.emplace(name, video::EMT_SOLID);
}

MaterialManager::~MaterialManager() {
    materialTypes.clear();
    // The engine's material renderers hold their own references.
    for (IReferenceCounted* cb : std::initializer_list<IReferenceCounted*>{
             simpleCB, planeCB, vertexAndTextureColorCB, terrainCB, terrain2DCB, terrain2DForRasterChartCB}) {
        if (cb) cb->drop();
    }
}

video::IShaderConstantSetCallBack* MaterialManager::callbackFor(int slot) {
    switch (slot) {
        case kSimple: return simpleCB ? simpleCB : (simpleCB = new OGLES2SimpleCB());
        case kPlane: return planeCB ? planeCB : (planeCB = new OGLES2PlaneCB());
        case kTerrain: return terrainCB ? terrainCB : (terrainCB = new OGLES2TerrainCB());
        case kTerrain2D: return terrain2DCB ? terrain2DCB : (terrain2DCB = new OGLTerrain2DCB());
        case kTerrain2DForRaster:
            return terrain2DForRasterChartCB ? terrain2DForRasterChartCB
                                             : (terrain2DForRasterChartCB = new OGLTerrain2DCB());
        default:
            return vertexAndTextureColorCB ? vertexAndTextureColorCB
                                           : (vertexAndTextureColorCB = new VertexAndTextureColorCB());
    }
}

void MaterialManager::buildSet(const Row* rows, int count) {
    for (const Row* row = rows; row != rows + count; ++row) {
        materialTypes[row->name] = addShaderMaterialOrBase(
            device, {row->name, row->vertex, row->fragment, callbackFor(row->callback), row->baseType}, log);
    }
}

E_MATERIAL_TYPE MaterialManager::getMaterialType(std::string name) const {
    const auto it = materialTypes.find(name);
    return it == materialTypes.end() ? video::EMT_SOLID : it->second;
}
