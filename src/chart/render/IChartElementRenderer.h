// Renderer of one chart element kind; its operations are filled in with the renderers.
#pragma once

class IChartElementRenderer {
public:
    // The 2D chart theme: 0 dark, 1 and 2 the two light themes.
    enum Style2D { STYLE_DARK = 0, STYLE_LIGHT = 1, STYLE_LIGHT_2 = 2 };

    virtual ~IChartElementRenderer();
};
