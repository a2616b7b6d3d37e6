// What the panel shell takes from the application beyond the panels'
// environment: the details page's host, the button sizes of the current
// screen, the chart store that the first layout load opens, the frame pacing
// held while a layout loads, the panel font's loading and release, and the
// language of the manual's pages, and the weather data manager with its
// dialog. The core fills it over the context.
#pragma once

#include <string>

class DetailsPageHost;
class ExtendedChart;
class FISDataManager;
class FlexibleFont;
class IProgressCallback;
class LanguageManager;
class MenuHost;
class PanelEnvironment;

class PanelShellHost {
public:
    virtual ~PanelShellHost() = default;

    virtual PanelEnvironment& panelEnvironment() = 0;
    virtual DetailsPageHost& detailsPage() = 0;
    virtual int buttonWidth() const = 0;
    virtual int buttonHeight() const = 0;
    // Null while no store is open.
    virtual ExtendedChart* chartStore() const = 0;
    virtual void openChartStore(IProgressCallback* progress) = 0;
    virtual void holdFramePacing() = 0;
    virtual void releaseFramePacing() = 0;
    // The font of the name, or null when it cannot be loaded; removeFont lets one go.
    virtual FlexibleFont* loadFont(const std::string& name) = 0;
    virtual void removeFont(FlexibleFont* font) = 0;
    virtual LanguageManager* languageManager() const = 0;
    // What the menu panel asks beyond the environment; it outlives every menu.
    virtual MenuHost& menuHost() = 0;
    // The weather data manager, whose dialog takes every event; null while there is none.
    virtual FISDataManager* weather() const = 0;
};
