// The kinds' own renderers land one by one: map tests keep the shared least
// drawing for the two kinds of their fixtures (waypoints and VORs), so what
// they expect stays put. Restores the context's table when it goes.
#pragma once

#include "chart/render/ChartLook.h"
#include "chart/render/PlaceholderChartRenderer.h"
#include "core/Context.h"

class PlaceholderKinds {
public:
    explicit PlaceholderKinds(Context* context)
        : context(context),
          waypoints(*context->chartKinds().look(), 800, 0, 0xff40d0d0),
          vors(*context->chartKinds().look(), 1000, 102410, 0xff40a0ff) {
        kept[0] = context->getChartElementRenderer()[3];
        kept[1] = context->getChartElementRenderer()[6];
        context->getChartElementRenderer()[3] = &waypoints;
        context->getChartElementRenderer()[6] = &vors;
    }
    ~PlaceholderKinds() {
        context->getChartElementRenderer()[3] = kept[0];
        context->getChartElementRenderer()[6] = kept[1];
    }
    PlaceholderKinds(const PlaceholderKinds&) = delete;
    PlaceholderKinds& operator=(const PlaceholderKinds&) = delete;

private:
    Context* context;
    PlaceholderChartRenderer waypoints, vors;
    IChartElementRenderer* kept[2] = {};
};
