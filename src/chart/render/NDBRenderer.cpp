#include "chart/render/NDBRenderer.h"

#include "chart/elements/NDBElement.h"
#include "chart/render/ChartLook.h"
#include "chart/render/SymbolRules.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

NDBRenderer::NDBRenderer(const ChartLook& look) : NavaidRenderer(look) {
    styles[STYLE_DARK] = {look.texture("media/ndb.png"), 1.0f, {0xfffba7ff, 1.0f, 0xffc8c8c8, true}};
    styles[STYLE_LIGHT] = {look.texture("media/icaoNDB.png"), 1.1f, {0xff0012b4, 0.8f, 0xffc8c8c8, false}};
    styles[STYLE_LIGHT_2] = styles[STYLE_LIGHT];
}

void NDBRenderer::renderSketch(IChartElement*, irr::core::rect<int> rect) {
    drawSquareSketch(canvas, style(currentStyle()).symbolTexture, rect, sketchLimit());
}

void NDBRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto* ndb = static_cast<NDBElement*>(element);
    if (!beginDraw(pass, id, *ndb, highlighted)) return;
    const Style& s = style(currentStyle());
    // Drawn in the texture's own proportions and colours: no size, no tint.
    drawSymbol(pass, s.symbolTexture, ndb->position, nullptr, 0.9f * s.iconScale);
    if (pass.handleOneTimeRenderLock(id, highlighted) || highlighted) return;
    queueLabel(pass, ndb->ident, ndb->position, s.label, 0.9 * s.iconScale);
}

std::string NDBRenderer::frequencyText(int khz) { return khz > 0 ? std::to_string(khz) + " kHz" : kUnknownFrequencyText; }

int NDBRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int NDBRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }

std::string NDBRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter*) {
    return "NDB: " + static_cast<NDBElement*>(element)->ident;
}

std::vector<std::string> NDBRenderer::getSelectionListDetails(IChartElement* element, units::UnitConverter*, bool) {
    return {frequencyText(static_cast<NDBElement*>(element)->freq)};
}

void NDBRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                            units::UnitConverter*) {
    const auto* ndb = static_cast<NDBElement*>(element);
    title = stationTitle(ndb->ident, ndb->name);
    subtitle = L"NDB: " + convertUtf8ToWString(frequencyText(ndb->freq)) + L" ";
}
