#include "chart/view/MapPass.h"

#include <algorithm>

MapPass MapPass::overPanel(const Map2DView& view, const MapOptions& options) {
    MapPass pass;
    pass.frame = pass.bounds = pass.panel = view.getFrame();
    pass.screenWidth = view.getScreenWidth();
    pass.screenHeight = view.getScreenHeight();
    pass.currentDegAreaOverScreenArea = view.zoomMeasure();
    pass.elementSize = std::max(1, view.elementSize(options.mapElementSize));
    pass.verticalResolution = view.verticalResolution();
    pass.visibleAreaSqm = view.visibleAreaSqm();
    pass.options = &options;
    return pass;
}

bool MapPass::isMouseOverLine(irr::core::line2d<float> const& line, irr::core::vector2d<int> const& point) const {
    if (point.X < 0 || point.Y < 0 || point.X >= getPanelWidth() || point.Y >= getPanelHeight()) return false;
    irr::core::vector2d<double> a(line.start.X, line.start.Y), b(line.end.X, line.end.Y), p(point.X, point.Y);
    irr::core::vector2d<double> ab = b - a, nearest = a;
    double lengthSq = ab.getLengthSQ();
    if (lengthSq > 0) nearest = a + ab * std::clamp((p - a).dotProduct(ab) / lengthSq, 0.0, 1.0);
    return (p - nearest).getLength() <= double(elementSize / 2);
}
