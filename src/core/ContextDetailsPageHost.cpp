#include "core/ContextDetailsPageHost.h"

#include "core/Context.h"

PanelEnvironment& ContextDetailsPageHost::panelEnvironment() { return context.panelEnvironment(); }
ExtendedChart* ContextDetailsPageHost::chartStore() const { return context.chartStore(); }
SearchBoxHandler* ContextDetailsPageHost::searchBox() const { return context.searchBox(); }
FISDataManager* ContextDetailsPageHost::fisDataManager() const { return context.fisDataManager(); }
int ContextDetailsPageHost::buttonWidth() const { return context.getRecommendedButtonWidth(); }
int ContextDetailsPageHost::buttonHeight() const { return context.getRecommendedButtonHeight(); }
int ContextDetailsPageHost::wideButtonWidth() const { return context.getScreenMetrics().wideWidth; }
int ContextDetailsPageHost::chartElementTypeCount() const { return Context::kChartElementTypeCount; }
