// The renderers of the ten chart element kinds, registered by the context in
// their fixed creation order. Each kind's own drawing replaces the shared
// least drawing of its base; until then the kind shows as a dot and its
// short label. Priorities: 0 where the kind computes its own.
#pragma once

#include "chart/render/AirportRenderer.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/render/AirwayRenderer.h"
#include "chart/render/GroundGeometryRenderer.h"
#include "chart/render/MarkRenderer.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/render/POIRenderer.h"
#include "chart/render/PlaceholderChartRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"

