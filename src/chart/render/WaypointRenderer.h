// Named fixes and reporting points. On the 2D map a waypoint shows only where
// it helps: user waypoints always, airway fixes while their airway layer is
// on, every public waypoint when zoomed in, reporting points a little earlier,
// and the current procedure's target at every zoom up to the limit. Only
// public waypoints get a symbol and a label; the highlighted one a ring.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/NavaidRenderer.h"

class WaypointRenderer : public NavaidRenderer {
public:
    static constexpr int kDrawPriority = 800;
    static constexpr int kPublicSelectPriority = 102310;
    static constexpr int kSelectPriority = 101910;
    // Zoom measures: beyond the limit nothing from the charts; up to the
    // first every public waypoint; below the second also every reporting
    // point; up to the third every public waypoint is labelled.
    static constexpr double kZoomLimit = 15.0;
    static constexpr double kAllPublicZoom = 0.3;
    static constexpr double kReportingPointZoom = 1.0;
    static constexpr double kAllLabelsZoom = 0.075;
    static constexpr irr::u32 kLabelBox3D = 0xff646464;

    // One look per chart theme.
    struct Style {
        TextureOnDemand waypointTexture;
        TextureOnDemand reportingPointTexture;
        float iconScale;
        irr::video::SColor waypointLabelColor, reportingPointLabelColor;
        float labelTextScale;
        irr::video::SColor labelBoxColor;
        bool labelBox;
    };

    explicit WaypointRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    // The 2D rule. A negative element id (the pilot's own waypoint) always
    // passes; targetId is asked of the flight plan.
    bool shallDrawWaypoint(int elementId, const MapPass& pass, int targetId, bool rp, bool usedByAirways,
                           bool lowAltUsage, bool highAltUsage, bool pub) const;
    // The 3D rule, with the target answer already asked: a public waypoint or
    // the target, and then the target, "standAlone" or a shown airway. User
    // waypoints get no exception here.
    static bool hlp_isRenderable3D(const Map3DView* map, bool isTarget, bool pub, bool usedByAirways, bool lowAltUsage,
                                   bool highAltUsage, bool rp);
    const Style& style(Style2D which) const { return styles[which]; }

protected:
    bool passes2D(int id, const MapPass& pass, const Flags& flags) const override;
    bool passes3D(int id, const Map3DView* map, const Flags& flags) const override;
    irr::video::SColor labelBox3D() const override { return irr::video::SColor(kLabelBox3D); }

private:

    Style styles[3];
};
