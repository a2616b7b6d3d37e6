#include "chart/render/POIRenderer.h"

#include "chart/elements/ChartElementText.h"
#include "chart/elements/POIElement.h"
#include "chart/render/SketchLimit.h"
#include "chart/render/SymbolRules.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kNoLimit = std::numeric_limits<double>::max();
constexpr irr::u32 kWhite = 0xffffffff;

bool isBreak(wchar_t c) { return c == L'\t' || c == L'\n' || c == L' ' || c == L'-' || c == L'_'; }

// The first `length` characters, the last two turned into full stops.
void cutWithDots(std::wstring& text, size_t length) {
    text.resize(length);
    text[length - 2] = text[length - 1] = L'.';
}

} // namespace

const float POIRenderer::poiScale[kTypeCount] = {0.4f, 0.4f,  0.4f,  0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f,
                                                 0.4f, 0.4f,  0.4f,  0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f,
                                                 0.4f, 0.28f, 0.28f, 0.4f, 0.4f, 0.4f, 0.4f};
// Regions, provinces, districts and counties have the limit 0: any visible map lies above it.
const double POIRenderer::poiDAOSA[kTypeCount] = {kNoLimit, 63,    0,     0,      0,        0,   0.87, 0.87, 0.5,
                                                  0.044,    0.225, 0.044, 0.0038, kNoLimit, 2.5, 0.5,  0.5,  kNoLimit,
                                                  kNoLimit, 0.5,   0.5,   0.008,  0.045,    1.1, 2.5};
const double POIRenderer::poiTextDAOSA[kTypeCount] = {
    kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit,
    kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit,
    kNoLimit, 0.095,    0.095,    kNoLimit, kNoLimit, kNoLimit, kNoLimit};
const char* const POIRenderer::type2label[kTypeCount] = {
    "Country", "State", "Region",  "Province", "District",  "County",      "Municipality", "City",  "Borough",
    "Suburb",  "Town",  "Village", "Hamlet",   "Continent", "Archipelago", "Island",       "Islet", "Sea",
    "Ocean",   "Peak",  "Volcano", "Lake",     "Lake",      "Lake",        "Lake"};

POIRenderer::POIRenderer(const ChartLook& look)
    : look(&look),
      sketchLimit(sketchSideLimit(look)),
      drawerCanvas(&look),
      canvas(&drawerCanvas) {
    poiTexture = look.texture("media/poi.png");
    const TextureOnDemand icao = look.texture("media/icaoPOI.png");
    const TextureOnDemand peak = look.texture("media/peak.png");

    // Per type range: dark icon and colour, light icon, light icon tint and colour.
    struct Row {
        int first, last;
        TextureOnDemand darkIcon;
        irr::u32 dark;
        TextureOnDemand lightIcon;
        irr::u32 lightTint, light;
    };
    const Row rows[] = {
        {0, 0, nullptr, 0xff000000, nullptr, 0xff000000, 0xff000000},
        {1, 1, nullptr, 0xff202020, nullptr, 0xff202020, 0xff202020},
        {2, 2, nullptr, 0xff404040, nullptr, 0xff404040, 0xff404040},
        {3, 3, poiTexture, 0xffff0000, icao, kWhite, 0xff000000},
        {4, 4, poiTexture, 0xff00ff00, icao, kWhite, 0xff000000},
        {5, 5, poiTexture, 0xff0000ff, icao, kWhite, 0xff000000},
        {6, 12, poiTexture, 0xffd6d6d6, icao, kWhite, 0xff000000},
        {13, 16, nullptr, 0xff000000, nullptr, 0xff000000, 0xff000000},
        {17, 18, nullptr, 0xff5ca8ff, nullptr, 0xff1ba7cd, 0xff1ba7cd},
        {19, 19, peak, 0xff4c3f20, peak, 0xff4c3f20, 0xff4c3f20},
        {20, 20, peak, 0xffae1613, peak, 0xffae1613, 0xffae1613},
        {21, 24, nullptr, 0xff5ca8ff, nullptr, 0xff1ba7cd, 0xff1ba7cd},
    };
    styles[STYLE_DARK].resize(kTypeCount);
    styles[STYLE_LIGHT].resize(kTypeCount);
    for (const Row& row : rows)
        for (int type = row.first; type <= row.last; ++type) {
            float border = type == POIElement::PEAK || type == POIElement::VOLCANO ? 0.5f : 0.0f;
            styles[STYLE_DARK][type] = {row.darkIcon, row.dark, border, row.dark};
            styles[STYLE_LIGHT][type] = {row.lightIcon, row.lightTint, border, row.light};
        }
    // The second light theme draws the place symbols slightly transparent.
    styles[STYLE_LIGHT_2] = styles[STYLE_LIGHT];
    for (int type = POIElement::PROVINCE; type <= POIElement::HAMLET; ++type)
        styles[STYLE_LIGHT_2][type].iconColor.setAlpha(0xc4);
}

const std::vector<POIRenderer::POIStyle>& POIRenderer::currentStyles() const {
    return styleOf(look->currentStyle());
}

bool POIRenderer::isShown(int type, const MapPass& pass) {
    const MapOptions& options = pass.getOptions();
    if (type < 0 || type >= kTypeCount || !options.pois) return false;
    if (type >= POIElement::STATE && type <= POIElement::HAMLET && !options.cities) return false;
    if ((type == POIElement::PEAK || type == POIElement::VOLCANO) && !options.peaks) return false;
    return poiDAOSA[type] >= pass.currentDegAreaOverScreenArea;
}

std::wstring POIRenderer::wrapName(std::wstring text) {
    if (text.size() <= 13) return text;
    if (text.size() > 30) cutWithDots(text, 30);
    const int length = int(text.size());
    for (int i = 0; i < std::max(length - 13, 14); ++i) {
        for (int at : {13 - i, 13 + i})
            if (at >= 0 && at < length && isBreak(text[size_t(at)])) {
                text[size_t(at)] = L'\n';
                return text;
            }
    }
    if (length > 20) cutWithDots(text, 20);
    return text;
}

void POIRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    int type = static_cast<POIElement*>(element)->poiType;
    // A type outside the table has no style: the default symbol, untinted.
    const POIStyle* style = type >= 0 && type < kTypeCount ? &currentStyles()[size_t(type)] : nullptr;
    irr::video::ITexture* icon = style && style->icon ? style->icon : poiTexture;
    if (!icon) return;
    canvas->setColor(style ? style->iconColor : irr::video::SColor(kWhite));
    drawSquareSketch(canvas, icon, rect, sketchLimit);
    canvas->setColor(irr::video::SColor(kWhite));
}

void POIRenderer::render3D(IChartElement*, Map3DView*, int) {}

void POIRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto& poi = *static_cast<POIElement*>(element);
    const int type = poi.poiType;
    if (!isShown(type, pass) || !pass.isInside(poi.position, 0.0, 0.0)) return;
    const POIStyle& style = currentStyles()[size_t(type)];
    canvas->setColor(style.iconColor);
    if (style.icon) pass.drawSingleMapElement(style.icon, poi.position, nullptr, poiScale[type]);
    if (poiTextDAOSA[type] >= pass.currentDegAreaOverScreenArea && !pass.handleOneTimeRenderLock(id, highlighted))
        queueLabel(pass, poi, style);
    canvas->setColor(irr::video::SColor(kWhite));
}

void POIRenderer::queueLabel(const MapPass& pass, const POIElement& poi, const POIStyle& style) {
    const int type = poi.poiType;
    const double size = double(float(pass.getElementSize()) * poiScale[type]);
    std::wstring text = wrapName(convertUtf8ToWString(poi.name));
    float border = 0.0f;
    const units::UnitConverter* converter = look->units;
    if (poi.altitude != POIElement::kUnknownAltitude && (type == POIElement::PEAK || type == POIElement::VOLCANO) &&
        converter) {
        text += L"\n" + std::to_wstring(shownAltitude(poi.altitude, *converter));
        border = style.labelBorder;
    }
    pass.addRGDText(text, poi.position, 180.0, style.labelColor, size, size, nullptr, true, 0.4f, false, true, border);
}

bool POIRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int, irr::core::vector2d<int> const& point) {
    const auto& poi = *static_cast<POIElement*>(element);
    if (!isShown(poi.poiType, pass)) return false;
    if (point.X <= 0 || point.Y <= 0 || point.X >= pass.getPanelWidth() || point.Y >= pass.getPanelHeight())
        return false;
    irr::core::vector2d<int> at = pass.calcScreenCoordinates(poi.position.longitude, poi.position.latitude);
    const float half = 0.4f * float(pass.getElementSize());
    return float(at.X) - half <= float(point.X) && float(point.X) <= float(at.X) + half &&
           float(at.Y) - half <= float(point.Y) && float(point.Y) <= float(at.Y) + half;
}

int POIRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int POIRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }

bool POIRenderer::isPotentiallyRenderable(int, const MapPass& pass, char* staticData) {
    return isShown(static_cast<unsigned char>(staticData[1]), pass);
}

bool POIRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }

std::string POIRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) {
    const auto& poi = *static_cast<POIElement*>(element);
    std::string label;
    if (poi.poiType >= 0 && poi.poiType < kTypeCount) label = type2label[poi.poiType];
    if (!poi.name.empty()) label += ": " + poi.name;
    if (poi.altitude != POIElement::kUnknownAltitude)
        label += "\n(" + std::to_string(shownAltitude(poi.altitude, *converter)) + altitudeUnitLabel(*converter) + ")";
    return label;
}
