// Turns the layout part of "data/config.ini" into panels on the screen: keeps
// the registry of panel factories, loads the panels of the current orientation
// with their rectangles and pages, draws the shown page every frame, routes
// input through its fixed chain of receivers (the message overlay first) and
// forwards change notifications to the panels. Everything runs on the main
// thread.
#pragma once

#include "chart/view/SharedViewState.h"
#include "panels/DetailsView.h"
#include "panels/IPanel.h"
#include "panels/InstrumentOverlays.h"
#include "panels/LayoutLimits.h"
#include "panels/ManualWindow.h"
#include "gui/draw/TextDrawRecorder.h"
#include "panels/PanelNotices.h"
#include "util/ChartPosition.h"

#include <IEventReceiver.h>
#include <SColor.h>
#include <irrString.h>
#include <rect.h>
#include <vector2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class ConstantLanguagePhrases;
class LanguageManager;
class PanelEnvironment;
class PanelShellHost;
class FlexibleFont;
class IPanelFactory;
class Menu;
class IProgressCallback;
class IniFile;
class MessageOverlay;
class StdProgressCallback;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; class IGUIEnvironment; }
namespace video { class IVideoDriver; }
}

class PanelManager {
public:
    // --- Construction, registry and layout -------------------------------

    // The overlay is laid out for every screen the shell sets up, drawn in
    // RenderAfterGUI and offered every pointer event first; it outlives the shell.
    // host: what the shell takes from the application; it outlives the shell.
    PanelManager(PanelShellHost& host, MessageOverlay& overlay);
    ~PanelManager();
    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

    // Appends the factory (owned); its position is the layouts' "FactoryIndex".
    void addPanelFactory(IPanelFactory* factory) { factories.push_back(factory); }
    const std::vector<IPanelFactory*>& getPanelFactories() const { return factories; }

    // What a layout holds at most; panels beyond are left out (in section
    // order) and the pilot is told.
    static constexpr int kMaxPanelsPerPage = LayoutLimits::kMaxPanelsPerPage;
    static constexpr int kMaxPanels = LayoutLimits::kMaxPanels;

    // Loads the layout of the current orientation; the first load has the
    // context open the chart store between its steps. Null progress: the
    // manager's own "Please wait..." callback. fonts: load the panel font again.
    void loadPanelSettingsFromIni(IniFile* config, IProgressCallback* progress, bool startUp, bool fonts);
    // Removes the loaded layout.
    void unload();

    // The vertical range of the panel's rectangle at column x that later panels of its page leave free.
    void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x);

    // The loaded layout, in the order of its sections.
    const std::vector<IPanel*>& getPanels() const { return panels; }
    const std::vector<irr::core::rect<irr::s32>>& getPanelRectangles() const { return rectangles; }
    // -1 for a panel that is not loaded.
    int getPanelPage(IPanel* panel) const;
    int getPanelSectionNumber(IPanel* panel) const;
    // The rectangles of later panels of its page that overlap the panel, leftmost first.
    const std::vector<irr::core::rect<irr::s32>>& getOverlapList(IPanel* panel) const;
    int getPageCount() const { return pageCount; }
    bool isLayoutLoaded() const { return layoutLoaded; }
    // The screen rows between which the panels are laid out.
    int getPanelBandTop() const;
    int getPanelBandBottom() const;

    // --- Frame drawing and event routing ---------------------------------

    // Draws the panels of the shown page: prepareFrame, then drawPage.
    void Render();
    // The page's per-frame work that is not drawing (the terrain hand-over,
    // the chart store's cache); runs every pass of the frame loop, drawn or not.
    void prepareFrame();
    // The drawing of the shown page (the menu's refresh, the panels and their top passes).
    void drawPage();
    // True when something the shell shows would look different from its last
    // frame for a reason other than input, records, a page switch or a screen
    // change: a panel of the shown page, the menu, the message box, the
    // instrument overlays or the manual says so.
    bool changesOnScreen();
    // Changes whenever the shown page, the full-screen panel or the loaded layout changes.
    unsigned long shownPageGeneration() const { return pageGeneration; }
    // While on, each frame keeps the texts every shown panel drew itself
    // (gauge read-outs, fields, NO DATA markings), for a look at the screen
    // as the pilot reads it; off, nothing is kept.
    void setRecordingPanelTexts(bool on);
    // The panel's texts of the last frame that drew it (empty when none).
    const std::vector<DrawnText>& getDrawnTexts(IPanel* panel) const;
    // Draws what lies above the GUI: the menu's page previews, the instrument overlays and the message box.
    void RenderAfterGUI();
    // Routes one input event; false: it was consumed.
    bool processEvent(const irr::SEvent& event);

    void nextPage();
    void previousPage();
    int getCurrentPage() const { return currentPage; }
    void setFullScreenPanel(IPanel* panel);
    IPanel* getFullScreenPanel() const { return fullScreenPanel; }
    void hideAllPanelGUI();
    // While set, mouse events go no further than the menu.
    void setLock(bool locked) { inputLock = locked; }
    bool isLocked() const { return inputLock; }
    // The attitude indicator and compass over the GUI; the shell places them
    // for every screen, draws them after the GUI and offers them taps.
    InstrumentOverlays& getInstrumentOverlays() { return instrumentOverlays; }

    // --- Notifications, shared state ---------------------------------------

    // Change notifications and panel events for the loaded panels.
    PanelNotices& notices() { return panelNotices; }

    // What the maps share while the layout is loaded (a load unsets the
    // interesting point and reads the blacklist again).
    SharedViewState& getViewState() { return viewState; }
    const SharedViewState& getViewState() const { return viewState; }
    void setAccidentalChangeLock(bool locked) { accidentalChangeLock = locked; }
    bool isAccidentalChangeLocked() const { return accidentalChangeLock; }

    // --- Screen set-up, panel font, manual window --------------------------

    // Sizes everything to the current screen; run by the constructor and every screen change.
    void initScreenRelated();
    // Run by every later screen set-up, after the shell's own windows are
    // made: the layout editor builds its window for the screen there.
    void setScreenSetUpHook(std::function<void()> hook) { screenSetUpHook = std::move(hook); }
    // Rebuilds the layout for a new screen size or orientation, keeping the page when it still exists.
    void OnScreenChanged(IniFile* config);
    void loadFontSettingsFromIni(IniFile* config);
    FlexibleFont* getFlexibleFont() const { return panelFont; }
    // The manual over the whole screen, built for every screen.
    ManualWindow& getManual() { return manual; }
    // Draws frames of its own, routing every event, until the pilot closes the
    // manual (or the device stops or the program is asked to exit). Messages
    // are refused and deleted meanwhile; the resize lock is held.
    void blockForManualExit();
    // The full-screen details view of one chart element.
    DetailsView& details() { return detailsView; }

    // The manager's own phrases, the fallback of the current language's table.
    static const ConstantLanguagePhrases defaultPhrases;

    // The menu panel, deleted with the layout. Null while the program has no menu.
    Menu* getMenu() const { return menu.get(); }
    void setMenu(std::unique_ptr<Menu> panel);

    // Read by the frame loop: draw the frame rate.
    bool drawFPS = false;

private:
    struct PanelQueueElement {
        IPanel* panel;
        irr::core::rect<irr::s32> rect;
    };
    // The routing chain; toPanels: offer the event to the page panels too.
    bool routeEvent(const irr::SEvent& event, bool toPanels);
    // True when a visible GUI element under the pointer takes the event.
    bool isPointerOverGUI(const irr::SEvent& event);
    void renderTopPasses();
    void renderInMenuPreview();
    // The log and the overlay say how many panels the last load left out (none: no message).
    void tellLeftOutPanels(int leftOut);
    // The screen as the message overlay lays its box out on it.
    void setUpOverlayScreen();
    void buildOverlapLists();

    std::vector<IPanelFactory*> factories;
    std::vector<IPanel*> panels;
    std::map<IPanel*, int> pageOf;
    std::map<IPanel*, int> positionOf;
    std::map<IPanel*, int> sectionOf;
    std::map<IPanel*, std::vector<irr::core::rect<irr::s32>>> overlapLists;
    int currentPage = 0;
    int pageCount = 1;
    unsigned long pageGeneration = 0;
    std::vector<irr::core::rect<irr::s32>> rectangles;
    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::video::IVideoDriver* driver;
    PanelShellHost& host;
    MessageOverlay& overlay;
    bool inputLock = false;
    irr::core::rect<irr::s32> screenRect;
    int screenWidth = 0;
    int screenHeight = 0;
    irr::core::rect<irr::s32> fullScreenRect;

    FlexibleFont* panelFont = nullptr;
    ManualWindow manual;
    std::function<void()> screenSetUpHook;
    irr::core::vector2d<irr::s32> lastPointer;
    bool pointerOverGUI = false;
    InstrumentOverlays instrumentOverlays;
    bool accidentalChangeLock = false;
    // The page panels get input only while the details view is idle.
    DetailsView detailsView;
    PanelNotices panelNotices;
    IPanel* fullScreenPanel = nullptr;
    std::unique_ptr<StdProgressCallback> standardLoadingCallback;
    bool layoutLoaded = false;
    SharedViewState viewState;
    std::vector<PanelQueueElement> panelQueue;
    bool recordingPanelTexts = false;
    std::unordered_map<IPanel*, std::vector<DrawnText>> drawnTexts;
    // A faulty panel's endless top passes are reported once per layout.
    bool topPassLimitReported = false;
    std::unique_ptr<Menu> menu;
};

// Whether the element or one of its children (which may lie outside it) is
// visible under the point.
bool isVisibleGUIElementAtMousePosition(irr::gui::IGUIElement* element, const irr::core::vector2d<irr::s32>& point);
// Opens the markup manual page "media/amlDoc/<page>" in a box of its own, in
// the current language; does not wait.
void gotoAMLManualPage(PanelEnvironment& environment, LanguageManager* languages, const std::string& page);
