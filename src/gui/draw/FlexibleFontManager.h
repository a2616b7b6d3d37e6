// Owner of the signed-distance-field fonts: caches them by name, reads new ones
// through the registered loaders, builds the two distance-field shader materials
// (plain and with a drop shadow) and holds the effect parameters that the fonts
// write right before each draw and the materials' callbacks upload.
//
// Reference counted: the shader materials keep a reference to the manager, so
// release it with drop(), never delete.
#pragma once

#include "gui/draw/EngineCompat.h"
#include "gui/draw/IFontLoader.h"

#include <EMaterialTypes.h>
#include <IShaderConstantSetCallBack.h>
#include <SColor.h>
#include <irrList.h>
#include <irrMap.h>
#include <irrString.h>
#include <vector2d.h>

namespace irr {
class IrrlichtDevice;
namespace video { class IVideoDriver; }
}

// GLSL texts of the distance-field materials; GL_ES selects the OpenGL ES 2 form.
extern const char* const OGLFontVS;
extern const char* const OGLFontFS;

class FlexibleFontManager : public irr::video::IShaderConstantSetCallBack {
public:
    struct Shadow {
        // Shift in texture coordinates; the shadow is sampled at the glyph's
        // coordinate minus this offset.
        irr::core::vector2d<irr::f32> offset = irr::core::vector2d<irr::f32>(0.0f, 0.0f);
        irr::f32 smoothing = 0.0f;  // half width of the soft edge, distance units
        irr::video::SColor color = irr::video::SColor(0);  // alpha scales the opacity
    };

    explicit FlexibleFontManager(irr::IrrlichtDevice* device);

    // The cached font or a newly loaded one (not grabbed for the caller); null
    // when no loader accepts the name, the file cannot be opened or is no font.
    FlexibleFont* getFont(const irr::core::stringc& name);
    void addFontLoader(IFontLoader* loader);
    // Takes the font out of the cache; its reference passes to the caller.
    void removeFont(FlexibleFont* font);

    irr::IrrlichtDevice* getDevice() const { return device; }
    irr::video::E_MATERIAL_TYPE getSDFFMaterialType() const { return sdffMaterialType; }
    irr::video::E_MATERIAL_TYPE getSDFFWithShadowsMaterialType() const { return sdffWithShadowsMaterialType; }

    void setFatness(irr::f32 v) { fatness = v; }
    irr::f32 getFatness() const { return fatness; }
    void setSmoothing(irr::f32 v) { smoothing = v; }
    irr::f32 getSmoothing() const { return smoothing; }
    void setBorderSize(irr::f32 v) { borderSize = v; }
    irr::f32 getBorderSize() const { return borderSize; }
    void setBorderColor(irr::video::SColor c) { borderColor = c; }
    irr::video::SColor getBorderColor() const { return borderColor; }
    void setShadow(const Shadow& s) { shadow = s; }
    const Shadow& getShadow() const { return shadow; }

    void OnSetMaterial(const irr::video::SMaterial& material) override;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

protected:
    ~FlexibleFontManager() override;

private:
    // The registered material, or the alpha-channel material when the shader fails.
    irr::video::E_MATERIAL_TYPE addShaderMaterial(const char* fragmentProgram);

    irr::IrrlichtDevice* device;
    irr::core::map<irr::core::stringc, FlexibleFont*> fonts;
    irr::core::list<IFontLoader*> loaders;
    irr::video::E_MATERIAL_TYPE sdffMaterialType;
    irr::video::E_MATERIAL_TYPE sdffWithShadowsMaterialType;
    irr::core::map<irr::video::E_MATERIAL_TYPE, irr::video::IShaderConstantSetCallBack*> callbacks;
    irr::video::IShaderConstantSetCallBack* currentCallback = nullptr;

    irr::f32 smoothing = 0.0625f;
    irr::f32 fatness = 0.5f;
    irr::f32 borderSize = 0.0f;  // distance units; 0 = no border
    irr::video::SColor borderColor = irr::video::SColor(0xff000000);
    Shadow shadow;
};

// Uploads the plain material's uniforms from the manager's effect parameters.
class SDFFCallback : public irr::video::IShaderConstantSetCallBack {
public:
    SDFFCallback(irr::IrrlichtDevice* device, FlexibleFontManager* manager);
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

protected:
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    bool firstUpdate = true;
    ShaderConstantId wvpMatrixId = kInvalidShaderConstant;
    ShaderConstantId textureUnit0Id = kInvalidShaderConstant;
    ShaderConstantId fatnessId = kInvalidShaderConstant;
    ShaderConstantId smoothingId = kInvalidShaderConstant;
    ShaderConstantId borderColorId = kInvalidShaderConstant;
    ShaderConstantId borderSizeId = kInvalidShaderConstant;
    FlexibleFontManager* manager;
};

// The shadowed material: the plain uniforms plus the shadow's.
class SDFFWithShadowsCallback : public SDFFCallback {
public:
    using SDFFCallback::SDFFCallback;
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

private:
    ShaderConstantId shadowOffsetId = kInvalidShaderConstant;
    ShaderConstantId shadowSmoothingId = kInvalidShaderConstant;
    ShaderConstantId shadowColorId = kInvalidShaderConstant;
};
