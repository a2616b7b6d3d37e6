// The chart renderers driven by the 2D map's own passes on the null driver:
// the map fixture (over a partially started Context, the map's own
// renderers) on a view of one degree of latitude around 11 E, 47 N, with
// the given extra settings.
#pragma once

#include "Map2DTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rendertest {

class MapRendererTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        useMap({});
    }
    void useMap(const IniFile::Section& extra, double latitudeSpan = 1.0) {
        createMap(extra);
        map->setCentre({11.0, 47.0});
        map->setLatitudeSpan(latitudeSpan);
        map->getLabels().clear();
    }
    // The texts of the labels queued so far.
    std::vector<std::wstring> labelTexts() {
        std::vector<std::wstring> texts;
        for (const auto& item : map->getLabels().getItems()) texts.push_back(item.text);
        return texts;
    }
    irr::core::vector2d<int> screen(const ChartPosition& p) { return map->calcScreenCoordinates(p.longitude, p.latitude, false); }
    // What a tap on the chart's element selects, at its pixel moved by `offset`.
    template <class Chart>
    std::vector<int> tappedOn(Chart& chart, int id, irr::core::vector2d<int> offset = {0, 0}) {
        map->selectAt(screen(chart.getChartElement(id)->getPosition()) + offset);
        return map->getSelectionList();
    }
    template <class Chart>
    bool selectsOn(Chart& chart, int id, irr::core::vector2d<int> offset = {0, 0}) {
        std::vector<int> list = tappedOn(chart, id, offset);
        return std::find(list.begin(), list.end(), id) != list.end();
    }
};

} // namespace rendertest
