// What the renderers of waypoints, VORs and NDBs share: the airway flags of
// static byte 1, the zoom rule of the radio stations, the selection ring under
// the symbol, the identifier label, the hit square and the station title.
// In the 3D view they only label: the identifier in a box at the own altitude
// for what passes the kind's 3D rule within the view's label range.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/ChartCanvas.h"
#include "chart/render/IChartElementRenderer.h"

#include "util/ChartPosition.h"

#include <SColor.h>

#include <string>

struct ChartLook;
class NavaidElement;
namespace irr { namespace video { class ITexture; } }

class NavaidRenderer : public IChartElementRenderer {
public:
    // The flags the visibility rules read, from static byte 1 or the element.
    struct Flags {
        bool highAltUsage = false, lowAltUsage = false, usedByAirways = false, pub = false, rp = false;
    };
    // The label of a symbol: text colour, scale and the optional box.
    struct LabelStyle {
        irr::video::SColor color;
        float textScale;
        irr::video::SColor boxColor;
        bool box;
    };
    // Above this zoom measure a radio station shows only as the procedure target.
    static constexpr double kStationZoomLimit = 30.0;

    static Flags flagsFromStatic(const char* staticData);
    static Flags flagsOf(const NavaidElement& element);
    // On an airway of a layer the map shows: low airways with "lowIFR", high ones with "highIFR".
    static bool onShownAirway(const Flags& flags, const MapPass& pass);
    // The same with the 3D view's "lowIFR" and "highIFR" options.
    static bool onShownAirway(const Flags& flags, const Map3DView* map);
    // The long-tap title of a station: the identifier, a blank when it is not
    // empty, then the name.
    static std::wstring stationTitle(const std::string& ident, const std::string& name);

    // The identifier of an element passing the kind's 3D rule, queued when it
    // lies nearer than the label range; an empty identifier queues nothing.
    void render3D(IChartElement* element, Map3DView* map, int id) override;
    // The kind's 2D rule from static byte 1, before the element is loaded.
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    // The kind's 3D rule from static byte 1.
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;
    // The kind's 2D rule from the element, then the square around its screen position.
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;

    // Tests record the draws through their own canvas; null restores the Drawer2D's.
    void setCanvas(ChartCanvas* replacement) { canvas = replacement ? replacement : &drawerCanvas; }

protected:
    explicit NavaidRenderer(const ChartLook& look);

    // The kind's 2D rule: whether the element shows on the map at its current view.
    virtual bool passes2D(int id, const MapPass& pass, const Flags& flags) const = 0;
    // The kind's 3D rule; the radio stations': the target, or "standAlone", or on a shown airway.
    virtual bool passes3D(int id, const Map3DView* map, const Flags& flags) const;
    // The box colour of the kind's 3D label.
    virtual irr::video::SColor labelBox3D() const = 0;
    // The theme in force, read at every call so that a change shows at the next redraw.
    Style2D currentStyle() const;
    bool isTarget(int id) const;
    // A radio station: the target always; else up to kStationZoomLimit, every
    // station up to `allShownUpTo` and beyond it those on a shown airway.
    bool passesStationRule(int id, const MapPass& pass, const Flags& flags, double allShownUpTo) const;
    // The sketch's symbol limit: a tenth of the smaller screen side at construction.
    int sketchLimit() const;
    // The start of every 2D draw: false when the kind's rule rejects the
    // element or its position lies outside the pass (no margin); else the
    // ring of a highlighted draw, twice the element size, under the symbol.
    bool beginDraw(const MapPass& pass, int id, const NavaidElement& element, bool highlighted);
    // The symbol through the map; a texture that did not load draws nothing.
    void drawSymbol(const MapPass& pass, irr::video::ITexture* texture, const ChartPosition& position,
                    irr::core::dimension2d<int>* size, float scale);
    // The identifier beside a symbol of `symbolScale` element sizes, not forced.
    static void queueLabel(const MapPass& pass, const std::string& ident, const ChartPosition& position,
                           const LabelStyle& style, double symbolScale);

    const ChartLook* look;
    ChartCanvas* canvas;

private:
    int sketchSide = 0;  // read once, at construction
    TextureOnDemand selected;
    ChartCanvas drawerCanvas;
};
