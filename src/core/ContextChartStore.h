// The application's chart store and search box over the context: the store
// opens the packages of the context's home with its element factories, log
// and loading steps and tells the panels of a change; the search box looks in
// the context's store from the own position, in its units, with the recent
// list of the home and the flight plan. The chart store may not include the
// core, so the core builds both here.
#pragma once

#include <memory>

class Context;
class ExtendedChart;
class IProgressCallback;
class SearchBoxHandler;
class SensorManager;
struct ChartPosition;

// One progress step per loading phase of the store.
std::unique_ptr<ExtendedChart> createChartStore(Context* context, IProgressCallback* progress, int elementCacheSize,
                                                int textureCacheSize);
std::unique_ptr<SearchBoxHandler> createSearchBox(Context* context);
// The default position sensor's position, for the search box's distances and
// nearest list; false while that sensor has no usable data (the placeholder
// sensor's default record is no position).
bool readOwnPosition(SensorManager* sensors, ChartPosition& position);
