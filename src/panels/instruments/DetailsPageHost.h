// What the details page of a chart element takes from the application beyond
// the panels' environment: the chart store it reads the element from, the
// search box it hands a chosen element to, the FIS data of the element's
// weather, and the button sizes of the current screen. The core fills it over
// the context.
#pragma once

class ExtendedChart;
class FISDataManager;
class PanelEnvironment;
class SearchBoxHandler;

class DetailsPageHost {
public:
    virtual ~DetailsPageHost() = default;

    virtual PanelEnvironment& panelEnvironment() = 0;
    // Null while no store is open.
    virtual ExtendedChart* chartStore() const = 0;
    virtual SearchBoxHandler* searchBox() const = 0;
    virtual FISDataManager* fisDataManager() const = 0;
    virtual int buttonWidth() const = 0;
    virtual int buttonHeight() const = 0;
    // The width of the page's wide buttons.
    virtual int wideButtonWidth() const = 0;
    // The entries of the environment's renderer table (one per chart element type).
    virtual int chartElementTypeCount() const = 0;
};
