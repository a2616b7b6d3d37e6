#include "chart/render/IChartElementRenderer.h"

IChartElementRenderer::~IChartElementRenderer() = default;
