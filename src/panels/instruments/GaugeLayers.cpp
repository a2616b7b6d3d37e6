#include "panels/instruments/GaugeLayers.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FrameTarget.h"
#include "panels/PanelEnvironment.h"
#include "panels/SharedRenderTargets.h"
#include "panels/instruments/CellRectangles.h"
#include "panels/instruments/LayerTiles.h"
#include "panels/instruments/PictureCopy.h"
#include "util/angles.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using namespace irr;

namespace {
bool shortcutsEnabled = true;
using instrument_colours::kWhite;
int pictureCounter = 0;  // keeps the pictures' texture names apart
}  // namespace

GaugeLayers::GaugeLayers(PanelEnvironment& environment, Drawer2D* drawer, video::IVideoDriver* driver)
    : environment(environment), drawer(drawer), driver(driver) {}

GaugeLayers::~GaugeLayers() {
    for (auto& entry : pictures) {
        release(entry.second);
        if (entry.second.texture) entry.second.texture->drop();
    }
    for (auto& entry : tiles) std::get<0>(entry.first)->drop();
}

void GaugeLayers::setShortcutsEnabled(bool on) { shortcutsEnabled = on; }
bool GaugeLayers::areShortcutsEnabled() { return shortcutsEnabled; }

void GaugeLayers::drawDirect(const GaugeGeometry& gauge, video::ITexture* texture, video::SColor colour,
                             Placement placement) {
    const core::rect<s32> saved = driver->getViewPort();
    driver->setViewPort(gauge.square);
    drawer->setColor(colour);
    drawLayer(gauge, texture, placement);
    driver->setViewPort(saved);
}

void GaugeLayers::drawLayer(const GaugeGeometry& gauge, video::ITexture* texture, Placement placement) {
    const bool flip = texture && texture->isRenderTarget() && mirrorsTargets();
    if (flip) drawer->setMirroring(false, true);
    if (placement == ON_DIAL) {
        gauge.drawOnDial(drawer, texture, 0.0f);
    } else {
        gauge.drawOverSquare(drawer, texture);
    }
    if (flip) drawer->setMirroring(false, true);
}

bool GaugeLayers::mirrorsTargets() const {
    return environment.renderTargets() && environment.renderTargets()->shallMirrorRTTsVertically();
}

void GaugeLayers::drawFixed(const GaugeGeometry& gauge, int slot, video::ITexture* texture, video::SColor colour,
                            Placement placement) {
    if (!shortcutsEnabled || !texture || gauge.width <= 0 || gauge.height <= 0) {
        drawDirect(gauge, texture, colour, placement);
        return;
    }
    Picture& picture = pictures[slot];
    const core::dimension2d<s32> size(gauge.width, gauge.height);
    const bool current = picture.target && picture.texture == texture && picture.colour == colour &&
                         picture.placement == placement && picture.size == size;
    if (!current) {
        // Making the picture binds its own target and then the frame's: drawn
        // into a texture nobody named as the frame's, the layer is drawn
        // directly, so that the rest of the frame stays where it was going.
        if (!frameTargetIsBound(driver)) {
            drawDirect(gauge, texture, colour, placement);
            return;
        }
        // Held, so that no other image can take its address while it is the key.
        texture->grab();
        if (picture.texture) picture.texture->drop();
        picture.texture = texture;
        picture.colour = colour;
        picture.placement = placement;
        picture.size = size;
        if (!build(picture, gauge)) {
            drawDirect(gauge, texture, colour, placement);
            return;
        }
    }
    // The picture texel for texel over the square where it is not all
    // transparent: blended as the layer itself would be where it is not opaque.
    const core::rect<s32> saved = driver->getViewPort();
    setViewportToScreen(driver);
    drawer->setColor(kWhite);
    copyPicture(picture, gauge.square.UpperLeftCorner);
    drawer->setColor(colour);
    driver->setViewPort(saved);
}

bool GaugeLayers::build(Picture& picture, const GaugeGeometry& gauge) {
    const core::dimension2d<u32> size(static_cast<u32>(picture.size.Width), static_cast<u32>(picture.size.Height));
    if (picture.target && picture.target->getSize() != size) release(picture);
    if (!picture.target) {
        const std::string name = "gaugeLayer" + std::to_string(++pictureCounter);
        picture.target = driver->addRenderTargetTexture(size, name.c_str(), video::ECF_A8R8G8B8);
        if (!picture.target) return false;
    }
    // The layer's filtered texels themselves, colour and coverage, unblended:
    // copying them later blends exactly what the direct drawing would.
    const core::rect<s32> saved = driver->getViewPort();
    driver->setRenderTarget(picture.target, true, true, video::SColor(0, 0, 0, 0));
    driver->setViewPort(core::rect<s32>(0, 0, picture.size.Width, picture.size.Height));
    const video::E_MATERIAL_TYPE type = drawer->getMaterialType();
    drawer->setMaterialType(video::EMT_SOLID);
    drawer->setColor(picture.colour);
    drawLayer(gauge, picture.texture, picture.placement);
    drawer->setMaterialType(type);
    returnToFrameTarget(driver, saved);
    ++pictureBuilds;
    picture.parts = findPictureParts(picture.target, picture.size, mirrorsTargets());
    return true;
}

void GaugeLayers::copyPicture(const Picture& picture, core::vector2d<s32> at) {
    copyPictureParts(drawer, mesh, picture.target, picture.parts, picture.size, at, mirrorsTargets());
}

void GaugeLayers::release(Picture& picture) {
    if (picture.target) driver->removeTexture(picture.target);
    picture.target = nullptr;
}

void GaugeLayers::drawTurning(const GaugeGeometry& gauge, video::ITexture* texture, float rotation,
                              const core::rect<f32>* covered, video::ITexture* coveringLayer) {
    const core::dimension2d<u32> texels = texture ? texture->getSize() : core::dimension2d<u32>(0, 0);
    if (!shortcutsEnabled || texels.Width == 0 || texels.Height == 0 || gauge.dialSize.Width <= 0 ||
        gauge.dialSize.Height <= 0) {
        gauge.drawOnDial(drawer, texture, rotation);
        return;
    }
    const f32 w = static_cast<f32>(gauge.dialSize.Width), h = static_cast<f32>(gauge.dialSize.Height);
    const bool coverable = coveringLayer && coveringLayer->getSize().Width > 0 && coveringLayer->getSize().Height > 0;
    const int reach = reachOf(texture, w, h), coverReach = coverable ? reachOf(coveringLayer, w, h) : 0;
    Cut& cut = cuts[texture];
    const Cut::Inputs inputs{reach, coverable ? coveringLayer : nullptr, coverReach, covered != nullptr,
                             covered ? *covered : core::rect<f32>()};
    if (!(cut.inputs == inputs)) {
        cut.inputs = inputs;
        auto needed = [&](int side) {
            return neededTiles(tilesOf(texture, reach, side), side, covered,
                               coverable ? &tilesOf(coveringLayer, coverReach, side) : nullptr);
        };
        std::vector<bool> cells = neededCells(needed(kTiles), needed(kCells));
        if (cut.needed != cells) {
            cut.rectangles = coverCells(cells, kCells, kCells);
            cut.needed = std::move(cells);
        }
    }
    // A turning layer is drawn every frame, where the plain filter of a round
    // footprint saves most of its cost.
    const TrilinearWhereRound plain(drawer);
    drawRectangles(texture, core::vector2d<f32>(static_cast<f32>(gauge.centre.X), static_cast<f32>(gauge.centre.Y)),
                   core::dimension2d<f32>(w, h), rotation, cut.rectangles);
}

void GaugeLayers::drawMoving(video::ITexture* texture, core::vector2d<s32> centre, core::dimension2d<s32> size,
                             float rotation) {
    const core::vector2d<f32> middle(0.5f, 0.5f);
    const core::dimension2d<u32> texels = texture ? texture->getSize() : core::dimension2d<u32>(0, 0);
    const video::E_MATERIAL_TYPE type = drawer->getMaterialType();
    bool opaque = shortcutsEnabled && texels.Width > 0 && texels.Height > 0 && size.Width > 0 && size.Height > 0 &&
                  type == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    for (int i = 0; i < 4 && opaque; ++i) opaque = drawer->getColor(i).getAlpha() == 255;
    if (opaque) {
        const auto& states =
            tilesOf(texture, reachOf(texture, static_cast<f32>(size.Width), static_cast<f32>(size.Height)));
        opaque = std::all_of(states.begin(), states.end(),
                             [](const ImageTile& t) { return t.state == ImageTile::ALL_OPAQUE; });
    }
    if (opaque) drawer->setMaterialType(video::EMT_SOLID);
    {
        const TrilinearWhereRound plain(drawer);
        drawer->draw(texture, centre, size, rotation, middle);
    }
    drawer->setMaterialType(type);
}

void GaugeLayers::drawRectangles(video::ITexture* texture, core::vector2d<f32> centre, core::dimension2d<f32> size,
                                 float rotation, const std::vector<core::rect<s32>>& rectangles) {
    // Corners turned and placed exactly as the drawer places a quad's, and the
    // same grid point always the same vertex: the outer edges are the whole
    // quad's, inner ones lie on it, and neighbouring rectangles meet without a
    // seam. Few large rectangles, as each edge costs the rasterizer extra.
    constexpr int kCorners = kCells + 1;
    const f32 theta = static_cast<f32>(rotation / kDegreesPerRadian);
    const f32 c = std::cos(theta), s = std::sin(theta);
    const video::SColor colour = drawer->getColor(0);
    mesh.Vertices.set_used(0);
    mesh.Indices.set_used(0);
    corners.assign(kCorners * kCorners, -1);
    auto corner = [&](s32 i, s32 j) -> u16 {
        s32& index = corners[static_cast<size_t>(j * kCorners + i)];
        if (index < 0) {
            const f32 u = static_cast<f32>(i) / kCells, v = static_cast<f32>(j) / kCells;
            const f32 lx = (u - 0.5f) * size.Width, ly = (v - 0.5f) * size.Height;
            index = static_cast<s32>(mesh.Vertices.size());
            mesh.Vertices.push_back(video::S3DVertex(centre.X + lx * c + ly * s, centre.Y - lx * s + ly * c, 1.0f, 0.0f,
                                                     0.0f, -1.0f, colour, u, v));
        }
        return static_cast<u16>(index);
    };
    for (const core::rect<s32>& r : rectangles) {
        const s32 x0 = r.UpperLeftCorner.X, y0 = r.UpperLeftCorner.Y, x1 = r.LowerRightCorner.X, y1 = r.LowerRightCorner.Y;
        // Split as the drawer splits a quad.
        const u16 tl = corner(x0, y0), tr = corner(x1, y0), bl = corner(x0, y1), br = corner(x1, y1);
        for (u16 index : {tl, bl, tr, tr, bl, br}) mesh.Indices.push_back(index);
    }
    drawMesh(texture, size);
}

void GaugeLayers::drawMesh(video::ITexture* texture, core::dimension2d<f32> size) {
    if (mesh.Indices.empty()) return;
    mesh.Material = drawer->getQuadMaterial();
    mesh.Material.BackfaceCulling = false;
    mesh.Material.setTexture(0, texture);
    // The mesh's cells are parts of one quad of `size`, turned as a whole.
    drawer->filterForFootprint(mesh.Material, core::vector2d<f32>(1.0f, 0.0f), core::vector2d<f32>(0.0f, 1.0f), size);
    mesh.setDirty();
    drawer->draw2DMeshBuffer(&mesh);
}

const std::vector<ImageTile>& GaugeLayers::tilesOf(video::ITexture* texture, int reach, int side) {
    const auto key = std::make_tuple(texture, reach, side);
    auto found = tiles.find(key);
    if (found != tiles.end()) return found->second;
    const core::dimension2d<u32> texels = texture->getSize();
    // Render targets are not read back: their pictures change behind the key.
    const auto* data = !texture->isRenderTarget() && texture->getColorFormat() == video::ECF_A8R8G8B8
                           ? static_cast<const u32*>(texture->lock(video::ETLM_READ_ONLY))
                           : nullptr;
    std::vector<ImageTile> states(static_cast<size_t>(side * side));  // visible, not opaque
    if (data) {
        states = classifyTiles(data, texels.Width, texels.Height, texture->getPitch() / 4, side, reach);
        texture->unlock();
    }
    texture->grab();  // held as the key (see drawFixed)
    return tiles.emplace(key, std::move(states)).first->second;
}

int GaugeLayers::reachOf(video::ITexture* texture, f32 placedWidth, f32 placedHeight) {
    const core::dimension2d<u32> texels = texture->getSize();
    const f32 shrink = std::max(static_cast<f32>(texels.Width) / std::max(placedWidth, 1.0f),
                                static_cast<f32>(texels.Height) / std::max(placedHeight, 1.0f));
    // Trilinear filtering reads two texels of the coarser mipmap level around
    // a pixel's point: at most four texels of the image per unit of shrink
    // (taken along the more shrunk axis, which the anisotropic filter's
    // footprint spans), one texel either way when magnified. Llvmpipe's
    // elliptical filter was measured to reach 1.5 texels per unit of shrink.
    return static_cast<int>(std::ceil(4.0f * std::max(shrink, 1.0f) + 2.0f));
}

std::vector<bool> GaugeLayers::neededTiles(const std::vector<ImageTile>& states, int side, const core::rect<f32>* covered,
                                           const std::vector<ImageTile>* cover) {
    std::vector<bool> needed(static_cast<size_t>(side * side), false);
    for (int ty = 0; ty < side; ++ty) {
        for (int tx = 0; tx < side; ++tx) {
            const size_t t = static_cast<size_t>(ty * side + tx);
            // Left out when the covered rectangle holds the whole tile, or the
            // covering layer's filter sees only opaque texels over it.
            if (covered && covered->UpperLeftCorner.X * side <= tx && tx + 1 <= covered->LowerRightCorner.X * side &&
                covered->UpperLeftCorner.Y * side <= ty && ty + 1 <= covered->LowerRightCorner.Y * side)
                continue;
            if (cover && (*cover)[t].state == ImageTile::ALL_OPAQUE) continue;
            needed[t] = states[t].state != ImageTile::NONE_VISIBLE;
        }
    }
    return needed;
}

std::vector<bool> GaugeLayers::neededCells(const std::vector<bool>& tiles, const std::vector<bool>& cells) {
    // A cell's reach lies within its tile's, so a needed cell is always in a
    // needed tile. A tile is cut into its cells only where that leaves out
    // most of it: every cut adds edges, which cost the rasterizer as much as
    // the pixels they spare.
    std::vector<bool> drawn(static_cast<size_t>(kCells * kCells), false);
    for (int ty = 0; ty < kTiles; ++ty) {
        for (int tx = 0; tx < kTiles; ++tx) {
            if (!tiles[static_cast<size_t>(ty * kTiles + tx)]) continue;
            auto cell = [&](int i) {
                return static_cast<size_t>((ty * kSplit + i / kSplit) * kCells + tx * kSplit + i % kSplit);
            };
            int count = 0;
            for (int i = 0; i < kSplit * kSplit; ++i) count += cells[cell(i)] ? 1 : 0;
            const bool cut = 2 * count <= kSplit * kSplit;
            for (int i = 0; i < kSplit * kSplit; ++i) drawn[cell(i)] = !cut || cells[cell(i)];
        }
    }
    return drawn;
}
