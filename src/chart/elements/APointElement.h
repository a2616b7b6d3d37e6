// Base of the kinds placed by one position (mark, obstruction, point of
// interest; airport, VOR, NDB and waypoint alike): the position is the
// element's position and its one area-defining point, whatever the index.
// Which order the record writes it in is the kind's (ChartRecord.h).
#pragma once

#include "chart/elements/IChartElement.h"

class APointElement : public IChartElement {
public:
    ChartPosition getPosition() const override { return position; }
    int getAreaDefiningPointCount() const override { return 1; }
    ChartPosition getAreaDefiningPoint(int) const override { return position; }

    ChartPosition position;
};
