// The renderers of the ten chart element kinds, registered by the context in
// their fixed creation order. Each is filled in with its kind's drawing; until
// then it only holds its place.
#pragma once

#include "chart/render/IChartElementRenderer.h"

class Context;

class AirspaceRenderer : public IChartElementRenderer {
public:
    explicit AirspaceRenderer(Context*) {}
};

class AirwayRenderer : public IChartElementRenderer {
public:
    explicit AirwayRenderer(Context*) {}
};

class ObstructionRenderer : public IChartElementRenderer {
public:
    explicit ObstructionRenderer(Context*) {}
};

class WaypointRenderer : public IChartElementRenderer {
public:
    explicit WaypointRenderer(Context*) {}
};

class MarkRenderer : public IChartElementRenderer {
public:
    explicit MarkRenderer(Context*) {}
};

class NDBRenderer : public IChartElementRenderer {
public:
    explicit NDBRenderer(Context*) {}
};

class VORRenderer : public IChartElementRenderer {
public:
    explicit VORRenderer(Context*) {}
};

class AirportRenderer : public IChartElementRenderer {
public:
    explicit AirportRenderer(Context*) {}
};

class GroundGeometryRenderer : public IChartElementRenderer {
public:
    explicit GroundGeometryRenderer(Context*) {}
};

class POIRenderer : public IChartElementRenderer {
public:
    explicit POIRenderer(Context*) {}
};
