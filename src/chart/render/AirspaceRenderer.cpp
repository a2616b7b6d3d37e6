#include "chart/render/AirspaceRenderer.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/elements/RemarksExtension.h"
#include "util/InsidePolygon.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/mathUtils.h"
#include "util/utf8.h"
#include "util/units.h"

#include <IGUIFont.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

using irr::video::SColor;

const char* const AirspaceRenderer::classPriorities[33] = {
    "A",   "B",   "C",    "CTR", "D",   "RA",  "PA", "UTA", "TMA",     "TSA", "OCA", "WA",  "AA", "DA", "CTA", "MOA", "ADIZ",
    "NSA", "RAS", "AWY",  "AMA", "E",   "F",   "G",  "TRA", "PROTECT", "TP",  "FIR", "UIR", "DO", "O",  "Border", "OTHER"};
std::map<std::string, unsigned> AirspaceRenderer::classPriorityMap;
const SColor AirspaceRenderer::labelColor[3] = {SColor(0xff000000), SColor(0xff000000), SColor(0xff000000)};

namespace {

// word == literal, with the sizes compared first: asked several times per
// airspace and frame, where the standard comparison with a C string measures
// the literal and compares out of line.
template <std::size_t N>
bool isWord(const std::string& word, const char (&literal)[N]) {
    return word.size() == N - 1 && std::memcmp(word.data(), literal, N - 1) == 0;
}

// Surface: a bottom of 0 or the "unlimited" marker.
bool atSurface(int bottom) { return bottom == 0 || bottom == AirspaceElement::kUnlimited; }

// |first letter - 'A'|, at most `limit`; an empty word counts its terminating zero.
int letterDistance(const std::string& word, int limit) {
    int first = word.empty() ? 0 : static_cast<unsigned char>(word[0]);
    return std::min(std::abs(first - 'A'), limit);
}

} // namespace

irr::video::E_MATERIAL_TYPE AirspaceCanvas::getMaterialType() const {
    return drawer() ? drawer()->getMaterialType() : irr::video::EMT_SOLID;
}

void AirspaceCanvas::setMaterialType(irr::video::E_MATERIAL_TYPE type) {
    if (Drawer2D* d = drawer()) d->setMaterialType(type);
}

void AirspaceCanvas::fillRectangle(SColor color, const irr::core::rect<irr::s32>& r,
                                   const irr::core::rect<irr::s32>* clip) {
    if (look && look->driver) look->driver->draw2DRectangle(color, r, clip);
}

void AirspaceCanvas::drawText(irr::gui::IGUIFont* font, const std::wstring& text, const irr::core::rect<irr::s32>& r,
                              SColor color, const irr::core::rect<irr::s32>* clip) {
    if (font) font->draw(text.c_str(), r, color, true, true, clip);
}

AirspaceRenderer::AirspaceRenderer(const ChartLook& look) : look(&look), drawerCanvas(&look), canvas(&drawerCanvas) {
    dashed = look.texture("media/dashed.png");
    dashedStrong = look.texture("media/dashedStrong.png");
    white = look.texture("media/white.png");
    airspaceLine = look.texture("media/airspaceLine.png");
    icaoCD = look.texture("media/icao_CD.png");
    airspaceLineDashed = look.texture("media/airspaceLineDashed.png");
    noShadeDashed = look.texture("media/noShadeDashed.png");
    icaoRA = look.texture("media/icaoRA.png");
    icaoTMZ = look.texture("media/icaoTMZ.png");
    glow = look.texture("media/airspace_glow.png");

    screenPoints.reallocate(kReservedPoints);
    sidePoints.reallocate(4);

    if (look.driver) {
        irr::core::dimension2d<irr::u32> size = look.screenSize();
        screenWidth = static_cast<int>(size.Width);
        screenHeight = static_cast<int>(size.Height);
    }
    screenScale = std::sqrt(static_cast<double>(screenWidth) * static_cast<double>(screenHeight));
    widthUnit = static_cast<float>(screenScale * 0.0037947);

    if (classPriorityMap.empty())
        for (unsigned i = 0; i < 33; ++i) classPriorityMap[classPriorities[i]] = 32 - i;
    buildStyles();
}

AirspaceRenderer::~AirspaceRenderer() = default;

irr::video::IVideoDriver* AirspaceRenderer::driver() const {
    return look->driver;
}

void AirspaceRenderer::buildStyles() {
    using CS = Style::ClassStyle;
    const SColor fill(0x80ff6b3d);
    auto set = [&](Style& style, std::initializer_list<const char*> words, const TextureOnDemand& texture, uint32_t color,
                   float scale, float width, bool continuous, bool fillAtGround, bool sideFill,
                   SColor fillColor) {
        CS entry{texture, SColor(color), scale, width * widthUnit, continuous, fillAtGround, fillColor, sideFill};
        for (const char* word : words) style.classStyles[word] = entry;
    };
    Style& dark = styles[STYLE_DARK];
    set(dark, {"Default"}, airspaceLine, 0xffffffff, 1.0f, 1.0f, true, false, false, fill);
    set(dark, {"A", "B"}, airspaceLine, 0xff339bff, 1.0f, 1.25f, true, true, true, fill);
    set(dark, {"C", "CTR"}, airspaceLine, 0xfff700f7, 1.0f, 1.25f, true, true, true, fill);
    set(dark, {"D"}, dashed, 0xff8ac6ff, 1.0f, 1.5f, false, true, true, fill);
    set(dark, {"E", "DO", "O", "OTHER"}, airspaceLine, 0xc4404040, 1.0f, 0.9f, true, false, false, fill);
    set(dark, {"F", "G"}, airspaceLine, 0xff004080, 1.0f, 0.9f, true, false, false, fill);
    set(dark, {"WA", "AA", "DA"}, dashed, 0xffffff00, 1.5f, 1.5f, false, false, true, fill);
    set(dark, {"RA", "PA", "TSA", "TRA"}, dashedStrong, 0xffff3c3c, 1.5f, 1.5f, false, false, true, fill);
    set(dark, {"MOA", "ADIZ"}, dashed, 0xffff00ff, 1.5f, 1.5f, false, false, true, fill);
    set(dark, {"NSA"}, dashed, 0xffef00b6, 0.5f, 2.14f, false, false, true, fill);
    set(dark, {"RAS"}, airspaceLine, 0xc400a5a5, 1.0f, 1.0f, true, false, false, fill);
    set(dark, {"CTA", "FIS"}, dashed, 0xff00c602, 1.0f, 1.25f, false, false, true, fill);
    set(dark, {"FIR", "UIR"}, dashed, 0xff00ffff, 1.0f, 1.0f, false, false, false, fill);
    set(dark, {"RMZ", "ATZ"}, noShadeDashed, 0xff0010b2, 1.5f, 0.9f, false, true, false, SColor(0x80b1cfff));
    set(dark, {"TMZ"}, icaoTMZ, 0xe6101112, 0.6f, 2.0f, false, false, false, fill);
    set(dark, {"PROTECT"}, dashed, 0xffc0c0c0, 0.5f, 1.0f, false, false, false, fill);
    set(dark, {"UTA", "TMA", "OCA", "CBA"}, airspaceLine, 0xffe0b400, 1.0f, 1.0f, true, false, false, fill);
    set(dark, {"AMA"}, airspaceLine, 0xff906b00, 1.0f, 0.9f, true, false, false, fill);
    set(dark, {"AWY"}, dashed, 0xffe1e100, 2.5f, 1.0f, false, false, false, fill);
    set(dark, {"TP"}, airspaceLine, 0xffaaaaaa, 1.0f, 1.25f, true, false, false, fill);
    set(dark, {"Border"}, dashed, 0xff000000, 0.5f, 1.0f, false, false, false, fill);

    Style& light = styles[STYLE_LIGHT];
    light = dark;
    set(light, {"A"}, icaoCD, 0xffd11a3f, 1.0f, 2.0f, true, true, true, fill);
    set(light, {"B", "C", "D"}, icaoCD, 0xff122484, 1.0f, 2.0f, true, true, true, fill);
    set(light, {"E"}, airspaceLine, 0xff001185, 1.0f, 1.0f, true, false, false, fill);
    set(light, {"CTR"}, airspaceLineDashed, 0xff122484, 1.0f, 1.0f, false, true, true, fill);
    set(light, {"RA", "PA", "TRA", "TSA", "DA"}, icaoRA, 0xffff003a, 2.0f, 2.0f, false, false, true, fill);
    set(light, {"WA"}, dashed, 0xffff003a, 1.5f, 1.5f, false, false, false, fill);
    set(light, {"AA"}, airspaceLineDashed, 0xffb80028, 1.5f, 0.9f, false, false, false, fill);
    set(light, {"FIS"}, noShadeDashed, 0xff00c01d, 0.75f, 1.25f, false, false, false, fill);
    set(light, {"MRT"}, airspaceLine, 0xdcb3001b, 1.0f, 0.5f, true, false, false, fill);

    styles[STYLE_LIGHT_2] = light;
}

AirspaceRenderer::Style::ClassStyle& AirspaceRenderer::getStyle(AirspaceElement* airspace) {
    Style2D theme = look->currentStyle();
    auto& table = styles[theme].classStyles;
    const std::string& word = airspace->airspaceClass;
    // The light charts draw surface control zones of classes B to D alike.
    if (theme != STYLE_DARK && atSurface(airspace->bottom) &&
        (isWord(word, "B") || isWord(word, "C") || isWord(word, "D")))
        return table["CTR"];
    if (isWord(word, "RAS")) {
        auto found = table.find(extractRASLocalType(airspace->name));
        return found != table.end() ? found->second : table["RAS"];
    }
    if (!isWord(word, "F")) {
        auto found = table.find(word);
        return found != table.end() ? found->second : table["Default"];
    }
    // Class F names tell restricted ("CYR") and warning areas ("CYA", "CYD");
    // the last such group decides.
    const std::string& name = airspace->name;
    for (int i = static_cast<int>(name.size()) - 3; i >= 0; --i) {
        if (name[i] != 'C' || name[i + 1] != 'Y') continue;
        char third = name[i + 2];
        if (third == 'R') return table["RA"];
        if (third == 'A' || third == 'D') return table["WA"];
    }
    return table["F"];
}

bool AirspaceRenderer::isIrrelevant(const std::string& word) const {
    return look->isIrrelevantAirspace(word);
}

bool AirspaceRenderer::passesOptions(const std::string& airspaceClass, double bottomFeet, const MapPass& pass) const {
    const MapOptions& options = pass.getOptions();
    if (!options.airspaces) return false;
    // Traffic patterns matter only close in, whatever their floor.
    if (isWord(airspaceClass, "TP")) return pass.currentDegAreaOverScreenArea <= kTrafficPatternZoom;
    if (bottomFeet > options.airspacesBelow) return false;
    if (options.irrelevant) return true;
    return airspaceClass.empty() || !isIrrelevant(airspaceClass);
}

bool AirspaceRenderer::isEnabled2D(AirspaceElement* airspace, const MapPass& pass) const {
    if (isWord(airspace->airspaceClass, "RAS") && isIrrelevant(extractRASLocalType(airspace->name))) return false;
    return passesOptions(airspace->airspaceClass, airspace->bottom, pass);
}

bool AirspaceRenderer::isPotentiallyRenderable(int, const MapPass& pass, char* staticData) {
    int index = readStaticAirspaceClass(staticData);
    auto word = static_cast<uint16_t>(static_cast<unsigned char>(staticData[1]) |
                                      (static_cast<unsigned char>(staticData[2]) << 8));
    // The code rounds the bottom to steps of about 2.3 m: compare the lowest
    // bottom it can stand for, so that an airspace the element filter shows
    // (one at the limit, or at the surface under a limit of 0) is never
    // dropped before it is loaded.
    double lowestMetres = decode12BitAltitude(word) - kBottomCodeStep / 2;
    return passesOptions(AirspaceElement::staticAirspaceClassNames[index], lowestMetres / kMetresPerFoot, pass);
}

bool AirspaceRenderer::isPotentiallyRenderable3D(int, Map3DView*, char*) { return false; }
void AirspaceRenderer::render3D(IChartElement*, Map3DView*, int) {}

int AirspaceRenderer::getPriority(IChartElement* element) {
    const std::string& word = static_cast<AirspaceElement*>(element)->airspaceClass;
    auto found = classPriorityMap.find(word);
    if (found != classPriorityMap.end()) return 401 + static_cast<int>(found->second);
    return 460 - letterDistance(word, 26);
}

int AirspaceRenderer::getSelectPriority(IChartElement* element) {
    const auto* airspace = static_cast<AirspaceElement*>(element);
    double side = std::sqrt(airspace->bbArea / 1000000.0);  // kilometres
    int bottom = std::clamp(airspace->bottom, 0, 40000);
    int priority = 1500 - bottom / 400 - 100 * letterDistance(airspace->airspaceClass, 10);
    if (side <= 100.0) priority += (100000 - static_cast<int>(std::floor(1000.0 * side))) / 1000 * 1000;
    return priority;
}

void AirspaceRenderer::OnPreRender2D() { drawnIds.clear(); }
void AirspaceRenderer::OnPreRTTRender2D() {}

float AirspaceRenderer::bandAdvance(float textureScale) const {
    return static_cast<float>(60.0 * textureScale / (1.2649 * screenScale));
}

void AirspaceRenderer::projectVertices(const AirspaceElement& airspace, const MapPass& pass) {
    // calcScreenCoordinatesf32's projection of each vertex, for the whole outline at once.
    const auto n = static_cast<irr::u32>(airspace.vertices.size());
    if (n > screenPoints.allocated_size()) screenPoints.reallocate(n);
    screenPoints.set_used(n);
    Map2DView::projectAll(pass.frame, airspace.vertices.data(), n, screenPoints.pointer());
}

namespace {

// Some part of [a, b] lies in [0, size], or the span covers it.
bool spanShows(float a, float b, float size) {
    return (a >= 0 && a <= size) || (b >= 0 && b <= size) || (a <= 0 && b >= size);
}

} // namespace

void AirspaceRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    if (!isEnabled2D(airspace, pass)) return;

    irr::core::vector2d<float> nw = pass.calcScreenCoordinatesf32(airspace->bbNorthWest.longitude,
                                                                  airspace->bbNorthWest.latitude);
    irr::core::vector2d<float> se = pass.calcScreenCoordinatesf32(airspace->bbSouthEast.longitude,
                                                                  airspace->bbSouthEast.latitude);
    float width = static_cast<float>(pass.getFrameWidth());
    float height = static_cast<float>(pass.getFrameHeight());
    if (!spanShows(nw.X, se.X, width) || !spanShows(nw.Y, se.Y, height)) return;

    // An airspace queued in several area leaves is drawn once per pass; the
    // selection is drawn once more on top.
    if (!highlighted && !drawnIds.insert(id)) return;
    if (airspace->vertices.empty()) return;

    const Style::ClassStyle& style = getStyle(airspace);
    const double zoom = pass.currentDegAreaOverScreenArea;
    float w = style.width;
    if (zoom > kHalfWidthZoom) w /= 2;

    projectVertices(*airspace, pass);

    // Offset 0 lays the band right of the outline's direction: inside a
    // clockwise outline. Excluded areas carry it outside.
    bool surface = atSurface(airspace->bottom);
    float offset = 0.0f;
    bool fill = false;
    if (airspace->excludes) {
        offset = 1.0f;
        fill = !highlighted && style.fillAtGround && surface;
    } else if (style.fillAtGround && surface) {
        offset = 0.5f;
        fill = !highlighted;
    }
    if (fill && (!airspace->bbAvail || airspace->bbArea < kMaxFillArea) && zoom > kFillMinZoom) {
        irr::video::E_MATERIAL_TYPE saved = canvas->getMaterialType();
        canvas->setMaterialType(irr::video::EMT_TRANSPARENT_VERTEX_ALPHA);
        canvas->drawFilledPolygon(screenPoints, style.fillColor, nw, se, white, 1.0f);
        canvas->setMaterialType(saved);
    }

    optimizePolygon(screenPoints, (w / 4) * (w / 4), true);
    canvas->drawPolygon(screenPoints, style.color, w, bandAdvance(style.textureScale), style.texture, true, offset,
                        style.continuousBand);
    if (highlighted) canvas->drawPolygon(screenPoints, SColor(0xffffffff), w, 0.1f, glow, true, offset, true);

    if (zoom < kLabelMaxZoom && !pass.handleOneTimeRenderLock(id, highlighted)) queueLabel(*airspace, id, pass);
}

std::string AirspaceRenderer::extensionValue(const RemarksExtensionMap& extension, const char* key) {
    auto found = extension.find(key);
    return found == extension.end() ? std::string() : found->second;
}

std::string AirspaceRenderer::labelText(const AirspaceElement& airspace) {
    RemarksExtensionMap extension;
    parseRemarksExtension(airspace.remarks, nullptr, &extension);
    auto value = [&](const char* key) { return extensionValue(extension, key); };
    // Built by appending: a stream per airspace and frame cost more than the text.
    std::string text;
    if (airspace.airspaceClass == "RAS" && extractRASLocalType(airspace.name) == "TMZ") {
        std::string code = value("t"), monitor = value("m");
        if (!code.empty()) text += "Code: " + code;
        if (!monitor.empty()) {
            if (!code.empty()) text += "\n";
            text += "Monitor: " + monitor + "\n";
        }
    } else {
        std::string frequency = value("fr"), name = value("fn");
        if (!frequency.empty()) {
            if (!name.empty()) text += name + ":\n";
            text += frequency;
        }
    }
    return text;
}

const AirspaceRenderer::CachedLabel& AirspaceRenderer::labelOf(const AirspaceElement& airspace, int id) {
    auto same = [](const ChartPosition& a, const ChartPosition& b) {
        return a.longitude == b.longitude && a.latitude == b.latitude;
    };
    auto found = labels.find(id);
    if (found != labels.end()) {
        const CachedLabel& l = found->second;
        if (l.remarks == airspace.remarks && l.airspaceClass == airspace.airspaceClass && l.name == airspace.name &&
            same(l.northWest, airspace.bbNorthWest) && same(l.southEast, airspace.bbSouthEast) &&
            same(l.first, airspace.vertices.front()))
            return l;
    } else {
        if (labels.size() >= kLabelCacheSize) labels.clear();
        found = labels.emplace(id, CachedLabel()).first;
    }
    CachedLabel& l = found->second;
    l.airspaceClass = airspace.airspaceClass;
    l.name = airspace.name;
    l.remarks = airspace.remarks;
    l.northWest = airspace.bbNorthWest;
    l.southEast = airspace.bbSouthEast;
    l.first = airspace.vertices.front();
    l.text = convertUtf8ToWString(labelText(airspace));
    // Halfway from the box centre to the first vertex: inside the area for
    // most outlines, and away from labels of airspaces sharing the centre.
    irr::core::vector3d<double> diagonal =
        ChartPosition2Vector3df64(airspace.bbNorthWest, airspace.bbSouthEast, 0.0, 10000.0);
    ChartPosition centre = Vector3df642ChartPosition(airspace.bbNorthWest, diagonal * 0.5);
    irr::core::vector3d<double> toFirst = ChartPosition2Vector3df64(centre, airspace.vertices.front(), 0.0, 10000.0);
    l.anchor = Vector3df642ChartPosition(centre, toFirst * 0.5);
    return l;
}

void AirspaceRenderer::queueLabel(const AirspaceElement& airspace, int id, const MapPass& pass) {
    if (airspace.vertices.empty()) return;
    const CachedLabel& label = labelOf(airspace, id);
    if (label.text.empty()) return;
    Style2D theme = look->currentStyle();
    pass.addRGDText(label.text, label.anchor, 0.0, labelColor[theme], 0.0, 0.0, nullptr, false, 0.5f, false, false,
                    1.0f);
}

bool AirspaceRenderer::isMouseOver2D(const MapPass& pass, IChartElement* element, int, irr::core::vector2d<int> const& point) {
    auto* airspace = static_cast<AirspaceElement*>(element);
    if (!isEnabled2D(airspace, pass)) return false;
    irr::core::vector2d<float> a = pass.calcScreenCoordinatesf32(airspace->bbNorthWest.longitude,
                                                                 airspace->bbNorthWest.latitude);
    irr::core::vector2d<float> b = pass.calcScreenCoordinatesf32(airspace->bbSouthEast.longitude,
                                                                 airspace->bbSouthEast.latitude);
    irr::core::vector2d<float> p(static_cast<float>(point.X), static_cast<float>(point.Y));
    if (p.X < a.X || p.X > b.X || p.Y < a.Y || p.Y > b.Y) return false;
    projectVertices(*airspace, pass);
    if (screenPoints.empty() || !isInsidePolygon(screenPoints, p, a, b, 3)) return false;

    // An airspace that encloses the whole visible map is not what a tap means.
    float w = static_cast<float>(pass.getPanelWidth()), h = static_cast<float>(pass.getPanelHeight());
    for (irr::u32 i = 0; i < screenPoints.size(); ++i)
        if (screenPoints[i].X >= 0 && screenPoints[i].X <= w && screenPoints[i].Y >= 0 && screenPoints[i].Y <= h)
            return true;
    using V = irr::core::vector2d<float>;
    const V corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    const irr::u32 n = screenPoints.size();
    for (irr::u32 i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c) {
            V hit;
            if (insidepolygon::segmentsIntersect(screenPoints[i], screenPoints[(i + 1) % n], corners[c],
                                                 corners[(c + 1) % 4], hit))
                return true;
        }
    return false;
}
