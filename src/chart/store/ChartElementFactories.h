// The factories of the ten chart element kinds, registered by the context in
// their fixed creation order. Each names its kind by the type word and makes
// its elements. Editor forms come with the chart store.
#pragma once

#include "chart/elements/AirportElement.h"
#include "chart/elements/AirspaceElement.h"
#include "chart/elements/AirwayElement.h"
#include "chart/elements/GroundGeometryElement.h"
#include "chart/elements/IChartElement.h"
#include "chart/elements/MarkElement.h"
#include "chart/elements/NDBElement.h"
#include "chart/elements/ObstructionElement.h"
#include "chart/elements/POIElement.h"
#include "chart/elements/VORElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/IChartElementFactory.h"
#include "util/StringHelpers.h"

// The factory of the kind `type`, making `Element`s.
template <IChartElement::Type type, class Element>
class KindFactory : public IChartElementFactory {
public:
    std::wstring getName() const override { return convertStringToWString(elementTypeName(type)); }
    IChartElement* createChartElement() override { return new Element(); }
};

class AirspaceFactory : public KindFactory<IChartElement::AIRSPACE, AirspaceElement> {
    using KindFactory::KindFactory;
};

class AirwayFactory : public KindFactory<IChartElement::AIRWAY_SEGMENT, AirwayElement> {
    using KindFactory::KindFactory;
};

class ObstructionFactory : public KindFactory<IChartElement::OBSTRUCTION, ObstructionElement> {
    using KindFactory::KindFactory;
};

class WaypointFactory : public KindFactory<IChartElement::WAYPOINT, WaypointElement> {
    using KindFactory::KindFactory;
};

class MarkFactory : public KindFactory<IChartElement::MARK, MarkElement> {
    using KindFactory::KindFactory;
};

class NDBFactory : public KindFactory<IChartElement::NDB, NDBElement> {
    using KindFactory::KindFactory;
};

class VORFactory : public KindFactory<IChartElement::VOR, VORElement> {
    using KindFactory::KindFactory;
};

class AirportFactory : public KindFactory<IChartElement::AIRPORT, AirportElement> {
    using KindFactory::KindFactory;
};

class GroundGeometryFactory : public KindFactory<IChartElement::GROUNDGEOMETRY, GroundGeometryElement> {
    using KindFactory::KindFactory;
};

class POIFactory : public KindFactory<IChartElement::POI, POIElement> {
    using KindFactory::KindFactory;
};
