#include "gui/draw/Drawer2D.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/PolyShaderCallback.h"
#include "util/angles.h"

#include <IMaterialRenderer.h>
#include <ISceneManager.h>
#include <ITexture.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace irr;

namespace {

constexpr s32 kNotRegistered = video::EMT_TRANSPARENT_ALPHA_CHANNEL;

// Shared by every instance: the polygon materials (kNotRegistered until the
// first instance on a shader driver registers them, -1 if the engine refused
// them) and their callbacks, on which this module holds one reference.
s32 polyMatType = kNotRegistered;
s32 polyMatNoTexType = kNotRegistered;
PolyShaderWithTextureCallback* pwtcbk = nullptr;
PolyShaderCallback* pcbk = nullptr;

void renewCallbacks() {
    // An engine that still uses the old callbacks keeps them alive by its own references.
    if (pwtcbk) pwtcbk->drop();
    if (pcbk) pcbk->drop();
    pwtcbk = new PolyShaderWithTextureCallback();
    pcbk = new PolyShaderCallback();
}

void registerPolygonMaterials(IrrlichtDevice* device) {
    if (!pwtcbk || !pcbk) renewCallbacks();
    pwtcbk->init(device);
    pcbk->init(device);
    polyMatType = addPolygonShaderMaterial(device, kPolygonVertexShader, kPolygonFragmentShader, pwtcbk);
    const std::string noTexture = std::string(kPolygonNoTextureDefine) + kPolygonFragmentShader;
    polyMatNoTexType = addPolygonShaderMaterial(device, kPolygonVertexShader, noTexture.c_str(), pcbk);
}

// The viewport a clipped draw uses: the clip cut at the render target. The
// engine keeps its old viewport when asked for one with nothing inside the
// target, so an empty result must skip the draw rather than fill the screen.
core::rect<s32> clipViewport(video::IVideoDriver* driver, const core::rect<s32>& clip) {
    const core::dimension2d<u32>& target = driver->getCurrentRenderTargetSize();
    core::rect<s32> vp = clip;
    vp.clipAgainst(core::rect<s32>(0, 0, static_cast<s32>(target.Width), static_cast<s32>(target.Height)));
    return vp;
}

bool isEmpty(const core::rect<s32>& r) { return r.getWidth() <= 0 || r.getHeight() <= 0; }

} // namespace

Drawer2D::Drawer2D(IrrlichtDevice* device_)
    : device(device_),
      sceneManager(device_->getSceneManager()),
      driver(device_->getVideoDriver()),
      camera(1.7777778f, 1.0f, 1000.0f, 0.0001f) {
    set2DMaterialParams(material, video::ETC_REPEAT, video::ETC_REPEAT, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    polygonBuffer.Vertices.reallocate(kMaxVertices);
    polygonBuffer.Indices.reallocate(6 * kMaxVertices);
    quadBuffer.Vertices.reallocate(4);
    quadBuffer.Indices.reallocate(6);
    setColor(video::SColor(255, 255, 255, 255));
    quadCorners[0].set(0.0f, 0.0f);
    quadCorners[1].set(1.0f, 0.0f);
    quadCorners[2].set(0.0f, 1.0f);
    quadCorners[3].set(1.0f, 1.0f);
    setTextureCoordinates();
    setFiltering(true, true, 16);
    for (u16 i : {0, 2, 1, 1, 2, 3}) quadBuffer.Indices.push_back(i);
    quadBuffer.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
    triangulationBuffer.reallocate(kMaxVertices);

    if (polyMatType == kNotRegistered && isShaderDriver(driver->getDriverType())) registerPolygonMaterials(device);
}

Drawer2D::~Drawer2D() {
    // The driver holds a reference to the quad's hardware index buffer.
    driver->removeHardwareBuffer(&quadBuffer);
    driver->removeHardwareBuffer(&polygonBuffer);
    driver->removeHardwareBuffer(&batchBuffer);
}

void Drawer2D::beginQuadBatch() {
    flushQuadBatch();
    batching = true;
}

void Drawer2D::endQuadBatch() {
    flushQuadBatch();
    batching = false;
}

void Drawer2D::flushQuadBatch() {
    if (batchBuffer.Vertices.empty()) return;
    camera.set2DTransforms(device, nullptr, false);
    batchBuffer.setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX_AND_INDEX);
    batchBuffer.setDirty();
    drawWithEngine(&batchBuffer);
    batchBuffer.Vertices.set_used(0);
    batchBuffer.Indices.set_used(0);
    if (autoResetTransform) camera.reset2DTransforms(device);
}

void Drawer2D::initStaticVars() {
    Camera2DParameterCalculator::initStaticVars();
    polyMatType = kNotRegistered;
    polyMatNoTexType = kNotRegistered;
    renewCallbacks();
}

void Drawer2D::set2DMaterialParams(video::SMaterial& m, video::E_TEXTURE_CLAMP wrapU, video::E_TEXTURE_CLAMP wrapV,
                                   video::E_MATERIAL_TYPE type) {
    m.Lighting = false;
    setDepthWrite(m, false);
    m.ZBuffer = kDepthTestDisabled;
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        m.TextureLayer[i].BilinearFilter = true;
        m.TextureLayer[i].TrilinearFilter = true;
        m.TextureLayer[i].AnisotropicFilter = 255;
    }
    m.AntiAliasing = video::EAAM_SIMPLE;
    m.BackfaceCulling = false;
    m.MaterialType = type;
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        m.TextureLayer[i].TextureWrapU = wrapU;
        m.TextureLayer[i].TextureWrapV = wrapV;
    }
}

bool Drawer2D::isRoundFootprint(core::vector2d<f32> across, core::vector2d<f32> down) {
    const f32 a = across.getLength(), b = down.getLength();
    if (!(a > 0.0f) || !(b > 0.0f)) return false; // a degenerate mapping: left as asked
    // Sides at a right angle, to float rounding: the footprint is an ellipse
    // with the sides' lengths as its axes.
    constexpr f32 kRightAngle = 1e-3f;
    if (std::fabs(across.dotProduct(down)) > kRightAngle * a * b) return false;
    if (std::max(a, b) <= 1.0f) return true;
    // Round within a few per cent: a gauge's dial follows its panel's width
    // and height, a pixel or two apart.
    constexpr f32 kRound = 0.05f;
    return std::max(a, b) <= (1.0f + kRound) * std::min(a, b);
}

void Drawer2D::trilinearWhereRound(video::SMaterial& m, core::vector2d<f32> across, core::vector2d<f32> down) {
    if (m.TextureLayer[0].AnisotropicFilter == 0 || !m.getTexture(0) || !isRoundFootprint(across, down)) return;
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) m.TextureLayer[i].AnisotropicFilter = 0;
}

void Drawer2D::filterForFootprint(video::SMaterial& m, core::vector2d<f32> acrossUV, core::vector2d<f32> downUV,
                                  core::dimension2d<f32> size) const {
    video::ITexture* tex = m.getTexture(0);
    if (!roundTrilinear || !tex || !(size.Width > 0.0f) || !(size.Height > 0.0f)) return;
    const core::dimension2d<u32> texels = tex->getSize();
    const core::vector2d<f32> scale(static_cast<f32>(texels.Width), static_cast<f32>(texels.Height));
    trilinearWhereRound(m, acrossUV * scale / size.Width, downUV * scale / size.Height);
}

void Drawer2D::setColor(video::SColor c) {
    for (video::SColor& corner : cornerColors) corner = c;
}

void Drawer2D::setColors(const video::SColor* c) {
    for (int i = 0; i < 4; ++i) cornerColors[i] = c[i];
}

void Drawer2D::setTextureCoordinates(const core::vector2d<f32>* tc) {
    core::vector2d<f32> copy[4] = {tc[0], tc[1], tc[2], tc[3]}; // tc may point into this object
    for (int i = 0; i < 4; ++i) textureCoordinates[i] = copy[i];
}

void Drawer2D::setTextureCoordinates() {
    for (int i = 0; i < 4; ++i) textureCoordinates[i] = quadCorners[i];
}

void Drawer2D::setMirroring(bool mirrorU, bool mirrorV) {
    for (core::vector2d<f32>& tc : textureCoordinates) {
        if (mirrorU) tc.X = 1.0f - tc.X;
        if (mirrorV) tc.Y = 1.0f - tc.Y;
    }
}

void Drawer2D::setWrapOfAllLayers(video::E_TEXTURE_CLAMP u, video::E_TEXTURE_CLAMP v) {
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        material.TextureLayer[i].TextureWrapU = u;
        material.TextureLayer[i].TextureWrapV = v;
    }
}

void Drawer2D::setTextureWrap(video::E_TEXTURE_CLAMP u, video::E_TEXTURE_CLAMP v) { setWrapOfAllLayers(u, v); }

void Drawer2D::setFiltering(bool bilinear, bool trilinear, int anisotropic) {
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        material.TextureLayer[i].BilinearFilter = bilinear;
        material.TextureLayer[i].TrilinearFilter = trilinear;
        material.TextureLayer[i].AnisotropicFilter = static_cast<u8>(anisotropic);
    }
}

void Drawer2D::setAnisotropy(int anisotropic) {
    for (u32 i = 0; i < kMaterialTextureLayers; ++i)
        material.TextureLayer[i].AnisotropicFilter = static_cast<u8>(anisotropic);
}

void Drawer2D::reset2DTransforms() { camera.reset2DTransforms(device); }

void Drawer2D::setOverridePolygonMaterialType(const video::E_MATERIAL_TYPE* t) {
    overridePolygonMaterial = t != nullptr;
    if (t) overridePolygonMaterialType = *t;
}

video::E_MATERIAL_TYPE Drawer2D::polygonMaterialType(bool textured) const {
    if (overridePolygonMaterial) return overridePolygonMaterialType;
    const s32 id = textured ? polyMatType : polyMatNoTexType;
    // A refused shader leaves -1; never hand the engine a material it does not have.
    return id < 0 ? video::EMT_TRANSPARENT_ALPHA_CHANNEL : static_cast<video::E_MATERIAL_TYPE>(id);
}

void Drawer2D::clearGeometry(MeshBuffer* mb) {
    mb->Vertices.set_used(0);
    mb->Indices.set_used(0);
    mb->setDirty();
}

void Drawer2D::drawWithEngine(MeshBuffer* mb) {
    ++engineDraws;
    engineMaterial = mb->getMaterial();
    // Loaded meshes keep the engine's default depth test; 2D drawing is layered by
    // order alone, so a frame need not clear depth and no stale depth may hide it.
    engineMaterial.ZBuffer = kDepthTestDisabled;
    setDepthWrite(engineMaterial, false);
    enableShaderMaterialBlending(driver, engineMaterial);
    const video::SMaterial& m = engineMaterial;
    driver->setMaterial(m);
    video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(m.MaterialType));
    if (renderer) renderer->OnSetMaterial(m, m, true, nullptr);
    driver->drawMeshBuffer(mb);
    if (renderer) renderer->OnUnsetMaterial();
}

void Drawer2D::useTintAlpha(video::SMaterial& m) const {
    // This engine's alpha-channel material takes alpha from the texture alone; a
    // translucent tint must still let what lies below show through, so such a quad
    // blends with texture alpha times the tint's alpha.
    if (m.MaterialType != video::EMT_TRANSPARENT_ALPHA_CHANNEL) return;
    bool translucent = false;
    for (const video::SColor& corner : cornerColors) translucent = translucent || corner.getAlpha() < 255;
    if (!translucent) return;
    m.MaterialType = video::EMT_ONETEXTURE_BLEND;
    m.MaterialTypeParam = video::pack_textureBlendFunc(video::EBF_SRC_ALPHA, video::EBF_ONE_MINUS_SRC_ALPHA,
                                                       video::EMFN_MODULATE_1X,
                                                       video::EAS_TEXTURE | video::EAS_VERTEX_COLOR);
}

void Drawer2D::draw(video::ITexture* tex, core::vector2d<f32> pos, core::dimension2d<f32> size, f32 rotation,
                    core::vector2d<f32> pivot, const core::vector2d<f32>* texCoords) {
    if (static_cast<double>(size.Width) <= 0.0001 || static_cast<double>(size.Height) <= 0.0001) return;
    const core::vector2d<f32>* tc = texCoords ? texCoords : textureCoordinates;
    if (!batching) camera.set2DTransforms(device, nullptr, false);

    quadBuffer.Vertices.set_used(0);
    quadBuffer.Material = material;
    useTintAlpha(quadBuffer.Material);
    const f32 theta = static_cast<f32>(rotation / kDegreesPerRadian);
    const f32 c = std::cos(theta);
    const f32 s = std::sin(theta);
    for (int i = 0; i < 4; ++i) {
        const f32 lx = (quadCorners[i].X - pivot.X) * size.Width;
        const f32 ly = (quadCorners[i].Y - pivot.Y) * size.Height;
        quadBuffer.Vertices.push_back(video::S3DVertex(pos.X + lx * c + ly * s, pos.Y - lx * s + ly * c, 1.0f, 0.0f,
                                                       0.0f, -1.0f, cornerColors[i], tc[i].X, tc[i].Y));
    }
    quadBuffer.Material.BackfaceCulling = false;
    quadBuffer.Material.setTexture(0, tex);
    filterForFootprint(quadBuffer.Material, tc[1] - tc[0], tc[2] - tc[0], size);
    if (batching) {
        if (batchBuffer.Material != quadBuffer.Material || batchBuffer.Vertices.size() + 4 > kMaxVertices)
            flushQuadBatch();
        if (batchBuffer.Vertices.empty()) batchBuffer.Material = quadBuffer.Material;
        const u16 first = static_cast<u16>(batchBuffer.Vertices.size());
        for (u32 i = 0; i < 4; ++i) batchBuffer.Vertices.push_back(quadBuffer.Vertices[i]);
        for (u16 i : {0, 2, 1, 1, 2, 3}) batchBuffer.Indices.push_back(static_cast<u16>(first + i));
        return;
    }
    quadBuffer.setHardwareMappingHint(scene::EHM_NEVER, scene::EBT_VERTEX);
    quadBuffer.setDirty(scene::EBT_VERTEX);
    drawWithEngine(&quadBuffer);
    if (autoResetTransform) camera.reset2DTransforms(device);
}

void Drawer2D::draw(video::ITexture* tex, core::vector2d<s32> pos, core::dimension2d<s32> size, f32 rotation,
                    core::vector2d<f32> pivot) {
    draw(tex, core::vector2d<f32>(static_cast<f32>(pos.X), static_cast<f32>(pos.Y)),
         core::dimension2d<f32>(static_cast<f32>(size.Width), static_cast<f32>(size.Height)), rotation, pivot, nullptr);
}

void Drawer2D::draw(video::ITexture* tex, const core::rect<s32>& dest, const core::rect<s32>* clip) {
    const core::dimension2d<f32> size(static_cast<f32>(dest.getWidth()), static_cast<f32>(dest.getHeight()));
    if (!clip) {
        draw(tex,
             core::vector2d<f32>(static_cast<f32>(dest.UpperLeftCorner.X), static_cast<f32>(dest.UpperLeftCorner.Y)),
             size, 0.0f, core::vector2d<f32>(0.0f, 0.0f), nullptr);
        return;
    }
    const core::rect<s32> vp = clipViewport(driver, *clip);
    if (isEmpty(vp)) return; // clipped away entirely
    // The cut is the viewport's: the gathered quads go first, under the old one.
    flushQuadBatch();
    const bool batched = batching;
    batching = false;
    const core::rect<s32> saved = driver->getViewPort();
    driver->setViewPort(vp);
    setWrapOfAllLayers(video::ETC_CLAMP, video::ETC_CLAMP);
    const core::vector2d<s32> origin = dest.UpperLeftCorner - vp.UpperLeftCorner;
    draw(tex, core::vector2d<f32>(static_cast<f32>(origin.X), static_cast<f32>(origin.Y)), size, 0.0f,
         core::vector2d<f32>(0.0f, 0.0f), nullptr);
    setWrapOfAllLayers(video::ETC_REPEAT, video::ETC_REPEAT);
    driver->setViewPort(saved);
    batching = batched;
}

void Drawer2D::drawPart(video::ITexture* tex, const core::rect<f32>& uv, const core::rect<f32>& dest,
                        const core::rect<s32>* clip) {
    const f32 w = dest.getWidth(), h = dest.getHeight();
    if (w <= 0.0f || h <= 0.0f) return;
    core::rect<f32> cut = dest;
    if (clip) {
        cut = core::rect<f32>(std::max(dest.UpperLeftCorner.X, static_cast<f32>(clip->UpperLeftCorner.X)),
                              std::max(dest.UpperLeftCorner.Y, static_cast<f32>(clip->UpperLeftCorner.Y)),
                              std::min(dest.LowerRightCorner.X, static_cast<f32>(clip->LowerRightCorner.X)),
                              std::min(dest.LowerRightCorner.Y, static_cast<f32>(clip->LowerRightCorner.Y)));
        if (cut.getWidth() <= 0.0f || cut.getHeight() <= 0.0f) return; // clipped away entirely
    }
    const f32 du = uv.getWidth() / w, dv = uv.getHeight() / h;
    const f32 u0 = uv.UpperLeftCorner.X + du * (cut.UpperLeftCorner.X - dest.UpperLeftCorner.X);
    const f32 u1 = uv.UpperLeftCorner.X + du * (cut.LowerRightCorner.X - dest.UpperLeftCorner.X);
    const f32 v0 = uv.UpperLeftCorner.Y + dv * (cut.UpperLeftCorner.Y - dest.UpperLeftCorner.Y);
    const f32 v1 = uv.UpperLeftCorner.Y + dv * (cut.LowerRightCorner.Y - dest.UpperLeftCorner.Y);
    const core::vector2d<f32> tc[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    draw(tex, cut.UpperLeftCorner, core::dimension2d<f32>(cut.getWidth(), cut.getHeight()), 0.0f,
         core::vector2d<f32>(0.0f, 0.0f), tc);
}

void Drawer2D::drawLine(video::ITexture* tex, core::vector2d<f32> start, core::vector2d<f32> end, f32 width,
                        f32 pivotY) {
    if (start.X == end.X && start.Y == end.Y) return;
    const core::vector2d<f32> d = end - start;
    const f32 length = std::sqrt(d.X * d.X + d.Y * d.Y);
    const f32 k = std::clamp(d.X / length, -1.0f, 1.0f);
    const f32 a = static_cast<f32>(std::acos(static_cast<double>(k)) * kDegreesPerRadian);
    const f32 rotation = end.Y >= start.Y ? 360.0f - a : a;
    draw(tex, start, core::dimension2d<f32>(length, width), rotation, core::vector2d<f32>(0.0f, pivotY), nullptr);
}

void Drawer2D::drawLine(video::ITexture* tex, core::vector2d<s32> start, core::vector2d<s32> end, s32 width,
                        f32 pivotY) {
    drawLine(tex, core::vector2d<f32>(static_cast<f32>(start.X), static_cast<f32>(start.Y)),
             core::vector2d<f32>(static_cast<f32>(end.X), static_cast<f32>(end.Y)), static_cast<f32>(width), pivotY);
}

void Drawer2D::draw2DMeshBuffer(MeshBuffer* mb, const core::vector2d<f32>& pos, const core::vector2d<f32>& scale,
                                f32 rotation, const core::vector2d<f32>& pivot, const core::rect<s32>* clip) {
    flushQuadBatch();
    const core::rect<s32> saved = driver->getViewPort();
    core::vector2d<f32> p = pos;
    core::rect<s32> r = saved;
    if (clip) {
        r = clipViewport(driver, *clip);
        if (isEmpty(r)) return; // clipped away entirely
        driver->setViewPort(r);
        p -= core::vector2d<f32>(static_cast<f32>(r.UpperLeftCorner.X), static_cast<f32>(r.UpperLeftCorner.Y));
    }
    camera.setAspectRatio(static_cast<f32>(r.getWidth()) / static_cast<f32>(r.getHeight()));
    const f32 dist = camera.getRecommendedInverseProjectionDistance();
    const core::matrix4 world = createOptimized2DTransform(
        p, scale, static_cast<f32>(rotation / kDegreesPerRadian), pivot, camera.getCameraScreenParameters(),
        core::dimension2d<u32>(static_cast<u32>(r.getWidth()), static_cast<u32>(r.getHeight())), dist);
    camera.set2DTransforms(device, &world, true);
    drawWithEngine(mb);
    if (autoResetTransform || clip) camera.reset2DTransforms(device);
    if (clip) driver->setViewPort(saved);
}

void Drawer2D::draw2DMeshBuffer(MeshBuffer* mb) {
    flushQuadBatch();
    camera.set2DTransforms(device, nullptr, false);
    drawWithEngine(mb);
    if (autoResetTransform) camera.reset2DTransforms(device);
}

void drawLoadingBar(IrrlichtDevice* device, const video::SColor& color, const core::rect<s32>& r, f32 fraction) {
    video::IVideoDriver* driver = device->getVideoDriver();
    const s32 w = r.getWidth();
    const s32 h = r.getHeight();
    const s32 m = static_cast<s32>(std::trunc(std::min(w, h) * 0.2));
    const s32 right = static_cast<s32>(
        std::trunc((w - 2 * m) * static_cast<double>(fraction) + r.UpperLeftCorner.X + m));
    driver->draw2DRectangleOutline(r, color);
    driver->draw2DRectangle(
        color, core::rect<s32>(r.UpperLeftCorner.X + m, r.UpperLeftCorner.Y + m, right, r.LowerRightCorner.Y - m),
        nullptr);
}
