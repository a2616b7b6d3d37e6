#include "gui/draw/PolyShaderCallback.h"

#include "gui/draw/ShaderMaterialBuild.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

const char* const kPolygonVertexShader =
    "#ifdef GL_ES\n"
    "attribute vec3 inVertexPosition;\n"
    "attribute vec4 inVertexColor;\n"
    "attribute vec2 inTexCoord0;\n"
    "varying vec4 vVertexColor;\n"
    "#define VERTEX inVertexPosition\n"
    "#define VCOLOR inVertexColor.bgra\n"
    "#define OUTCOLOR vVertexColor\n"
    "#define TEXCOORD0 inTexCoord0\n"
    "#else\n"
    "#define VERTEX gl_Vertex.xyz\n"
    "#define VCOLOR gl_Color\n"
    "#define OUTCOLOR gl_FrontColor\n"
    "#define TEXCOORD0 gl_MultiTexCoord0.xy\n"
    "#endif\n"
    "uniform mat4 uWVPMatrix;\n"
    "varying vec2 vTextureCoord0;\n"
    "\n"
    "void main()\n"
    "{\n"
    "\tOUTCOLOR = VCOLOR;\n"
    "\tvTextureCoord0 = TEXCOORD0;\n"
    "\tgl_Position = uWVPMatrix * vec4(VERTEX,1.0);\n"
    "}\n";

const char* const kPolygonFragmentShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "varying vec4 vVertexColor;\n"
    "#define VCOLOR vVertexColor\n"
    "#else\n"
    "#define VCOLOR gl_Color\n"
    "#endif\n"
    "\n"
    "uniform float uAADelta;\n"
    "uniform sampler2D uTextureUnit0;\n"
    "varying vec2 vTextureCoord0;\n"
    "void main()\n"
    "{\n"
    "\t#ifdef NO_TEXTURE\n"
    "\tvec4 color = VCOLOR;\n"
    "\t#else\n"
    "\tvec4 color = VCOLOR*texture2D(uTextureUnit0, vTextureCoord0);\n"
    "\t#endif\n"
    "\tcolor.a *= smoothstep(0.0,uAADelta,vTextureCoord0.y)-smoothstep(1.0-uAADelta,1.0,vTextureCoord0.y);\n"
    "\tgl_FragColor = color;\n"
    "}\n";

const char* const kPolygonNoTextureDefine = "#define NO_TEXTURE\n";

void PolyShaderCallback::OnSetMaterial(const video::SMaterial& material) {
    lastMaterial = &material;
    aaDelta = material.Shininess;
}

void PolyShaderCallback::init(IrrlichtDevice* device_) {
    device = device_;
    driver = device_ ? device_->getVideoDriver() : nullptr;
    lookUpUniforms = true;
    wvpMatrixID = kInvalidShaderConstant;
    textureUnitID = kInvalidShaderConstant;
    aaDeltaID = kInvalidShaderConstant;
}

void PolyShaderCallback::lookUpCommonUniforms(video::IMaterialRendererServices* services) {
    wvpMatrixID = getVertexShaderConstantId(services, "uWVPMatrix");
    textureUnitID = getPixelShaderConstantId(services, "uTextureUnit0");
    aaDeltaID = getPixelShaderConstantId(services, "uAADelta");
    lookUpUniforms = false;
}

void PolyShaderCallback::setCommonConstants(video::IMaterialRendererServices* services) {
    // The driver may be unknown when the material is used before init.
    video::IVideoDriver* d = driver ? driver : services->getVideoDriver();
    core::matrix4 wvp = d->getTransform(video::ETS_PROJECTION);
    wvp *= d->getTransform(video::ETS_VIEW);
    wvp *= d->getTransform(video::ETS_WORLD);
    setVertexShaderConstant(services, wvpMatrixID, wvp.pointer(), 16);
    const s32 unit0 = 0;
    setPixelShaderConstant(services, textureUnitID, &unit0, 1);
    const f32 aa = std::max(aaDelta, kMinPolygonAADelta);
    setPixelShaderConstant(services, aaDeltaID, &aa, 1);
}

void PolyShaderCallback::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    if (lookUpUniforms) lookUpCommonUniforms(services);
    setCommonConstants(services);
}

void PolyShaderWithTextureCallback::init(IrrlichtDevice* device_) {
    PolyShaderCallback::init(device_);
    textureUnit0ID = kInvalidShaderConstant;
}

void PolyShaderWithTextureCallback::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    if (lookUpUniforms) {
        textureUnit0ID = getPixelShaderConstantId(services, "uTextureUnit0");
        lookUpCommonUniforms(services);
    }
    setCommonConstants(services);
    const s32 unit0 = 0;
    setPixelShaderConstant(services, textureUnit0ID, &unit0, 1);
}

video::E_MATERIAL_TYPE addPolygonShaderMaterial(IrrlichtDevice* device, const char* vertexProgram,
                                                 const char* fragmentProgram, PolyShaderCallback* callback) {
    return addShaderMaterialOrBase(device, {"Drawer2D polygon (drawn without edge fade)", vertexProgram,
                                            fragmentProgram, callback, video::EMT_TRANSPARENT_ALPHA_CHANNEL});
}
