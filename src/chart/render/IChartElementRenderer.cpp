#include "chart/render/IChartElementRenderer.h"

#include "chart/elements/IChartElement.h"
#include "util/utf8.h"

void IChartElementRenderer::renderSketch(IChartElement*, irr::core::rect<int>) {}
void IChartElementRenderer::render2DText(IChartElement*, const MapPass&, int, bool) {}
int IChartElementRenderer::getPriority(IChartElement*) { return 0; }
int IChartElementRenderer::getSelectPriority(IChartElement*) { return 0; }
void IChartElementRenderer::OnPreRender2D() {}
void IChartElementRenderer::OnPreRTTRender2D() {}
void IChartElementRenderer::OnPostRender2D() {}
void IChartElementRenderer::OnPostPriority2D(const MapPass&, int) {}
bool IChartElementRenderer::will2DMapChange(const MapPass&, IChartElement*, double, double) { return false; }
bool IChartElementRenderer::may2DMapPotentiallyChange(const MapPass&, char*, double, double) { return false; }
IChartElementRenderer::~IChartElementRenderer() = default;

std::string IChartElementRenderer::getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) {
    return element->getIndicatedLabel(false, converter);
}

std::vector<std::string> IChartElementRenderer::getSelectionListDetails(IChartElement*, units::UnitConverter*, bool) {
    return {};
}

void IChartElementRenderer::getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                                      units::UnitConverter* converter) {
    title = convertUtf8ToWString(element->getIndicatedLabel(false, converter));
    subtitle.clear();
}
