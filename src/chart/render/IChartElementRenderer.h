// Renderer of one chart element kind: it will draw the kind on the 2D map, in
// the 3D view, the airport diagram, the side view and the selection lists.
// Not built yet: it has no drawing operations.
#pragma once

class IChartElementRenderer {
public:
    // The 2D chart theme: 0 dark, 1 and 2 the two light themes.
    enum Style2D { STYLE_DARK = 0, STYLE_LIGHT = 1, STYLE_LIGHT_2 = 2 };

    virtual ~IChartElementRenderer();
};
