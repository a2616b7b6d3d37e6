// The 2D drawing service: quads, lines, placed meshes, polygon strokes, filled
// polygons, rounded rectangles and arcs, all drawn as engine mesh buffers under
// the 2D camera. Coordinates are pixels of the current viewport (origin top-left,
// y down); angles are degrees, positive counter-clockwise on the screen. Quad
// corners, corner colours and texture coordinates go top-left, top-right,
// bottom-left, bottom-right.
#pragma once

#include "gui/draw/Transformation2DHelpers.h"

#include <CMeshBuffer.h>
#include <S3DVertex.h>
#include <SColor.h>
#include <SMaterial.h>
#include <irrArray.h>
#include <rect.h>

namespace irr {
class IrrlichtDevice;
namespace scene { class ISceneManager; }
namespace video { class ITexture; class IVideoDriver; }
}

class Drawer2D {
public:
    using PointList = irr::core::array<irr::core::vector2d<irr::f32>>;
    using MeshBuffer = irr::scene::CMeshBuffer<irr::video::S3DVertex>;

    // Largest vertex count of one mesh buffer (16-bit indices).
    static constexpr irr::u32 kMaxVertices = 65536;

    explicit Drawer2D(irr::IrrlichtDevice* device);
    ~Drawer2D();
    Drawer2D(const Drawer2D&) = delete;
    Drawer2D& operator=(const Drawer2D&) = delete;

    // Resets the state shared by all instances; run before the first instance of
    // a (new) device is created and never while an older device still lives.
    static void initStaticVars();
    static void set2DMaterialParams(irr::video::SMaterial& material, irr::video::E_TEXTURE_CLAMP wrapU,
                                    irr::video::E_TEXTURE_CLAMP wrapV, irr::video::E_MATERIAL_TYPE type);
    // Whether a texture laid over a quad whose sides take `across` and `down`
    // texels per pixel (the texture's steps along the quad's top and left
    // side) has a round footprint: magnified both ways, or shrunk alike both
    // ways (within a few per cent) at a right angle, as a turned or scaled
    // square is. For an exactly round footprint anisotropic filtering is by
    // its definition the trilinear filter, which a graphics chip gives, and a
    // few per cent off round it is nearly that; the software rasterizer's
    // elliptical filter gives nearly the same pixels at several times the cost.
    static bool isRoundFootprint(irr::core::vector2d<irr::f32> across, irr::core::vector2d<irr::f32> down);
    // The material's anisotropic filtering off where its first texture's footprint is round.
    static void trilinearWhereRound(irr::video::SMaterial& material, irr::core::vector2d<irr::f32> across,
                                    irr::core::vector2d<irr::f32> down);
    // While on, each quad whose texture's footprint is round goes with
    // trilinear filtering instead of the drawer's anisotropic one (off by
    // default: the skin's panes are drawn shrunk at their edges on purpose).
    void setTrilinearWhereRound(bool on) { roundTrilinear = on; }
    bool isTrilinearWhereRound() const { return roundTrilinear; }
    // The switch applied to a material of the drawer's that lays its first
    // texture over a quad of `size` pixels along the texture coordinates'
    // steps `acrossUV` (top side) and `downUV` (left side): for the drawer's
    // own quads and for meshes drawn in its quad material.
    void filterForFootprint(irr::video::SMaterial& material, irr::core::vector2d<irr::f32> acrossUV,
                            irr::core::vector2d<irr::f32> downUV, irr::core::dimension2d<irr::f32> size) const;

    // Quad colour and texture state.
    void setColor(irr::video::SColor c);
    void setColors(const irr::video::SColor* c);
    irr::video::SColor getColor(irr::u32 i) const { return cornerColors[i]; }
    void setTextureCoordinates(const irr::core::vector2d<irr::f32>* tc);
    void setTextureCoordinates();
    void setMirroring(bool mirrorU, bool mirrorV);
    void setMaterialType(irr::video::E_MATERIAL_TYPE t) { material.MaterialType = t; }
    irr::video::E_MATERIAL_TYPE getMaterialType() const { return material.MaterialType; }
    // The material quads are drawn with (type, filtering, wrap), for meshes
    // that must look like the quads they stand for.
    const irr::video::SMaterial& getQuadMaterial() const { return material; }
    void setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v);
    void setFiltering(bool bilinear, bool trilinear, int anisotropic);
    // The anisotropic filtering of quads alone (0 off). It serves surfaces seen
    // at a slant; on screen-aligned 2D quads, mostly magnified, it changes little
    // and costs the software rasterizer several times a plain draw.
    int getAnisotropy() const { return material.TextureLayer[0].AnisotropicFilter; }
    // Multisampling of quads (on by default). A quad whose edges lie on pixel
    // edges, or in fully transparent texels, looks the same without it, and
    // the software rasterizer then blends one sample per pixel instead of each.
    void setMultisampling(bool on) { material.AntiAliasing = on ? irr::video::EAAM_SIMPLE : irr::video::EAAM_OFF; }
    bool isMultisampling() const { return material.AntiAliasing != irr::video::EAAM_OFF; }
    void setAnisotropy(int anisotropic);
    void setAutoResetTransformEnabled(bool on) { autoResetTransform = on; }
    // Quad batching: while on, consecutive unclipped quads (and lines) of one
    // material (texture, type, filtering, wrap) gather into one mesh and reach
    // the engine as one draw, which costs the software rasterizer far less than
    // a draw each. Every other draw of this drawer sends the gathered quads
    // first, so the order of the picture never changes; whoever draws past the
    // drawer (fonts, the engine's own 2D calls) calls flushQuadBatch first.
    void beginQuadBatch();
    void flushQuadBatch();
    void endQuadBatch();
    bool isQuadBatching() const { return batching; }
    // Draws the engine was handed since construction (quads, meshes, batches).
    irr::u32 engineDrawCount() const { return engineDraws; }
    void reset2DTransforms();
    void setDefaultPolygonAAValue(irr::f32 aa) { defaultPolygonAAValue = aa; }
    irr::f32 getDefaultPolygonAAValue() const { return defaultPolygonAAValue; }
    // Null: polygons choose their shader material; else they all use *t.
    void setOverridePolygonMaterialType(const irr::video::E_MATERIAL_TYPE* t);

    // Quads. pos is the screen position of the pivot, which is given in unit-quad
    // coordinates (0,0 top-left, 1,1 bottom-right). A null texture draws the
    // corner colours alone.
    void draw(irr::video::ITexture* tex, irr::core::vector2d<irr::f32> pos, irr::core::dimension2d<irr::f32> size,
              irr::f32 rotation, irr::core::vector2d<irr::f32> pivot,
              const irr::core::vector2d<irr::f32>* texCoords = nullptr);
    void draw(irr::video::ITexture* tex, irr::core::vector2d<irr::s32> pos, irr::core::dimension2d<irr::s32> size,
              irr::f32 rotation, irr::core::vector2d<irr::f32> pivot);
    // Texture stretched into dest, optionally cut at clip.
    void draw(irr::video::ITexture* tex, const irr::core::rect<irr::s32>& dest,
              const irr::core::rect<irr::s32>* clip = nullptr);
    // The part uv (texture coordinates, top-left to bottom-right) of the
    // texture stretched into dest. The cut at clip moves the quad's corners
    // and their coordinates instead of the viewport, so the quad still joins a
    // batch; the pixels inside are those of the uncut quad.
    void drawPart(irr::video::ITexture* tex, const irr::core::rect<irr::f32>& uv, const irr::core::rect<irr::f32>& dest,
                  const irr::core::rect<irr::s32>* clip = nullptr);

    // A band of the given width; its start lies pivotY * width below the band's top edge.
    void drawLine(irr::video::ITexture* tex, irr::core::vector2d<irr::f32> start, irr::core::vector2d<irr::f32> end,
                  irr::f32 width, irr::f32 pivotY);
    void drawLine(irr::video::ITexture* tex, irr::core::vector2d<irr::s32> start, irr::core::vector2d<irr::s32> end,
                  irr::s32 width, irr::f32 pivotY);

    // A mesh in its own units, placed at pos (pixels) by scale, rotation and
    // pivot (mesh units), optionally cut at clip. Drawn with its own material.
    void draw2DMeshBuffer(MeshBuffer* mb, const irr::core::vector2d<irr::f32>& pos,
                          const irr::core::vector2d<irr::f32>& scale, irr::f32 rotation,
                          const irr::core::vector2d<irr::f32>& pivot, const irr::core::rect<irr::s32>* clip = nullptr);
    // A mesh whose vertices are already in pixels.
    void draw2DMeshBuffer(MeshBuffer* mb);

    // Strokes along a polyline: width in pixels, u grows by uScale per pixel of
    // path, ratio places the line inside the band (0.5 centred), continuous
    // shares one vertex pair per point.
    void drawPolygon(const PointList& poly, irr::video::SColor color, irr::f32 width, irr::f32 uScale,
                     irr::video::ITexture* tex, bool closed, irr::f32 ratio, bool continuous);
    void drawFilledPolygon(const PointList& poly, irr::video::SColor color, irr::core::vector2d<irr::f32> texOrigin,
                           irr::core::vector2d<irr::f32> texEnd, irr::video::ITexture* tex, irr::f32 texScale);
    // r is the inner rectangle; the shape reaches cornerSize pixels beyond it and
    // the texture's corner regions span cornerTex of its size.
    void drawRectWithCorner(const irr::core::rect<irr::f32>& r, irr::f32 cornerTex, irr::f32 cornerSize,
                            irr::video::ITexture* tex, irr::video::SColor color,
                            const irr::core::rect<irr::s32>* clip = nullptr);
    // Angle 0 lies left of the centre; angles grow clockwise on the screen.
    void drawArc(irr::video::ITexture* tex, irr::core::vector2d<irr::s32> center, irr::f32 radius,
                 irr::f32 startAngle, irr::f32 endAngle, irr::f32 stepAngle, irr::s32 width, irr::f32 ratio);

    // The mesh fillers behind the shape draws. Input that gives no drawable
    // shape leaves mb without vertices and indices, so no stale shape is drawn.
    void fillPolygonMeshBuffer(MeshBuffer* mb, const PointList& poly, irr::video::SColor color, irr::f32 width,
                               irr::f32 uScale, irr::video::ITexture* tex, bool closed, irr::f32 ratio,
                               bool continuous, irr::f32 aa);
    void fillRectWithCornerMeshBuffer(MeshBuffer* mb, const irr::core::rect<irr::f32>& r, irr::f32 cornerTex,
                                      irr::f32 cornerSize, irr::video::ITexture* tex, irr::video::SColor color);
    void fillArcMeshBuffer(MeshBuffer* mb, irr::video::ITexture* tex, irr::core::vector2d<irr::f32> center,
                           irr::f32 radius, irr::f32 startAngle, irr::f32 endAngle, irr::f32 stepAngle,
                           irr::video::SColor color, irr::f32 width, irr::f32 ratio, irr::f32 uScale, bool continuous,
                           irr::f32 aa);

private:
    friend struct Drawer2DTestPeer;

    // setMaterial, the renderer's OnSetMaterial, drawMeshBuffer, OnUnsetMaterial,
    // with the buffer's material adapted to the engine's shader blending.
    void drawWithEngine(MeshBuffer* mb);
    // The material a stroke uses: the override, else the registered shader
    // material (the alpha-channel material where none could be registered).
    irr::video::E_MATERIAL_TYPE polygonMaterialType(bool textured) const;
    // Switches a quad's alpha-channel material to one that also blends the tint's alpha.
    void useTintAlpha(irr::video::SMaterial& m) const;
    // Material settings of a stroke (the first step of every stroke filler).
    void setPolygonMaterial(MeshBuffer* mb, irr::video::ITexture* tex, irr::f32 aa) const;
    void setWrapOfAllLayers(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v);
    static void clearGeometry(MeshBuffer* mb);

    irr::IrrlichtDevice* device;
    irr::scene::ISceneManager* sceneManager;
    irr::video::IVideoDriver* driver;
    MeshBuffer polygonBuffer;
    MeshBuffer quadBuffer;
    MeshBuffer batchBuffer;
    bool batching = false;
    bool roundTrilinear = false;
    irr::u32 engineDraws = 0;
    irr::video::SColor cornerColors[4];
    irr::video::SMaterial material;
    irr::core::vector2d<irr::f32> quadCorners[4];
    irr::core::vector2d<irr::f32> textureCoordinates[4];
    PointList triangulationBuffer;
    Camera2DParameterCalculator camera;
    bool autoResetTransform = true;
    irr::f32 defaultPolygonAAValue = 0.0f;
    irr::video::E_MATERIAL_TYPE overridePolygonMaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    bool overridePolygonMaterial = false;
    PointList preprocessedPolygon;
    // The material handed to the engine for the current draw (see drawWithEngine).
    irr::video::SMaterial engineMaterial;
};

// One of the drawer's switches set while it lives (nothing without a
// drawer), the drawer's own setting back after.
template <bool (Drawer2D::*Get)() const, void (Drawer2D::*Set)(bool)>
class ScopedDrawerSwitch {
public:
    ScopedDrawerSwitch(Drawer2D* drawer, bool on) : drawer(drawer), kept(drawer && (drawer->*Get)()) {
        if (drawer) (drawer->*Set)(on);
    }
    ~ScopedDrawerSwitch() {
        if (drawer) (drawer->*Set)(kept);
    }
    ScopedDrawerSwitch(const ScopedDrawerSwitch&) = delete;
    ScopedDrawerSwitch& operator=(const ScopedDrawerSwitch&) = delete;

private:
    Drawer2D* drawer;
    bool kept;
};

// The drawer's quads with round footprints go trilinear while it lives
// (Drawer2D::setTrilinearWhereRound).
class TrilinearWhereRound
    : public ScopedDrawerSwitch<&Drawer2D::isTrilinearWhereRound, &Drawer2D::setTrilinearWhereRound> {
public:
    explicit TrilinearWhereRound(Drawer2D* drawer) : ScopedDrawerSwitch(drawer, true) {}
};

// An outlined bar filled to `fraction` (not clamped), drawn with the engine's
// own 2D rectangles.
void drawLoadingBar(irr::IrrlichtDevice* device, const irr::video::SColor& color, const irr::core::rect<irr::s32>& r,
                    irr::f32 fraction);

// Prepares a polyline for stroking: drops points within 0.01 * width of their
// predecessor and adds points around corners sharper than 90 degrees.
void preprocessPoly(const Drawer2D::PointList& in, Drawer2D::PointList& out, irr::f32 width, irr::f32 ratio,
                    bool closed);

// Removes, in place, points where the outline folds back, collinear middle
// points and points between degenerate edges.
void optimizePolygon(Drawer2D::PointList& poly, irr::f32 tolerance, bool closed);
