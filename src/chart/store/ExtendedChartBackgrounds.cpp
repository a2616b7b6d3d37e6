// The chart store's background picture sets (see ChartBackgrounds.h).
#include "chart/store/ExtendedChart.h"

void ExtendedChart::loadBackgrounds(const std::string& vendorName) {
    const std::string images = setup.images.empty() ? setup.home + "/Images/" : setup.images + "/";
    backgrounds.load(images, vendorName, [this](const std::string& line) { log(line); });
}

void ExtendedChart::deleteBackgrounds() { backgrounds.clear(); }
