// The factories of the ten chart element kinds, registered by the context in
// their fixed creation order. Each kind's factory is filled in with its element
// (name, element creation, editor form); until then it only holds its place.
#pragma once

#include "chart/store/IChartElementFactory.h"

class Context;

class AirspaceFactory : public IChartElementFactory {
public:
    explicit AirspaceFactory(Context*) {}
};

class AirwayFactory : public IChartElementFactory {
public:
    explicit AirwayFactory(Context*) {}
};

class ObstructionFactory : public IChartElementFactory {
public:
    explicit ObstructionFactory(Context*) {}
};

class WaypointFactory : public IChartElementFactory {
public:
    explicit WaypointFactory(Context*) {}
};

class MarkFactory : public IChartElementFactory {
public:
    explicit MarkFactory(Context*) {}
};

class NDBFactory : public IChartElementFactory {
public:
    explicit NDBFactory(Context*) {}
};

class VORFactory : public IChartElementFactory {
public:
    explicit VORFactory(Context*) {}
};

class AirportFactory : public IChartElementFactory {
public:
    explicit AirportFactory(Context*) {}
};

class GroundGeometryFactory : public IChartElementFactory {
public:
    explicit GroundGeometryFactory(Context*) {}
};

class POIFactory : public IChartElementFactory {
public:
    explicit POIFactory(Context*) {}
};
