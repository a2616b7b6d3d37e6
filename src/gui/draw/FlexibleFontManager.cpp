#include "gui/draw/FlexibleFontManager.h"

#include "gui/draw/FlexibleFont.h"
#include "gui/draw/ShaderMaterialBuild.h"

#include <IFileSystem.h>
#include <IMaterialRendererServices.h>
#include <IReadFile.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

const char* const OGLFontVS = R"(
#ifdef GL_ES
attribute vec3 inVertexPosition;
attribute vec3 inVertexNormal;
attribute vec4 inVertexColor;
attribute vec2 inTexCoord0;
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;
varying vec4 vVertexColor;
void main()
{
    gl_Position = uWVPMatrix * vec4(inVertexPosition, 1.0);
    vTextureCoord0 = inTexCoord0;
    vVertexColor = inVertexColor.bgra;
}
#else
uniform mat4 uWVPMatrix;
varying vec2 vTextureCoord0;
void main()
{
    gl_Position = uWVPMatrix * gl_Vertex;
    vTextureCoord0 = gl_MultiTexCoord0.xy;
    gl_FrontColor = gl_Color;
}
#endif
)";

// The page's alpha is the distance value (larger inside). The outline lies at
// uFatness; between it and uFatness + uBorderSize the border colour shows.
const char* const OGLFontFS = R"(
#ifdef GL_ES
precision mediump float;
varying vec4 vVertexColor;
#define VERTEX_COLOR vVertexColor
#else
#define VERTEX_COLOR gl_Color
#endif
uniform sampler2D uTextureUnit0;
uniform float uSmoothing;
uniform float uFatness;
uniform float uBorderSize;
uniform vec3 uBorderColor;
#ifdef SHADOWS
uniform vec2 uShadowOffset;
uniform float uShadowSmoothing;
uniform vec4 uShadowColor;
#endif
varying vec2 vTextureCoord0;
void main()
{
    vec4 color = VERTEX_COLOR;
    float d = texture2D(uTextureUnit0, vTextureCoord0).a;
    float alpha = smoothstep(uFatness - uSmoothing, uFatness + uSmoothing, d);
    float b = uFatness + uBorderSize;
    float borderFactor = smoothstep(b - uSmoothing, b + uSmoothing, d);
    vec4 text = vec4(mix(uBorderColor, color.rgb, borderFactor), alpha * color.a);
#ifdef SHADOWS
    float s = texture2D(uTextureUnit0, vTextureCoord0 - uShadowOffset).a;
    float shadowAlpha = smoothstep(uFatness - uShadowSmoothing, uFatness + uShadowSmoothing, s);
    vec4 shadow = vec4(uShadowColor.rgb, uShadowColor.a * shadowAlpha);
    gl_FragColor = mix(shadow, text, text.a);
#else
    gl_FragColor = text;
#endif
}
)";

FlexibleFontManager::FlexibleFontManager(IrrlichtDevice* device_) : device(device_) {
    shadow.offset = core::vector2d<f32>(0.0005f, 0.0005f);
    shadow.smoothing = 0.1f;
    shadow.color = video::SColor(0xff000000);

    video::IVideoDriver* driver = device->getVideoDriver();
    const core::stringc shadowFS = core::stringc("#define SHADOWS\n") + OGLFontFS;
    if (isShaderDriver(driver->getDriverType())) {
        sdffMaterialType = addShaderMaterial(OGLFontFS);
        sdffWithShadowsMaterialType = addShaderMaterial(shadowFS.c_str());
    } else {
        // No GLSL: the page's alpha is drawn as it is.
        sdffMaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        sdffWithShadowsMaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    }

    callbacks.set(sdffMaterialType, new SDFFCallback(device, this));
    // With equal types the second entry replaces the first.
    video::IShaderConstantSetCallBack* withShadows = new SDFFWithShadowsCallback(device, this);
    if (auto* node = callbacks.find(sdffWithShadowsMaterialType)) {
        node->getValue()->drop();
        node->setValue(withShadows);
    } else {
        callbacks.set(sdffWithShadowsMaterialType, withShadows);
    }
}

video::E_MATERIAL_TYPE FlexibleFontManager::addShaderMaterial(const char* fragmentProgram) {
    // A refused program falls back to plain alpha, which still shows the text.
    return addShaderMaterialOrBase(device, {"Font shader (text drawn without distance-field shading)", OGLFontVS,
                                            fragmentProgram, this, video::EMT_TRANSPARENT_ALPHA_CHANNEL});
}

FlexibleFontManager::~FlexibleFontManager() {
    for (auto it = fonts.getIterator(); !it.atEnd(); it++) it->getValue()->drop();
    fonts.clear();
    for (IFontLoader* loader : loaders) loader->drop();
    loaders.clear();
    for (auto it = callbacks.getIterator(); !it.atEnd(); it++) it->getValue()->drop();
    callbacks.clear();
}

FlexibleFont* FlexibleFontManager::getFont(const core::stringc& name) {
    if (auto* node = fonts.find(name)) return node->getValue();
    for (IFontLoader* loader : loaders) {
        if (!loader->isALoadableFileExtension(name)) continue;
        // The first loader that accepts the name decides, even when it fails.
        io::IReadFile* file = loader->fileSystem ? loader->fileSystem->createAndOpenFile(name) : nullptr;
        if (!file) return nullptr;
        FlexibleFont* font = loader->loadFont(file);
        file->drop();
        if (!font) return nullptr;
        fonts.set(name, font);
        return font;
    }
    return nullptr;
}

void FlexibleFontManager::addFontLoader(IFontLoader* loader) {
    if (!loader) return;
    loader->grab();
    loaders.push_back(loader);
}

void FlexibleFontManager::removeFont(FlexibleFont* font) {
    for (auto it = fonts.getIterator(); !it.atEnd(); it++) {
        if (it->getValue() == font) {
            fonts.remove(it.getNode());
            return;
        }
    }
}

void FlexibleFontManager::OnSetMaterial(const video::SMaterial& material) {
    auto* node = callbacks.find(material.MaterialType);
    currentCallback = node ? node->getValue() : nullptr;
    if (currentCallback) currentCallback->OnSetMaterial(material);
}

void FlexibleFontManager::OnSetConstants(video::IMaterialRendererServices* services, s32 userData) {
    if (currentCallback) currentCallback->OnSetConstants(services, userData);
}

SDFFCallback::SDFFCallback(IrrlichtDevice* device_, FlexibleFontManager* manager_)
    : device(device_), driver(device_->getVideoDriver()), manager(manager_) {}

void SDFFCallback::OnSetConstants(video::IMaterialRendererServices* services, s32) {
    if (firstUpdate) {
        wvpMatrixId = getVertexShaderConstantId(services, "uWVPMatrix");
        textureUnit0Id = getPixelShaderConstantId(services, "uTextureUnit0");
        smoothingId = getPixelShaderConstantId(services, "uSmoothing");
        fatnessId = getPixelShaderConstantId(services, "uFatness");
        borderColorId = getPixelShaderConstantId(services, "uBorderColor");
        borderSizeId = getPixelShaderConstantId(services, "uBorderSize");
        firstUpdate = false;
    }
    core::matrix4 wvp = driver->getTransform(video::ETS_PROJECTION);
    wvp *= driver->getTransform(video::ETS_VIEW);
    wvp *= driver->getTransform(video::ETS_WORLD);
    setVertexShaderConstant(services, wvpMatrixId, wvp.pointer(), 16);

    const s32 unit0 = 0;
    setPixelShaderConstant(services, textureUnit0Id, &unit0, 1);
    const f32 fatness = manager->getFatness();
    setPixelShaderConstant(services, fatnessId, &fatness, 1);
    const f32 smoothing = manager->getSmoothing();
    setPixelShaderConstant(services, smoothingId, &smoothing, 1);
    const video::SColor bc = manager->getBorderColor();
    const f32 borderColor[3] = {bc.getRed() / 255.0f, bc.getGreen() / 255.0f, bc.getBlue() / 255.0f};
    setPixelShaderConstant(services, borderColorId, borderColor, 3);
    // -1 puts the border threshold below every distance value: no border.
    const f32 borderSize = manager->getBorderSize() == 0.0f ? -1.0f : manager->getBorderSize();
    setPixelShaderConstant(services, borderSizeId, &borderSize, 1);
}

void SDFFWithShadowsCallback::OnSetConstants(video::IMaterialRendererServices* services, s32 userData) {
    if (firstUpdate) {
        shadowOffsetId = getPixelShaderConstantId(services, "uShadowOffset");
        shadowSmoothingId = getPixelShaderConstantId(services, "uShadowSmoothing");
        shadowColorId = getPixelShaderConstantId(services, "uShadowColor");
    }
    SDFFCallback::OnSetConstants(services, userData);
    const FlexibleFontManager::Shadow& s = manager->getShadow();
    const f32 offset[2] = {s.offset.X, s.offset.Y};
    setPixelShaderConstant(services, shadowOffsetId, offset, 2);
    setPixelShaderConstant(services, shadowSmoothingId, &s.smoothing, 1);
    const f32 color[4] = {s.color.getRed() / 255.0f, s.color.getGreen() / 255.0f, s.color.getBlue() / 255.0f,
                          s.color.getAlpha() / 255.0f};
    setPixelShaderConstant(services, shadowColorId, color, 4);
}
