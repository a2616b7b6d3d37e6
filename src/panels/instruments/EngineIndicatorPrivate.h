// The drawing side of the engine page: where each indication's cell, round
// gauge or bar lies, and the drawing of the four styles. The round gauges'
// arcs are built once into mesh buffers and kept per indication position.
#pragma once

#include "gui/draw/Drawer2D.h"
#include "sensors/IEngineSensorIndication.h"

#include <rect.h>
#include <vector2d.h>

#include <map>
#include <string>

class PanelEnvironment;
class FlexibleFont;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class EngineIndicatorPrivate {
public:
    using Limits = IEngineSensorIndication::Limits;

    // Round gauge geometry, in screen pixels.
    struct RoundGeometry {
        irr::core::vector2d<irr::f32> centre;
        irr::f32 radius = 0.0f;
        double cellSize = 0.0;  // s = sqrt(w * h)
        irr::core::rect<irr::s32> captionRect;
        irr::core::rect<irr::s32> valueRect;
    };
    struct Arcs {
        Drawer2D::MeshBuffer background;
        Drawer2D::MeshBuffer ranges[IEngineSensorIndication::LIMIT_COUNT];
        RoundGeometry geometry;
        bool built = false;
    };
    // A bar from origin along direction (a unit vector, or 0 for length 0).
    struct BarGeometry {
        irr::core::vector2d<irr::f32> origin;
        irr::core::vector2d<irr::f32> direction;
        irr::f32 length = 0.0f;
        irr::f32 crossSize = 0.0f;  // S: the cell's height (horizontal) or width (vertical)
        irr::core::rect<irr::s32> textRect;
        bool vertical = false;
        // The point of a value on the bar (pixels per unit from the limits).
        irr::core::vector2d<irr::f32> pointOf(double value, const Limits& limits) const;
        // Where the pointer's pivot goes: beside the bar, 0.05 S off its centre line.
        irr::core::vector2d<irr::f32> pointerPlace(double value, const Limits& limits) const;
        // Degrees for Drawer2D::draw: -90 for the horizontal bar, 0 for the vertical one.
        irr::f32 pointerRotation() const;
    };

    static const irr::video::SColor arcColors[IEngineSensorIndication::LIMIT_COUNT];
    static const irr::video::SColor greyColor;
    static const irr::f32 arcThickness[IEngineSensorIndication::LIMIT_COUNT];
    static const irr::f32 barThickness[IEngineSensorIndication::LIMIT_COUNT];

    EngineIndicatorPrivate(PanelEnvironment& environment, irr::video::IVideoDriver* driver);
    EngineIndicatorPrivate(const EngineIndicatorPrivate&) = delete;
    EngineIndicatorPrivate& operator=(const EngineIndicatorPrivate&) = delete;

    // The cell of a grid location (columns and rows 1 to 10, both ends
    // included). Locations are limited to 1..10 and their ends put in order
    // first, so a stored location never gives a cell outside the panel or an
    // inverted one.
    static irr::core::rect<irr::s32> cellRect(const irr::core::rect<irr::s32>& panel,
                                              const irr::core::rect<int>& location);
    static RoundGeometry roundGeometry(const irr::core::rect<irr::s32>& cell);
    static BarGeometry horizontalBar(const irr::core::rect<irr::s32>& cell);
    static BarGeometry verticalBar(const irr::core::rect<irr::s32>& cell);
    // Two decimals below 10, one below 100, none above; "n/A" for a value
    // that could not be decoded.
    static std::wstring valueText(double value);
    // A scale to draw on: maximum above minimum. Other ranges get no needle,
    // pointer or range arcs (their scale would be infinite or NaN).
    static bool hasScale(const Limits& limits) { return limits.maximum > limits.minimum; }

    // The indication at profile position `position`, showing `value`, in `cell`.
    void drawRoundIndication(double value, const IEngineSensorIndication& indication, int position,
                             const irr::core::rect<irr::s32>& cell);
    void drawHorizontalIndication(double value, const IEngineSensorIndication& indication,
                                  const irr::core::rect<irr::s32>& cell);
    void drawVerticalIndication(double value, const IEngineSensorIndication& indication,
                                const irr::core::rect<irr::s32>& cell);
    void drawTextIndication(double value, const IEngineSensorIndication& indication,
                            const irr::core::rect<irr::s32>& cell);

    // Forgets every round gauge; the next draw builds them for the current profile.
    void clearArcCache() { arcCache.clear(); }
    const std::map<int, Arcs>& getArcCache() const { return arcCache; }
    irr::f32 getPointerAspect() const { return pointerAspect; }

private:
    void buildArcs(Arcs& arcs, const Limits& limits, const irr::core::rect<irr::s32>& cell);
    void drawBar(double value, const IEngineSensorIndication& indication, const BarGeometry& bar,
                 const std::wstring& text);
    void drawText(const std::wstring& text, const irr::core::rect<irr::s32>& box);

    PanelEnvironment& environment;
    Drawer2D* drawer;
    std::map<int, Arcs> arcCache;  // by the indication's position in the profile
    irr::video::ITexture* needle;
    irr::video::ITexture* pointer;
    irr::f32 pointerAspect = 1.0f;
};
