// The layers of a round gauge, drawn at a fraction of their cost. The 2D
// drawer filters every image trilinearly and anisotropically; without a
// graphics card that filtering of each full-size layer is most of a frame.
// - A fixed layer (dial face, bezel, symbol: the same every frame until the
//   gauge's size, colours or images change) is filtered once into a texture of
//   exactly its size on the screen, and each frame copies that texture texel
//   for texel over the parts that show something (a bezel's ring, not its
//   clear middle), the opaque ones unblended (see PictureCopy.h).
// - A turning layer (a needle, a card, a ring) is drawn as the same quad cut
//   to the parts of its image that are not transparent, less a part the caller
//   knows the next layer covers with opaque texels. Its parts are found on a
//   16 x 16 grid of tiles over the image, with a margin as wide as the
//   filter's reach in texels; a tile of which at most half is needed is cut
//   into 4 x 4 cells, each judged the same way. They are drawn as one mesh of
//   rectangles of cells whose corners are points of the whole quad. Few wide
//   rectangles, as every edge costs the rasterizer extra work (see
//   CellRectangles.h).
// - A moving layer whose filter sees only opaque texels (the horizon) is
//   drawn whole without blending, which gives the same pixels without reading
//   the frame.
// The pixels left out are ones the layer leaves unchanged or the next layer
// overwrites, so the picture is that of drawing each layer directly and
// whole. Without render targets (the null driver) fixed layers are drawn
// directly; with the shortcuts switched off every layer is, whole.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/LayerTiles.h"
#include "panels/instruments/PictureCopy.h"

#include <EMaterialTypes.h>
#include <SColor.h>

#include <map>
#include <tuple>
#include <vector>

class PanelEnvironment;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class GaugeLayers {
public:
    enum Placement {
        ON_DIAL,      // dial-sized, centred on the dial
        OVER_SQUARE,  // over the gauge's whole square
    };

    GaugeLayers(PanelEnvironment& environment, Drawer2D* drawer, irr::video::IVideoDriver* driver);
    ~GaugeLayers();
    GaugeLayers(const GaugeLayers&) = delete;
    GaugeLayers& operator=(const GaugeLayers&) = delete;

    // A fixed layer: `texture` tinted by `colour` at its place in the gauge.
    // `slot` names the layer within the gauge; each slot keeps its own picture,
    // made again when the size, the image, the colour or the place changes.
    // The viewport is kept.
    void drawFixed(const GaugeGeometry& gauge, int slot, irr::video::ITexture* texture, irr::video::SColor colour,
                   Placement placement);
    // A dial-sized layer turned by `rotation` degrees about the dial's centre,
    // in the drawer's colour (viewport on the square, as drawOnDial).
    // `covered`: a rectangle of the layer's texture coordinates (0..1) that
    // the next layer covers with opaque texels, so this one need not draw it.
    // `coveringLayer`: a dial-sized layer drawn later at the same rotation,
    // which hides this one wherever its texels are all opaque.
    void drawTurning(const GaugeGeometry& gauge, irr::video::ITexture* texture, float rotation,
                     const irr::core::rect<irr::f32>* covered = nullptr,
                     irr::video::ITexture* coveringLayer = nullptr);

    // A layer at any place: `texture` of `size` centred at `centre` (viewport
    // coordinates) turned by `rotation` degrees, in the drawer's colour, as the
    // drawer draws it; without blending when its filter sees only opaque
    // texels and the colour is opaque.
    void drawMoving(irr::video::ITexture* texture, irr::core::vector2d<irr::s32> centre,
                    irr::core::dimension2d<irr::s32> size, float rotation);

    // Off: every layer is drawn directly and whole, as without this class
    // (the benchmark and the tests compare both). On by default.
    static void setShortcutsEnabled(bool on);
    static bool areShortcutsEnabled();
    // How often fixed layers were filtered into their pictures.
    int getPictureBuilds() const { return pictureBuilds; }

    // Side of the grid of tiles over an image, and of the finer grid of cells
    // a tile can be cut into.
    static constexpr int kTiles = 16;
    static constexpr int kSplit = 4;
    static constexpr int kCells = kTiles * kSplit;

private:
    struct Picture {
        irr::video::ITexture* texture = nullptr;  // the source image (held)
        irr::video::SColor colour;
        Placement placement = ON_DIAL;
        irr::core::dimension2d<irr::s32> size;
        irr::video::ITexture* target = nullptr;  // the filtered picture, square-sized
        PictureParts parts;  // of the picture to copy
    };
    // Draws the layer as the gauges always did, viewport on the square.
    void drawDirect(const GaugeGeometry& gauge, irr::video::ITexture* texture, irr::video::SColor colour,
                    Placement placement);
    // The layer alone, in the current viewport and colour; a picture of another
    // render target is turned upright as the panel shell asks.
    void drawLayer(const GaugeGeometry& gauge, irr::video::ITexture* texture, Placement placement);
    bool mirrorsTargets() const;
    bool build(Picture& picture, const GaugeGeometry& gauge);
    // The picture's parts copied texel for texel, the square's corner at `at`
    // (screen): the opaque ones unblended, the rest blended as the layer is.
    void copyPicture(const Picture& picture, irr::core::vector2d<irr::s32> at);
    void release(Picture& picture);
    // Per texture, reach (texels) and side of the grid, what the filter sees
    // around its tiles (read once; a texture that cannot be read counts as
    // visible, not opaque everywhere).
    const std::vector<ImageTile>& tilesOf(irr::video::ITexture* texture, int reach, int side = kTiles);
    // The filter's reach, in texels of the image, over a texture drawn at the given size.
    static int reachOf(irr::video::ITexture* texture, irr::f32 placedWidth, irr::f32 placedHeight);
    // The tiles of a `side` grid that need drawing: those whose reach holds a
    // visible texel, less those inside `covered` (texture coordinates) and
    // those the covering layer's filter (`cover`, at the same place) sees only
    // opaque over.
    static std::vector<bool> neededTiles(const std::vector<ImageTile>& states, int side,
                                         const irr::core::rect<irr::f32>* covered = nullptr,
                                         const std::vector<ImageTile>* cover = nullptr);
    // The cells to draw (`kCells` grid) of the needed tiles (`kTiles` grid):
    // a tile whole, or only its needed cells where at most half are.
    static std::vector<bool> neededCells(const std::vector<bool>& tiles, const std::vector<bool>& cells);
    // Rectangles of cells of the quad the drawer would draw for these
    // arguments (pivot in the middle), as one mesh in the drawer's colour.
    void drawRectangles(irr::video::ITexture* texture, irr::core::vector2d<irr::f32> centre,
                        irr::core::dimension2d<irr::f32> size, float rotation,
                        const std::vector<irr::core::rect<irr::s32>>& rectangles);
    // The mesh in the drawer's quad material with the texture laid over a
    // quad of `size`, filtered as the drawer filters such a quad.
    void drawMesh(irr::video::ITexture* texture, irr::core::dimension2d<irr::f32> size);

    PanelEnvironment& environment;
    Drawer2D* drawer;
    irr::video::IVideoDriver* driver;
    std::map<int, Picture> pictures;
    std::map<std::tuple<irr::video::ITexture*, int, int>, std::vector<ImageTile>> tiles;  // textures held
    // The last cut of each turning layer's texture, kept while what it is cut
    // from stays the same (the needles and the ring every frame), and made
    // again only when its cells change (the background, when the horizon has
    // moved across a cell).
    struct Cut {
        struct Inputs {
            int reach = -1;
            irr::video::ITexture* cover = nullptr;
            int coverReach = 0;
            bool hasCovered = false;
            irr::core::rect<irr::f32> covered;
            bool operator==(const Inputs& o) const {
                return reach == o.reach && cover == o.cover && coverReach == o.coverReach &&
                       hasCovered == o.hasCovered &&
                       (!hasCovered ||  // exactly: the engine's own == allows a rounding error
                        (covered.UpperLeftCorner.X == o.covered.UpperLeftCorner.X &&
                         covered.UpperLeftCorner.Y == o.covered.UpperLeftCorner.Y &&
                         covered.LowerRightCorner.X == o.covered.LowerRightCorner.X &&
                         covered.LowerRightCorner.Y == o.covered.LowerRightCorner.Y));
            }
        } inputs;
        std::vector<bool> needed;
        std::vector<irr::core::rect<irr::s32>> rectangles;
    };
    std::map<irr::video::ITexture*, Cut> cuts;  // textures held by `tiles`
    int pictureBuilds = 0;
    Drawer2D::MeshBuffer mesh;  // the quad of a copy, the rectangles of a turning layer
    std::vector<irr::s32> corners;  // the mesh's vertex of each cell corner, -1 for none yet
};
