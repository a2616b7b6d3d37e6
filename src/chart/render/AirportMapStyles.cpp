#include "chart/render/AirportMapStyles.h"

#include "chart/elements/AirportElement.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

#include <cmath>

namespace {

bool isHard(const Runway& runway) { return runway.surface == Runway::SOLID || runway.surface == Runway::CRACKED; }

} // namespace

// --- Shared steps ------------------------------------------------------------------

void AirportStyle::drawCentred(irr::video::ITexture* texture, irr::core::vector2d<int> position,
                               irr::core::dimension2d<int> size, float rotation) {
    canvas->draw(texture, position, size, rotation, {0.5f, 0.5f});
}

void AirportStyle::drawRing(irr::video::ITexture* ring, irr::core::vector2d<int> position,
                            irr::core::dimension2d<int> size) {
    drawCentred(ring, position, {int(size.Width * 2.5), int(size.Height * 2.5)});
}

void AirportStyle::queueLabel(const MapPass& pass, AirportElement* airport, irr::core::dimension2d<int> size,
                              irr::video::SColor textColor, irr::video::SColor* boxColor, float textScale) {
    if (airport->isPrivate) return;
    std::wstring text = convertUtf8ToWString(AirportRenderer::createAirportLabel(airport, pass));
    pass.addRGDText(text, airport->getPosition(), 80.0, textColor, size.Width, size.Height, boxColor, false,
                    textScale, boxColor != nullptr, false, 1.0f);
}

// --- Dark style ----------------------------------------------------------------------

AirportDarkStyle::AirportDarkStyle(const ChartLook& look, ChartCanvas* canvas)
    : AirportStyle(canvas),
      hardSurface(look.texture("media/hardSurface.png")),
      softSurface(look.texture("media/softSurface.png")),
      hardSurfaceTowered(look.texture("media/hardSurfaceTowered.png")),
      softSurfaceTowered(look.texture("media/softSurfaceTowered.png")),
      selected(look.texture("media/selected.png")),
      line(look.texture("media/line.png")),
      privateLabel(look.texture("media/privateLabel.png")),
      heliportLabel(look.texture("media/heliportLabel.png")),
      gliderLabel(look.texture("media/gliderLabel.png")),
      seaLabel(look.texture("media/seaLabel.png")),
      closedLabel(look.texture("media/closedLabel.png")) {}

void AirportDarkStyle::render2DIcon(const MapPass& pass, AirportElement* airport, bool highlighted, bool water, bool hard,
                                    bool towered, irr::core::dimension2d<int> size, bool withLabel,
                                    irr::core::vector2d<int> position) {
    irr::video::ITexture* base = hard ? (towered ? hardSurfaceTowered : hardSurface)
                                      : (towered ? softSurfaceTowered : softSurface);
    if (highlighted) drawRing(selected, position, size);
    drawCentred(base, position, size);
    if (airport->isPrivate && airport->heliport) {
        int shift = int(size.Width * 0.25);
        drawCentred(privateLabel, {position.X - shift, position.Y}, half(size));
        drawCentred(heliportLabel, {position.X + shift, position.Y}, half(size));
    } else if (airport->isPrivate) {
        drawCentred(privateLabel, position, half(size));
    } else if (airport->heliport) {
        drawCentred(heliportLabel, position, half(size));
    }
    if (airport->glider) drawCentred(gliderLabel, position, size);
    drawRunwayOutline(airport, size, position);
    if (water) drawCentred(seaLabel, position, size);
    if (airport->closed) drawCentred(closedLabel, position, size);
    if (withLabel) {
        irr::video::SColor box(kLabelBoxColor);
        queueLabel(pass, airport, size, irr::video::SColor(towered ? kToweredLabelColor : kLabelColor), &box, 1.0f);
    }
}

void AirportDarkStyle::drawRunwayOutline(AirportElement* airport, irr::core::dimension2d<int> size,
                                         irr::core::vector2d<int> position) {
    const AirportSketch* sketch = airport->getSketch();
    // Thresholds that all coincide give the diagram no extent to scale by.
    if (!sketch || sketch->getRunwaySketchCount() == 0 || !(sketch->getBCRadius() > 0.0f)) return;
    double k = (size.Width * 0.5 / sketch->getBCRadius()) * 0.7;
    int width = size.Width / 12;
    auto toScreen = [&](const irr::core::vector3d<double>& v) {
        return irr::core::vector2d<int>(position.X + int(std::lround(v.X * k)), position.Y - int(std::lround(v.Z * k)));
    };
    canvas->setColor(irr::video::SColor(kOutlineColor));
    for (int i = 0; i < sketch->getRunwaySketchCount(); ++i) {
        const RunwaySketch& runway = sketch->getRunwaySketch(i);
        canvas->drawLine(line, toScreen(runway.localThreshold0), toScreen(runway.localThreshold1), width, 0.5f);
    }
    canvas->setColor(irr::video::SColor(0xffffffff));
}

irr::video::SColor AirportDarkStyle::getRunwayLabelColor(bool) const { return irr::video::SColor(0xffffffff); }

irr::video::SColor* AirportDarkStyle::getRunwayLabelBgColor(bool raster) const {
    static irr::video::SColor rasterColor(0xff404040);
    static irr::video::SColor noRaster(0xffffffff);
    return raster ? &rasterColor : &noRaster;
}

// --- Light ICAO style -----------------------------------------------------------------

AirportLightICAOStyle::AirportLightICAOStyle(const ChartLook& look, ChartCanvas* canvas)
    : AirportStyle(canvas),
      closed(look.texture("media/icaoClosed.png")),
      glider(look.texture("media/icaoGlider.png")),
      heli(look.texture("media/icaoHeli.png")),
      ifr(look.texture("media/icaoIfr.png")),
      light(look.texture("media/icaoLight.png")),
      soft(look.texture("media/icaoSoft.png")),
      soft2(look.texture("media/icaoSoft2.png")),
      solid(look.texture("media/icaoSolid.png")),
      vfr(look.texture("media/icaoVfr.png")),
      water(look.texture("media/icaoWater.png")),
      selected(look.texture("media/selected.png")),
      military(look.texture("media/icaoMilitary.png")) {}

AirportLightICAOStyle::RunwayFacts AirportLightICAOStyle::collect(const AirportElement* airport) {
    RunwayFacts facts;
    const std::vector<Runway>& runways = airport->runways;
    if (!runways.empty()) facts.allWater = facts.noHardRunway = true;
    const Runway* longestPaved = nullptr;
    const Runway* longestOther = nullptr;
    for (const Runway& runway : runways) {
        if (!runway.approaches0.empty() || !runway.approaches1.empty()) facts.approach = true;
        if (runway.lights) facts.lit = true;
        bool pavedKind = runway.lights || (runway.surface != Runway::GRASS && runway.surface != Runway::WATER);
        if (pavedKind) facts.paved = true;
        if (runway.surface != Runway::WATER) facts.allWater = false;
        if (isHard(runway)) facts.noHardRunway = false;
        const Runway*& longest = pavedKind ? longestPaved : longestOther;
        if (!longest || runway.length > longest->length) longest = &runway;
    }
    if (facts.approach) facts.paved = true;
    if (const Runway* main = longestPaved ? longestPaved : longestOther) facts.mainDirection = main->direction;
    return facts;
}

void AirportLightICAOStyle::render2DIcon(const MapPass& pass, AirportElement* airport, bool highlighted, bool, bool, bool,
                                         irr::core::dimension2d<int> size, bool withLabel,
                                         irr::core::vector2d<int> position) {
    RunwayFacts facts = collect(airport);
    bool hasRunways = !airport->runways.empty();
    bool heliSymbol = !hasRunways && airport->heliport;
    bool gliderSymbol = airport->ident.empty() && airport->glider && (!facts.paved || facts.noHardRunway) &&
                        !facts.allWater && !heliSymbol;
    // Drawn pointing north; minus the direction turns them clockwise onto the runway.
    float turn = float(-facts.mainDirection);
    if (highlighted) drawRing(selected, position, size);
    if (gliderSymbol) {
        if (hasRunways) drawCentred(soft2, position, size, turn);
        drawCentred(glider, position, size);
    } else if (airport->closed) {
        drawCentred(closed, position, size);
    } else if (facts.allWater) {
        drawCentred(water, position, size);
    } else if (heliSymbol) {
        drawCentred(heli, position, size);
    } else if (facts.paved) {
        drawCentred(facts.approach ? ifr : vfr, position, size);
        if (airport->military) drawCentred(military, position, size);
        drawCentred(solid, position, size, turn);
        if (facts.lit) drawCentred(light, position, size);
    } else {
        if (airport->military) drawCentred(military, position, size);
        if (hasRunways) drawCentred(soft, position, size, turn);
        else drawCentred(vfr, position, size);
        if (facts.lit) drawCentred(light, position, size);
    }
    if (withLabel) queueLabel(pass, airport, size, irr::video::SColor(kLabelColor), nullptr, 0.8f);
}

irr::video::SColor AirportLightICAOStyle::getRunwayLabelColor(bool raster) const {
    return irr::video::SColor(raster ? 0xffffffff : kRunwayLabelColor);
}

irr::video::SColor* AirportLightICAOStyle::getRunwayLabelBgColor(bool raster) const {
    static irr::video::SColor rasterColor(0xff404040);
    static irr::video::SColor noRaster(0xffc8c8c8);
    return raster ? &rasterColor : &noRaster;
}
