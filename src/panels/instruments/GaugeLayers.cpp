#include "panels/instruments/GaugeLayers.h"

#include "core/Context.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/FrameTarget.h"
#include "panels/PanelManager.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace irr;

namespace {
bool shortcutsEnabled = true;
const video::SColor kWhite(255, 255, 255, 255);
// The 2D drawer's own filtering, which the copies of the pictures step out of.
constexpr int kDrawerAnisotropy = 16;
int pictureCounter = 0;  // keeps the pictures' texture names apart
}  // namespace

GaugeLayers::GaugeLayers(Context* context, Drawer2D* drawer, video::IVideoDriver* driver)
    : context(context), drawer(drawer), driver(driver) {}

GaugeLayers::~GaugeLayers() {
    for (auto& entry : pictures) {
        release(entry.second);
        if (entry.second.texture) entry.second.texture->drop();
    }
    for (auto& entry : tiles) entry.first->drop();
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
    return context->panelManager && context->panelManager->shallMirrorRTTsVertically();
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
    // The picture texel for texel over the square, blended as the layer
    // itself would be, where it is not all transparent.
    const core::rect<s32> saved = driver->getViewPort();
    setViewportToScreen(driver);
    drawer->setFiltering(false, false, 0);
    drawer->setColor(kWhite);
    const bool mirror = mirrorsTargets();
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    for (const core::rect<s32>& piece : picture.pieces) {
        const f32 u0 = static_cast<f32>(piece.UpperLeftCorner.X) / w, u1 = static_cast<f32>(piece.LowerRightCorner.X) / w;
        f32 v0 = static_cast<f32>(piece.UpperLeftCorner.Y) / h, v1 = static_cast<f32>(piece.LowerRightCorner.Y) / h;
        if (mirror) {
            v0 = 1.0f - v0;
            v1 = 1.0f - v1;
        }
        const core::vector2d<f32> coordinates[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
        const core::vector2d<s32> at = gauge.square.UpperLeftCorner + piece.UpperLeftCorner;
        drawer->draw(picture.target, core::vector2d<f32>(static_cast<f32>(at.X), static_cast<f32>(at.Y)),
                     core::dimension2d<f32>(static_cast<f32>(piece.getWidth()), static_cast<f32>(piece.getHeight())),
                     0.0f, core::vector2d<f32>(0.0f, 0.0f), coordinates);
    }
    drawer->setFiltering(true, true, kDrawerAnisotropy);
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
    findPieces(picture, gauge);
    return true;
}

void GaugeLayers::findPieces(Picture& picture, const GaugeGeometry& gauge) {
    // The picture's pixels that the layer's needed tiles reach, on a grid of
    // whole pixels (so that no pixel is copied twice).
    const bool onDial = picture.placement == ON_DIAL;
    const f32 placedW = std::max(static_cast<f32>(onDial ? gauge.dialSize.Width : gauge.width), 1.0f);
    const f32 placedH = std::max(static_cast<f32>(onDial ? gauge.dialSize.Height : gauge.height), 1.0f);
    const f32 left = onDial ? static_cast<f32>(gauge.centre.X) - 0.5f * placedW : 0.0f;
    const f32 top = onDial ? static_cast<f32>(gauge.centre.Y) - 0.5f * placedH : 0.0f;
    const std::vector<bool> needed = neededTiles(picture.texture, spreadOf(picture.texture, placedW, placedH));
    const s32 w = picture.size.Width, h = picture.size.Height;
    auto edgeX = [w](int k) { return k * w / kTiles; };
    auto edgeY = [h](int k) { return k * h / kTiles; };
    // The texture's tiles (clamped to the grid) that a span of pixels samples.
    auto tileSpan = [](f32 from, f32 to, f32 origin, f32 placed, int& first, int& last) {
        first = static_cast<int>(std::floor((from - origin) / placed * kTiles));
        last = static_cast<int>(std::ceil((to - origin) / placed * kTiles)) - 1;
        if (last < 0 || first >= kTiles) return false;
        first = std::max(first, 0);
        last = std::min(last, kTiles - 1);
        return true;
    };
    std::vector<bool> pixels(kTiles * kTiles, false);
    for (int py = 0; py < kTiles; ++py) {
        int y0 = 0, y1 = 0;
        if (!tileSpan(static_cast<f32>(edgeY(py)), static_cast<f32>(edgeY(py + 1)), top, placedH, y0, y1)) continue;
        for (int px = 0; px < kTiles; ++px) {
            int x0 = 0, x1 = 0;
            if (!tileSpan(static_cast<f32>(edgeX(px)), static_cast<f32>(edgeX(px + 1)), left, placedW, x0, x1)) continue;
            bool any = false;
            for (int ty = y0; ty <= y1 && !any; ++ty) {
                for (int tx = x0; tx <= x1 && !any; ++tx) any = needed[ty * kTiles + tx];
            }
            pixels[py * kTiles + px] = any;
        }
    }
    picture.pieces.clear();
    for (const core::rect<s32>& run : piecesOf(pixels)) {
        const core::rect<s32> piece(edgeX(run.UpperLeftCorner.X), edgeY(run.UpperLeftCorner.Y),
                                    edgeX(run.LowerRightCorner.X), edgeY(run.LowerRightCorner.Y));
        if (piece.getWidth() > 0 && piece.getHeight() > 0) picture.pieces.push_back(piece);
    }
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
    const std::vector<bool> needed = neededTiles(texture, spreadOf(texture, w, h), covered,
                                                 coverable ? coveringLayer : nullptr,
                                                 coverable ? spreadOf(coveringLayer, w, h) : 0);
    for (const core::rect<s32>& run : piecesOf(needed)) {
        const f32 k = static_cast<f32>(kTiles);
        drawPart(gauge, texture, rotation,
                 core::rect<f32>(static_cast<f32>(run.UpperLeftCorner.X) / k, static_cast<f32>(run.UpperLeftCorner.Y) / k,
                                 static_cast<f32>(run.LowerRightCorner.X) / k, static_cast<f32>(run.LowerRightCorner.Y) / k));
    }
}

void GaugeLayers::drawPart(const GaugeGeometry& gauge, video::ITexture* texture, float rotation,
                           const core::rect<f32>& part) {
    // The same quad, cut to the part: its corners lie where the whole quad has
    // these texture coordinates, so every pixel it covers samples the same texels.
    const f32 u0 = part.UpperLeftCorner.X, v0 = part.UpperLeftCorner.Y;
    const f32 u1 = part.LowerRightCorner.X, v1 = part.LowerRightCorner.Y;
    const core::vector2d<f32> coordinates[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    const core::dimension2d<f32> size(static_cast<f32>(gauge.dialSize.Width) * (u1 - u0),
                                      static_cast<f32>(gauge.dialSize.Height) * (v1 - v0));
    const core::vector2d<f32> pivot((0.5f - u0) / (u1 - u0), (0.5f - v0) / (v1 - v0));
    drawer->draw(texture, core::vector2d<f32>(static_cast<f32>(gauge.centre.X), static_cast<f32>(gauge.centre.Y)), size,
                 rotation, pivot, coordinates);
}

const std::vector<u8>& GaugeLayers::tilesOf(video::ITexture* texture) {
    auto found = tiles.find(texture);
    if (found != tiles.end()) return found->second;
    std::vector<u8> states(kTiles * kTiles, SOME_VISIBLE);
    const core::dimension2d<u32> texels = texture->getSize();
    // Render targets are not read back: their pictures change behind the key.
    const auto* data = !texture->isRenderTarget() && texture->getColorFormat() == video::ECF_A8R8G8B8
                           ? static_cast<const u32*>(texture->lock(video::ETLM_READ_ONLY))
                           : nullptr;
    if (data) {
        std::vector<u32> visible(kTiles * kTiles, 0), opaque(kTiles * kTiles, 0), count(kTiles * kTiles, 0);
        const u32 pitch = texture->getPitch() / 4;
        for (u32 y = 0; y < texels.Height; ++y) {
            const u32 row = y * kTiles / texels.Height;
            for (u32 x = 0; x < texels.Width; ++x) {
                const u32 tile = row * kTiles + x * kTiles / texels.Width;
                const u32 alpha = data[y * pitch + x] >> 24;
                ++count[tile];
                visible[tile] += alpha != 0 ? 1 : 0;
                opaque[tile] += alpha == 255 ? 1 : 0;
            }
        }
        texture->unlock();
        for (size_t t = 0; t < states.size(); ++t)
            states[t] = opaque[t] == count[t] && count[t] > 0 ? ALL_OPAQUE : visible[t] > 0 ? SOME_VISIBLE : NONE_VISIBLE;
    }
    texture->grab();  // held as the key (see drawFixed)
    return tiles.emplace(texture, std::move(states)).first->second;
}

int GaugeLayers::spreadOf(video::ITexture* texture, f32 placedWidth, f32 placedHeight) {
    const core::dimension2d<u32> texels = texture->getSize();
    const f32 shrink = std::max(static_cast<f32>(texels.Width) / std::max(placedWidth, 1.0f),
                                static_cast<f32>(texels.Height) / std::max(placedHeight, 1.0f));
    // Trilinear filtering reaches two texels of the coarser mipmap level, at
    // most four texels of the image per unit of shrink; twice that covers the
    // anisotropic filter's spread as well. In tiles, rounded up:
    const f32 reach = 8.0f * std::max(shrink, 1.0f) + 8.0f;
    const f32 tileTexels = static_cast<f32>(std::max(std::min(texels.Width, texels.Height), 1u)) / kTiles;
    return static_cast<int>(std::ceil(reach / tileTexels));
}

std::vector<bool> GaugeLayers::neededTiles(video::ITexture* texture, int spread, const core::rect<f32>* covered,
                                           video::ITexture* coveringLayer, int coveringSpread) {
    const std::vector<u8>& states = tilesOf(texture);
    const std::vector<u8>* cover = coveringLayer ? &tilesOf(coveringLayer) : nullptr;
    // Whether some (or every) tile of a set within `reach` tiles of a tile is
    // in the given state. The drawer repeats textures, so the filter near one
    // edge also reads the other: the grid wraps around.
    auto within = [](const std::vector<u8>& set, int tx, int ty, int reach, bool every, u8 state) {
        for (int y = ty - reach; y <= ty + reach; ++y) {
            for (int x = tx - reach; x <= tx + reach; ++x) {
                const int wy = (y % kTiles + kTiles) % kTiles, wx = (x % kTiles + kTiles) % kTiles;
                const bool match = set[wy * kTiles + wx] >= state;
                if (match != every) return !every;
            }
        }
        return every;
    };
    std::vector<bool> needed(kTiles * kTiles, false);
    for (int ty = 0; ty < kTiles; ++ty) {
        for (int tx = 0; tx < kTiles; ++tx) {
            // Left out when the covered rectangle holds the whole tile, or the
            // covering layer's filter sees only opaque texels over it.
            if (covered && covered->UpperLeftCorner.X * kTiles <= tx && tx + 1 <= covered->LowerRightCorner.X * kTiles &&
                covered->UpperLeftCorner.Y * kTiles <= ty && ty + 1 <= covered->LowerRightCorner.Y * kTiles)
                continue;
            if (cover && within(*cover, tx, ty, coveringSpread, true, ALL_OPAQUE)) continue;
            needed[ty * kTiles + tx] = within(states, tx, ty, spread, false, SOME_VISIBLE);
        }
    }
    return needed;
}

std::vector<core::rect<s32>> GaugeLayers::piecesOf(const std::vector<bool>& mask) {
    // The bounds of the needed tiles less the largest rectangle of others
    // inside them (a ring's middle, a covered part): at most four quads, as
    // every extra quad and seam costs more than the tiles it leaves out.
    int x0 = kTiles, y0 = kTiles, x1 = 0, y1 = 0;
    for (int y = 0; y < kTiles; ++y) {
        for (int x = 0; x < kTiles; ++x) {
            if (!mask[y * kTiles + x]) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x + 1);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x1 <= x0) return {};
    // Needed tiles above and left of each corner, for the count of any rectangle.
    std::vector<int> sum((kTiles + 1) * (kTiles + 1), 0);
    for (int y = 0; y < kTiles; ++y) {
        for (int x = 0; x < kTiles; ++x) {
            sum[(y + 1) * (kTiles + 1) + x + 1] = sum[y * (kTiles + 1) + x + 1] + sum[(y + 1) * (kTiles + 1) + x] -
                                                   sum[y * (kTiles + 1) + x] + (mask[y * kTiles + x] ? 1 : 0);
        }
    }
    auto count = [&](int ax, int ay, int bx, int by) {
        return sum[by * (kTiles + 1) + bx] - sum[ay * (kTiles + 1) + bx] - sum[by * (kTiles + 1) + ax] +
               sum[ay * (kTiles + 1) + ax];
    };
    core::rect<s32> hole(0, 0, 0, 0);
    for (int ay = y0; ay < y1; ++ay) {
        for (int ax = x0; ax < x1; ++ax) {
            for (int by = ay + 1; by <= y1; ++by) {
                for (int bx = ax + 1; bx <= x1; ++bx) {
                    if ((bx - ax) * (by - ay) > hole.getArea() && count(ax, ay, bx, by) == 0)
                        hole = core::rect<s32>(ax, ay, bx, by);
                }
            }
        }
    }
    if (hole.getArea() == 0) return {core::rect<s32>(x0, y0, x1, y1)};
    std::vector<core::rect<s32>> pieces;
    const core::rect<s32> candidates[] = {
        {x0, y0, x1, hole.UpperLeftCorner.Y},
        {x0, hole.LowerRightCorner.Y, x1, y1},
        {x0, hole.UpperLeftCorner.Y, hole.UpperLeftCorner.X, hole.LowerRightCorner.Y},
        {hole.LowerRightCorner.X, hole.UpperLeftCorner.Y, x1, hole.LowerRightCorner.Y},
    };
    for (const core::rect<s32>& c : candidates) {
        if (c.getWidth() > 0 && c.getHeight() > 0) pieces.push_back(c);
    }
    return pieces;
}
