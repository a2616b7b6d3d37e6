#include "gui/draw/FlexibleFont.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/TextDrawRecorder.h"
#include "util/angles.h"

#include <IMaterialRenderer.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>

using namespace irr;

namespace {

using MeshBuffer = scene::CMeshBuffer<video::S3DVertex>;

const wchar_t kTooLongText[] = L"Text too long for meshbuffer.";
constexpr u32 kTooLongLength = sizeof(kTooLongText) / sizeof(kTooLongText[0]) - 1;

// Stands in for the space glyph of a font that has none, so layout never reads
// a missing entry (the loader refuses such fonts).
const IFontLoader::FontCharacter kEmptyGlyph{};

// Non-negative float to unsigned integer by truncation; NaN and negatives give 0.
u32 toUnsigned(f32 v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 4294967295.0f) return 0xffffffffu;
    return static_cast<u32>(v);
}

// to - from without wrapping: rectangles that reach far off the screen have
// sides and distances that do not fit an s32.
f32 span(s32 from, s32 to) { return static_cast<f32>(static_cast<std::int64_t>(to) - from); }

s32 roundToInt(f32 v) {
    const f32 r = std::floor(v + 0.5f);
    if (!(r > -2147483648.0f)) return r < 0.0f ? -2147483647 - 1 : 0;  // -inf or NaN
    if (r >= 2147483647.0f) return 2147483647;
    return static_cast<s32>(r);
}

}  // namespace

FillMeshBufferCharacterCallback::FillMeshBufferCharacterCallback(MeshBuffer* meshBuffer_,
                                                                 core::CMatrix4<f32>* transform_,
                                                                 video::SColor color_, f32 italicGradient_,
                                                                 s32 maxLineWidth_, u32 lineStartVertex_)
    : meshBuffer(meshBuffer_),
      transform(transform_),
      color(color_),
      italicGradient(italicGradient_),
      maxLineWidth(maxLineWidth_),
      lineStartVertex(lineStartVertex_) {}

void FillMeshBufferCharacterCallback::OnCharacter(const IFontLoader::FontCharacter& g, s32, s32 x, s32 y) {
    const u32 p = meshBuffer->Vertices.size();
    const f32 left = static_cast<f32>(x);
    const f32 top = static_cast<f32>(y);
    const f32 w = static_cast<f32>(g.width);
    const f32 h = static_cast<f32>(g.height);
    const f32 slant = h * italicGradient;  // the top edge moves right
    core::vector3df corners[4] = {core::vector3df(left + slant, top, 1.0f), core::vector3df(left, top + h, 1.0f),
                                  core::vector3df(left + w + slant, top, 1.0f), core::vector3df(left + w, top + h, 1.0f)};
    const f32 u[4] = {g.texLeft, g.texLeft, g.texRight, g.texRight};
    const f32 v[4] = {g.texTop, g.texBottom, g.texTop, g.texBottom};
    for (int i = 0; i < 4; ++i) {
        if (transform) transform->transformVect(corners[i]);
        meshBuffer->Vertices.push_back(video::S3DVertex(corners[i], core::vector3df(0.0f, 0.0f, -1.0f), color,
                                                        core::vector2d<f32>(u[i], v[i])));
    }
    const u16 q = static_cast<u16>(p);
    const u16 indices[6] = {q, static_cast<u16>(q + 1), static_cast<u16>(q + 2),
                            static_cast<u16>(q + 2), static_cast<u16>(q + 1), static_cast<u16>(q + 3)};
    for (u16 i : indices) meshBuffer->Indices.push_back(i);
}

void FillMeshBufferCharacterCallback::OnLineFinished(s32 penX) {
    const s32 d = maxLineWidth - penX;
    const u32 end = meshBuffer->Vertices.size();
    if (d >= 2) {
        const f32 shift = static_cast<f32>(d / 2);
        for (u32 i = lineStartVertex; i < end; ++i) meshBuffer->Vertices[i].Pos.X += shift;
    }
    lineStartVertex = end;
}

void DimensionFinderCallback::OnCharacter(const IFontLoader::FontCharacter& g, s32, s32 x, s32) {
    width = std::max(width, x - g.xoffset + static_cast<s32>(g.xadvance));
}

void DimensionFinderCallback::OnLineFinished(s32) { ++lines; }

void CharPosFinderCallback::OnCharacter(const IFontLoader::FontCharacter&, s32 index, s32 x, s32) {
    if (result == -1 && position < x) result = index - 1;
}

core::dimension2d<u32> get2DDimensionFromMeshBuffer(const scene::IMeshBuffer& buffer) {
    const core::vector3df extent = buffer.getBoundingBox().getExtent();
    return core::dimension2d<u32>(toUnsigned(extent.X), toUnsigned(extent.Y));
}

FlexibleFont::FlexibleFont(FlexibleFontManager* manager_)
    : manager(manager_), device(manager_->getDevice()), camera(1.7777778f, 1.0f, 1000.0f, 0.0001f) {
    defaultShadow.offset = core::vector2d<f32>(0.0f, 0.0f);
    defaultShadow.smoothing = 0.2f;
    defaultShadow.color = video::SColor(0xff000000);
}

const IFontLoader::FontCharacter& FlexibleFont::glyphOf(u32 c) const {
    if (auto* node = fontDefinition.characters.find(c)) return node->getValue();
    if (auto* space = fontDefinition.characters.find(32)) return space->getValue();
    return kEmptyGlyph;
}

s32 FlexibleFont::kerningOf(core::stringw& key, wchar_t previous, wchar_t current) const {
    if (fontDefinition.kerning.empty()) return 0;
    key[0] = previous;
    key[1] = current;
    auto* node = fontDefinition.kerning.find(key);
    return node ? node->getValue() : 0;
}

void FlexibleFont::walkText(const wchar_t* text, s32 tabSize, ICharacterCallback& callback) const {
    if (!text) text = L"";
    const u32 spaceAdvance = glyphOf(32).xadvance;
    const u32 tabs = tabSize < 1 ? 1u : static_cast<u32>(tabSize);
    const s32 base = static_cast<s32>(fontDefinition.base);
    core::stringw key(L"  ");
    s32 penX = 0;
    s32 lineTop = 0;
    for (s32 i = 0; text[i] != 0; ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            callback.OnLineFinished(penX);
            lineTop += base;
            penX = 0;
        } else if (c == L'\r') {
            penX = 0;
        } else if (c == L'\t') {
            if (spaceAdvance > 0) {  // a font without space advance has no tab stops
                const u32 x = penX > 0 ? static_cast<u32>(penX) : 0u;
                penX = static_cast<s32>((x / spaceAdvance / tabs + 1) * spaceAdvance * tabs);
            }
        } else {
            const IFontLoader::FontCharacter& g = glyphOf(static_cast<u32>(c));
            if (i > 0) penX += kerningOf(key, text[i - 1], c);
            callback.OnCharacter(g, i, penX + g.xoffset, lineTop + g.yoffset);
            penX += static_cast<s32>(g.xadvance);
        }
    }
    callback.OnLineFinished(penX);
}

FlexibleFont::TextExtent FlexibleFont::measureText(const wchar_t* text, s32 tabSize) const {
    DimensionFinderCallback dim;
    walkText(text, tabSize, dim);
    return TextExtent{dim.width, dim.lines};
}

core::dimension2d<u32> FlexibleFont::scaleExtent(TextExtent extent, core::vector2d<f32> scale) const {
    const f32 lineFeeds = static_cast<f32>(extent.lines - 1);
    const f32 height = static_cast<f32>(fontDefinition.lineHeight) + lineFeeds * static_cast<f32>(fontDefinition.base);
    return core::dimension2d<u32>(toUnsigned(static_cast<f32>(extent.width) * scale.X + 0.5f),
                                  toUnsigned(height * scale.Y + 0.5f));
}

core::dimension2d<u32> FlexibleFont::getDimensionWithTabs(const wchar_t* text, s32 tabSize,
                                                          core::vector2d<f32> scale) const {
    return scaleExtent(measureText(text, tabSize), scale);
}

core::dimension2d<u32> FlexibleFont::getDimension(const wchar_t* text) const {
    return getDimensionWithTabs(text, defaultTabSize, defaultScale);
}

s32 FlexibleFont::getCharacterFromPos(const wchar_t* text, s32 pixel_x) const {
    CharPosFinderCallback finder(roundToInt(static_cast<f32>(pixel_x) / defaultScale.X));
    walkText(text, defaultTabSize, finder);
    return finder.result;
}

s32 FlexibleFont::getKerningWidth(const wchar_t* thisLetter, const wchar_t* previousLetter) const {
    if (!thisLetter || !previousLetter) return 0;
    core::stringw key(L"  ");
    const s32 k = kerningOf(key, previousLetter[0], thisLetter[0]);
    return roundToInt(static_cast<f32>(k) * defaultScale.X);
}

void FlexibleFont::fillMeshBuffer(MeshBuffer& buffer, const wchar_t* text, s32 tabSize, bool centerLines,
                                  video::SColor color, f32 italicGradient, core::CMatrix4<f32>* transform,
                                  video::E_MATERIAL_TYPE materialType, bool filter, bool recalculateBoundingBox) const {
    if (!text) text = L"";
    const u32 vertices = buffer.Vertices.size();
    std::uint64_t length = std::wcslen(text);
    if (vertices + 4 * length > kMaxVertices) {
        text = kTooLongText;
        length = kTooLongLength;
        if (vertices + 4 * length > kMaxVertices) {
            std::fprintf(stderr, "Meshbuffer full: Cannot even fill error message.\n");
            return;
        }
    }
    const u32 n = static_cast<u32>(length);
    // Control characters count too: at most one growth per array.
    buffer.Vertices.reallocate(vertices + 4 * n);
    buffer.Indices.reallocate(buffer.Indices.size() + 6 * n);

    const s32 maxLineWidth =
        centerLines ? static_cast<s32>(getDimensionWithTabs(text, tabSize, core::vector2d<f32>(1.0f, 1.0f)).Width) : 0;
    FillMeshBufferCharacterCallback filler(&buffer, transform, color, italicGradient, maxLineWidth, vertices);
    walkText(text, tabSize, filler);

    video::SMaterial& m = buffer.Material;
    m.Lighting = false;
    setDepthWrite(m, false);
    m.ZBuffer = kDepthTestDisabled;
    m.BackfaceCulling = false;
    m.AntiAliasing = video::EAAM_SIMPLE;
    for (u32 i = 0; i < kMaterialTextureLayers; ++i) {
        m.TextureLayer[i].BilinearFilter = filter;
        m.TextureLayer[i].TrilinearFilter = filter;
        m.TextureLayer[i].AnisotropicFilter = 255;
        m.TextureLayer[i].TextureWrapU = video::ETC_CLAMP;
        m.TextureLayer[i].TextureWrapV = video::ETC_CLAMP;
    }
    m.MaterialType = materialType;
    m.setTexture(0, fontDefinition.texture);

    if (recalculateBoundingBox) buffer.recalculateBoundingBox();
    buffer.setDirty(scene::EBT_VERTEX_AND_INDEX);
}

void FlexibleFont::drawFontMeshBuffer(const scene::IMeshBuffer& buffer, const core::rect<s32>& drawRect,
                                      f32 smoothingFactor, f32 fatness, f32 borderSize, video::SColor borderColor,
                                      const FlexibleFontManager::Shadow* shadow, core::vector2d<f32> position,
                                      core::vector2d<f32> scale, f32 rotation, core::vector2d<f32> pivot) {
    if (span(drawRect.UpperLeftCorner.X, drawRect.LowerRightCorner.X) <= 0.0f ||
        span(drawRect.UpperLeftCorner.Y, drawRect.LowerRightCorner.Y) <= 0.0f)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::rect<s32> keptViewPort = driver->getViewPort();
    driver->setViewPort(drawRect);
    // The driver cuts the viewport at the edges of the render target: place the
    // text relative to the viewport it really got, so that it does not move.
    const core::rect<s32> viewPort = driver->getViewPort();
    if (viewPort.getWidth() <= 0 || viewPort.getHeight() <= 0) {
        driver->setViewPort(keptViewPort);
        return;
    }
    position.X += span(viewPort.UpperLeftCorner.X, drawRect.UpperLeftCorner.X);
    position.Y += span(viewPort.UpperLeftCorner.Y, drawRect.UpperLeftCorner.Y);
    const u32 w = static_cast<u32>(viewPort.getWidth());
    const u32 h = static_cast<u32>(viewPort.getHeight());

    camera.setAspectRatio(static_cast<f32>(w) / static_cast<f32>(h));
    const core::matrix4 world = createOptimized2DTransform(
        position, scale, rotation * static_cast<f32>(kRadiansPerDegree), pivot, camera.getCameraScreenParameters(),
        core::dimension2d<u32>(w, h), camera.getRecommendedInverseProjectionDistance());
    camera.set2DTransforms(device, &world, true);

    // A smaller scale needs a wider soft edge in distance units for the same pixels.
    manager->setSmoothing(smoothingFactor / (16.0f * std::sqrt((scale.X * scale.X + scale.Y * scale.Y) / 2.0f)));
    manager->setFatness(fatness);
    manager->setBorderSize(borderSize);
    manager->setBorderColor(borderColor);
    manager->setShadow(shadow ? *shadow : FlexibleFontManager::Shadow());

    video::SMaterial material = buffer.getMaterial();
    enableShaderMaterialBlending(driver, material);
    driver->setMaterial(material);
    video::IMaterialRenderer* renderer = driver->getMaterialRenderer(material.MaterialType);
    if (renderer) renderer->OnSetMaterial(material, material, true, nullptr);
    driver->drawMeshBuffer(&buffer);
    driver->setViewPort(keptViewPort);
    if (autoResetTransform) camera.reset2DTransforms(device);
    if (renderer) renderer->OnUnsetMaterial();
}

void FlexibleFont::drawFontMeshBuffer(const scene::IMeshBuffer& buffer, core::dimension2d<u32> textSize,
                                      const core::rect<s32>& target, bool centerX, bool centerY,
                                      const core::rect<s32>* clip) {
    core::rect<s32> area = device->getVideoDriver()->getViewPort();
    if (clip) {
        area = core::rect<s32>(std::max(clip->UpperLeftCorner.X, area.UpperLeftCorner.X),
                               std::max(clip->UpperLeftCorner.Y, area.UpperLeftCorner.Y),
                               std::min(clip->LowerRightCorner.X, area.LowerRightCorner.X),
                               std::min(clip->LowerRightCorner.Y, area.LowerRightCorner.Y));
        if (area.UpperLeftCorner.X > area.LowerRightCorner.X) area.UpperLeftCorner.X = area.LowerRightCorner.X;
        if (area.UpperLeftCorner.Y > area.LowerRightCorner.Y) area.UpperLeftCorner.Y = area.LowerRightCorner.Y;
    }
    core::rect<s32> drawRect = target;
    drawRect.clipAgainst(area);

    // Clipping never moves the text: its position stays relative to target.
    core::vector2d<f32> position(span(drawRect.UpperLeftCorner.X, target.UpperLeftCorner.X),
                                 span(drawRect.UpperLeftCorner.Y, target.UpperLeftCorner.Y));
    core::vector2d<f32> pivot(0.0f, 0.0f);
    if (centerX) {
        pivot.X = static_cast<f32>(textSize.Width) / 2.0f;
        position.X += span(target.UpperLeftCorner.X, target.LowerRightCorner.X) / 2.0f;
    }
    if (centerY) {
        pivot.Y = static_cast<f32>(textSize.Height) / 2.0f;
        position.Y += span(target.UpperLeftCorner.Y, target.LowerRightCorner.Y) / 2.0f;
    }
    drawFontMeshBuffer(buffer, drawRect, defaultSmoothingFactor, defaultFatness, defaultBorderSize, defaultBorderColor,
                       &defaultShadow, position, defaultScale, 0.0f, pivot);
}

void FlexibleFont::draw(const core::stringw& text, const core::rect<s32>& position, video::SColor color, bool hcenter,
                        bool vcenter, const core::rect<s32>* clip) {
    drawText(text, position, color, hcenter, vcenter, clip, true);
}

void FlexibleFont::drawFlat(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                            bool hcenter, bool vcenter, const core::rect<s32>* clip) {
    drawText(text, position, color, hcenter, vcenter, clip, false);
}

void FlexibleFont::drawText(const core::stringw& text, const core::rect<s32>& position, video::SColor color,
                            bool hcenter, bool vcenter, const core::rect<s32>* clip, bool anisotropic) {
    meshBuffer.Vertices.set_used(0);
    meshBuffer.Indices.set_used(0);
    fillMeshBuffer(meshBuffer, text.c_str(), defaultTabSize, hcenter, color, defaultItalicGradient, nullptr,
                   defaultMaterialType, true, true);
    if (!anisotropic)
        for (video::SMaterialLayer& layer : meshBuffer.Material.TextureLayer) layer.AnisotropicFilter = 0;
    meshBuffer.setDirty(scene::EBT_VERTEX_AND_INDEX);
    const core::dimension2d<u32> size =
        getDimensionWithTabs(text.c_str(), defaultTabSize, core::vector2d<f32>(1.0f, 1.0f));
    drawFontMeshBuffer(meshBuffer, size, position, hcenter, vcenter, clip);
    if (TextDrawRecorder::active())
        TextDrawRecorder::note(device->getVideoDriver(), text.c_str(),
                               getDimensionWithTabs(text.c_str(), defaultTabSize, defaultScale),
                               measureText(text.c_str(), defaultTabSize).lines, position, hcenter, vcenter, clip, color);
}

f32 FlexibleFont::calculateOptimalScale(const wchar_t* text, core::dimension2d<u32> box, s32 tabSize) const {
    if (tabSize < 0) tabSize = defaultTabSize;
    const core::dimension2d<u32> size = getDimensionWithTabs(text, tabSize, core::vector2d<f32>(1.0f, 1.0f));
    // The + 1 keeps an empty text finite.
    return std::min(static_cast<f32>(box.Width) / static_cast<f32>(size.Width + 1),
                    static_cast<f32>(box.Height) / static_cast<f32>(size.Height + 1));
}

void FlexibleFont::drawWithOptimalScale(const core::stringw& text, video::SColor color, const core::rect<s32>& rect,
                                        const core::rect<s32>* clip, bool atLeastDefaultScale) {
    const core::dimension2d<u32> box(toUnsigned(span(rect.UpperLeftCorner.X, rect.LowerRightCorner.X)),
                                     toUnsigned(span(rect.UpperLeftCorner.Y, rect.LowerRightCorner.Y)));
    f32 s = calculateOptimalScale(text.c_str(), box, defaultTabSize);
    if (atLeastDefaultScale) s = std::max(defaultScale.X, s);
    const core::vector2d<f32> keptScale = defaultScale;
    defaultScale = core::vector2d<f32>(s, s);
    draw(text, rect, color, true, true, clip);
    defaultScale = keptScale;
}

void FlexibleFont::reset2DTransforms() { camera.reset2DTransforms(device); }
