// The least drawing of a chart element kind whose own renderer is not built
// yet, so that the map shows the data: a small dot at the element's position
// and its short label, hit within half the element size. Each kind's renderer
// derives from this base with its draw and select priorities until its own
// drawing replaces it.
#pragma once

#include "chart/render/IChartElementRenderer.h"

#include <SColor.h>

struct ChartLook;
namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class PlaceholderChartRenderer : public IChartElementRenderer {
public:
    // Zoom measure up to which the kind passes the pre-test.
    static constexpr double kMaxZoomMeasure = 20.0;

    PlaceholderChartRenderer(const ChartLook& look, int drawPriority, int selectPriority, irr::video::SColor color);

    void render3D(IChartElement* element, Map3DView* map, int id) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    bool isMouseOver2D(const MapPass& pass, IChartElement* element, int id, irr::core::vector2d<int> const& point) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    bool isPotentiallyRenderable(int id, const MapPass& pass, char* staticData) override;
    bool isPotentiallyRenderable3D(int id, Map3DView* map, char* staticData) override;

    // The white disc the kinds tint; made once per driver.
    static irr::video::ITexture* discTexture(irr::video::IVideoDriver* driver);

protected:
    const ChartLook* look;

private:
    int drawPriority;
    int selectPriority;
    irr::video::SColor color;
    irr::video::ITexture* dot = nullptr;
};
