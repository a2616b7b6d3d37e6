// The modal details view of one chart element: the shell's details page, made
// with the first layout load and deleted with the layout, and the loop that
// shows it full screen, with the attitude indicator and compass over it, until
// the pilot goes back. While it is shown the page panels get no input and the
// menu is hidden. Main thread only.
#pragma once

#include <IEventReceiver.h>

#include <functional>

class DetailsPageHost;
class DetailsPanel;
class IPanel;
class InstrumentOverlays;
class Menu;

class DetailsView {
public:
    // What the view does to the shell around it.
    struct Shell {
        std::function<void()> hidePanelGUI;
        // The menu panel, hidden while the view is shown; may answer null.
        std::function<Menu*()> menu;
        // The input chain without the page panels.
        std::function<void(const irr::SEvent&)> routeAroundPanels;
        // What the shell draws above the GUI.
        std::function<void()> renderAfterGUI;
    };

    DetailsView(DetailsPageHost& host, InstrumentOverlays& overlays, Shell shell);
    ~DetailsView();
    DetailsView(const DetailsView&) = delete;
    DetailsView& operator=(const DetailsView&) = delete;

    // The page, made once a layout is loaded (kept until destroyed).
    void create();
    void destroy();
    // The size the view fills and places its instruments on.
    void setUpScreen(int width, int height);

    // Shows the chart element's details full screen until the pilot goes back
    // (or the device stops, or at once on an exit request).
    void showDetails(int id);
    // Null before the first layout load and after unload.
    DetailsPanel* getDetailsView() const { return page; }
    // The same page as a panel, for the shell's notices.
    IPanel* getPage() const;
    // False from the moment an element is shown until the pilot has gone back.
    bool isIdle() const;

private:
    DetailsPageHost& host;
    InstrumentOverlays& overlays;
    Shell shell;
    DetailsPanel* page = nullptr;
    int width = 0;
    int height = 0;
};
