#include "chart/render/VORRenderer.h"

#include "chart/elements/VORElement.h"
#include "chart/render/ChartLook.h"
#include "chart/view/MapPass.h"
#include "util/utf8.h"

#include <algorithm>

namespace {

const VORRenderer::Style vstyle[3] = {
    {0xffffffff, 1.0f, {0xff0000ff, 1.0f, 0xffc8c8c8, true}},
    {0xff0019b4, 0.7f, {0xff0012b4, 0.85f, 0xffffffff, false}},
    {0xff0019b4, 0.7f, {0xff0012b4, 0.85f, 0xffffffff, false}},
};

bool isKnownKind(int kind) { return kind >= VORElement::KIND_VOR && kind <= VORElement::KIND_TACAN; }

// The selection list writes the VOR/DME with its slash.
const char* listKindWord(int kind) {
    static const char* const kWords[] = {"VOR", "VORTAC", "VOR/DME", "TACAN"};
    return kWords[isKnownKind(kind) ? kind : 0];
}

// The frequency, then " / " and the channel when there is one; the TACAN's channel alone.
std::string frequencyAndChannel(const VORElement& vor) {
    if (vor.vorType == VORElement::KIND_TACAN) return vor.tacan;
    std::string text = VORRenderer::frequencyText(vor.mhz, vor.khz);
    if (!vor.tacan.empty()) text += " / " + vor.tacan;
    return text;
}

} // namespace

const VORRenderer::Style& VORRenderer::style(Style2D which) { return vstyle[which]; }

VORRenderer::VORRenderer(const ChartLook& look) : NavaidRenderer(look) {
    symbols[VORElement::KIND_VOR] = look.texture("media/vor.png");
    symbols[VORElement::KIND_VORDME] = look.texture("media/vordme.png");
    symbols[VORElement::KIND_VORTAC] = look.texture("media/vortac.png");
    symbols[VORElement::KIND_TACAN] = look.texture("media/tacan.png");
}

irr::video::ITexture* VORRenderer::symbolOf(int kind) const { return symbols[isKnownKind(kind) ? kind : 0]; }

std::string VORRenderer::frequencyText(int mhz, int khz) { return ::frequencyText(Frequency{mhz, khz}); }

void VORRenderer::renderSketch(IChartElement* element, irr::core::rect<int> rect) {
    int width = std::min({sketchLimit(), rect.getWidth(), rect.getHeight()});
    if (width <= 0) return;  // an empty rectangle
    int height = int(width * 0.8648649 + 0.5);
    irr::core::vector2d<int> corner((rect.UpperLeftCorner.X + rect.LowerRightCorner.X) / 2 - width / 2,
                                    (rect.UpperLeftCorner.Y + rect.LowerRightCorner.Y) / 2 - height / 2);
    canvas->draw(symbolOf(static_cast<VORElement*>(element)->vorType), corner, {width, height}, 0.0f, {0.0f, 0.0f});
}

void VORRenderer::render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) {
    const auto* vor = static_cast<VORElement*>(element);
    if (!beginDraw(pass, id, *vor, highlighted)) return;
    const Style& s = style(currentStyle());
    irr::core::dimension2d<int> size(kSymbolWidth, kSymbolHeight);
    canvas->setColor(s.iconTint);
    drawSymbol(pass, symbolOf(vor->vorType), vor->position, &size, 0.9f * s.iconScale);
    canvas->setColor(irr::video::SColor(0xffffffff));
    if (pass.handleOneTimeRenderLock(id, highlighted) || highlighted) return;
    queueLabel(pass, vor->ident, vor->position, s.label, 0.9 * s.iconScale);
}

int VORRenderer::getPriority(IChartElement*) { return kDrawPriority; }
int VORRenderer::getSelectPriority(IChartElement*) { return kSelectPriority; }

std::string VORRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter*) {
    const auto* vor = static_cast<VORElement*>(element);
    return std::string(listKindWord(vor->vorType)) + ": " + vor->ident;
}

std::vector<std::string> VORRenderer::getSelectionListDetails(IChartElement* element, units::UnitConverter*, bool) {
    return {frequencyAndChannel(*static_cast<VORElement*>(element))};
}

void VORRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                            units::UnitConverter*) {
    const auto* vor = static_cast<VORElement*>(element);
    title = stationTitle(vor->ident, vor->name);
    // The accessor gives "VOR" for a kind outside 0 to 3, which chart data may carry.
    subtitle = std::wstring(VORElement::vorTypeName(vor->vorType)) + L": " + convertUtf8ToWString(frequencyAndChannel(*vor));
}
