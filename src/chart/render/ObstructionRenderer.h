// Obstacles (masts, towers, groups of them) on the 2D map: shown only while
// the aircraft is no more than 1100 ft above an obstacle's top (always with
// the map's "lowObstacles" option), as a symbol standing on its position in a
// colour from red (little clearance) through yellow to green. Because that
// look follows the aircraft's altitude, this renderer tells the map when a
// climb or descent makes its render textures stale. In the 3D view each near
// obstacle is a mast in the same colour: one shared model node, scaled, placed
// and drawn once per obstacle (twice for a group), hidden between draws.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"

#include <SColor.h>

#include <unordered_set>

struct ChartLook;
class ObstructionElement;
namespace irr {
namespace scene {
class IMeshSceneNode;
}
namespace video {
class ITexture;
class IVideoDriver;
}
} // namespace irr

class ObstructionRenderer : public IChartElementRenderer {
public:
    static constexpr int kDrawPriority = 350;
    static constexpr int kSelectPriority = 399;
    // Shown while the aircraft is at most this far above the top (feet).
    static constexpr double kClearanceLimitFeet = 1100.0;
    // Largest zoom measure at which obstacles are shown.
    static constexpr double kZoomLimit = 15.0;
    // An altitude change beyond this (metres) changes the colour of a shown obstacle.
    static constexpr double kColourStepMetres = 20.0;
    // Obstacles below this height above ground (feet) are not drawn on the map.
    static constexpr int kSmallestAGL = 20;
    // Above this height above ground (feet) the high-obstacle symbol is used.
    static constexpr int kHighAGL = 1000;
    static constexpr irr::u32 kSketchTint = 0xff0046ff;
    // The 3D mast: its height is the AGL above this (feet), else the MSL; it is
    // never wider than the limit (metres); smaller apparent sizes are not drawn.
    static constexpr int kModelHeightFromAGL = 9;
    static constexpr double kModelWidthLimit = 200.0;
    static constexpr double kSmallestApparentSize = 0.0005;

    explicit ObstructionRenderer(const ChartLook& look);
    ~ObstructionRenderer() override;
    ObstructionRenderer(const ObstructionRenderer&) = delete;
    ObstructionRenderer& operator=(const ObstructionRenderer&) = delete;

    // The obstacle colour for a clearance in metres: red up to 76.5 m, yellow at 137.5 m, green from 229 m.
    static irr::video::SColor calcColor(double clearanceMetres);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    bool will2DMapChange(const MapPass& pass, IChartElement* element, double renderedAltitude, double currentAltitude) override;
    bool may2DMapPotentiallyChange(const MapPass& pass, char* staticData, double renderedAltitude,
                                   double currentAltitude) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    // Ambient, diffuse, emissive and specular colour of every material of the shared mast node.
    void setColor3D(irr::video::SColor colour);
    // The shared mast node; null without the model (or without a device).
    irr::scene::IMeshSceneNode* getNode3D() const { return node; }

    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

protected:
    // Draws the mast node where it stands. Its mesh buffers are drawn directly,
    // with the node's world transform and materials: the engine cannot switch
    // the scene manager to its transparent pass, and outside that pass the
    // node itself would skip its transparent materials.
    virtual void drawMast3D();

private:
    // Loads the model and makes the hidden shared node with the mast's materials.
    void createMastNode();
    // Obstacles show at all: the "terrainEnable" option on and zoomed in to kZoomLimit.
    static bool isShownAtAll(const MapPass& pass);
    // Feet from the top (feet MSL) up to the aircraft; negative below the top.
    static double clearanceFeet(const MapPass& pass, double topFeet);
    // Within the clearance limit, or "lowObstacles" is on.
    static bool isWithinLimit(const MapPass& pass, double clearance);
    // Whether the look of an obstacle with its top at `topMetres` differs between the altitudes.
    static bool altitudeChanges(const MapPass& pass, double topMetres, double renderedAltitude, double currentAltitude);
    irr::video::ITexture* symbolOf(const ObstructionElement& obstacle) const;

    const ChartLook* look;
    int sketchLimit; // read once, with the screen size at construction
    TextureOnDemand high;
    TextureOnDemand low;
    TextureOnDemand selected;
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::IMeshSceneNode* node = nullptr;
    // Ids of the too-small obstacles reported so far: one line each, not one per frame.
    std::unordered_set<int> reportedSmall;
    ChartCanvas drawerCanvas;
    ChartCanvas* canvas;
};
