// The airport icon of each 2D chart theme. The dark style draws a surface
// symbol with badges (private, heliport, glider, water, closed) and the
// outline of the runways; the light styles draw ICAO chart symbols (civil with
// or without instrument approach, military, heliport, glider site, water
// aerodrome, closed) turned clockwise with the main runway. Both queue the
// airport's label in their own colours.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/AirportRenderer.h"

class AirportStyle : public AirportRenderer::IStyle {
public:
    explicit AirportStyle(ChartCanvas* canvas) : canvas(canvas) {}
    void setCanvas(ChartCanvas* replacement) { canvas = replacement; }

protected:
    // The texture centred on `position` at `size`, turned by `rotation` degrees.
    void drawCentred(irr::video::ITexture* texture, irr::core::vector2d<int> position,
                     irr::core::dimension2d<int> size, float rotation = 0.0f);
    // The selection ring at 2.5 times the icon.
    void drawRing(irr::video::ITexture* ring, irr::core::vector2d<int> position, irr::core::dimension2d<int> size);
    // Queues the airport label (never for a private airport).
    void queueLabel(const MapPass& pass, AirportElement* airport, irr::core::dimension2d<int> size,
                    irr::video::SColor textColor, irr::video::SColor* boxColor, float textScale);
    static irr::core::dimension2d<int> half(irr::core::dimension2d<int> size) {
        return {int(size.Width * 0.5), int(size.Height * 0.5)};
    }

    ChartCanvas* canvas;
};

class AirportDarkStyle : public AirportStyle {
public:
    static constexpr irr::u32 kOutlineColor = 0xffdcdcdc;
    static constexpr irr::u32 kToweredLabelColor = 0xffbddfff;
    static constexpr irr::u32 kLabelColor = 0xffffd1ea;
    static constexpr irr::u32 kLabelBoxColor = 0xffc8c8c8;

    AirportDarkStyle(const ChartLook& look, ChartCanvas* canvas);
    void render2DIcon(const MapPass& pass, AirportElement* airport, bool highlighted, bool water, bool hard, bool towered,
                      irr::core::dimension2d<int> size, bool withLabel, irr::core::vector2d<int> position) override;
    irr::video::SColor getRunwayLabelColor(bool raster) const override;
    irr::video::SColor* getRunwayLabelBgColor(bool raster) const override;

private:
    void drawRunwayOutline(AirportElement* airport, irr::core::dimension2d<int> size,
                           irr::core::vector2d<int> position);

    TextureOnDemand hardSurface;
    TextureOnDemand softSurface;
    TextureOnDemand hardSurfaceTowered;
    TextureOnDemand softSurfaceTowered;
    TextureOnDemand selected;
    TextureOnDemand line;
    TextureOnDemand privateLabel;
    TextureOnDemand heliportLabel;
    TextureOnDemand gliderLabel;
    TextureOnDemand seaLabel;
    TextureOnDemand closedLabel;
};

class AirportLightICAOStyle : public AirportStyle {
public:
    static constexpr irr::u32 kLabelColor = 0xff0012b4;
    static constexpr irr::u32 kRunwayLabelColor = 0xff5d87ff;

    // What the symbol is chosen by, gathered in one pass over the runways.
    struct RunwayFacts {
        bool approach = false, lit = false, paved = false, allWater = false, noHardRunway = false;
        double mainDirection = 0.0;
    };
    static RunwayFacts collect(const AirportElement* airport);

    AirportLightICAOStyle(const ChartLook& look, ChartCanvas* canvas);
    void render2DIcon(const MapPass& pass, AirportElement* airport, bool highlighted, bool water, bool hard, bool towered,
                      irr::core::dimension2d<int> size, bool withLabel, irr::core::vector2d<int> position) override;
    irr::video::SColor getRunwayLabelColor(bool raster) const override;
    irr::video::SColor* getRunwayLabelBgColor(bool raster) const override;

private:
    TextureOnDemand closed;
    TextureOnDemand glider;
    TextureOnDemand heli;
    TextureOnDemand ifr;
    TextureOnDemand light;
    TextureOnDemand soft;
    TextureOnDemand soft2;
    TextureOnDemand solid;
    TextureOnDemand vfr;
    TextureOnDemand water;
    TextureOnDemand selected;
    TextureOnDemand military;
};
