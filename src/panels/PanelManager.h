// Turns the layout part of "data/config.ini" into panels on the screen: keeps
// the registry of panel factories, loads the panels of the current orientation
// with their rectangles and pages, draws the shown page every frame, routes
// input through its fixed chain of receivers, shows the timed message overlay,
// lends shared render textures and forwards change notifications to the
// panels. Everything runs on the main thread.
#pragma once

#include "map2d/view/SharedViewState.h"
#include "panels/IPanel.h"
#include "util/ChartPosition.h"
#include "util/CheckedIniReader.h"

#include <IEventReceiver.h>
#include <SColor.h>
#include <irrString.h>
#include <rect.h>
#include <vector2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class AttitudeIndicator;
class Compass;
class CHyperTextElement;
class ConstantLanguagePhrases;
class Context;
class DetailsPanel;
class ExtendedChart;
class FISDataManager;
class FlexibleFont;
class IPanelFactory;
class Menu;
class IProgressCallback;
class IniFile;
struct PanelSetupWindow;
class SearchBoxHandler;
class SetupPointer;
class StdProgressCallback;
class TerrainManager;
class WeatherRenderer;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIElement; class IGUIEnvironment; class IGUIWindow; }
namespace scene { class IMesh; }
namespace video { class ITexture; class IVideoDriver; }
}

class PanelManager {
public:
    // Colour class of an overlay message: 1 information (grey), 2 warning
    // (yellow), 3 alert (red), anything else good news (green).
    typedef int MESSAGECOLOR;

    // --- Message overlay -------------------------------------------------

    // Posts (or replaces) the owner's message while messages are accepted;
    // duration in ms, negative: until the owner removes it.
    void setMessage(void* owner, std::wstring text, MESSAGECOLOR color, int durationMs);
    void setMessage(void* owner, const std::string& utf8Text, MESSAGECOLOR color, int durationMs);
    void removeMessage(void* owner);
    void setAcceptMessagesEnabled(bool enabled) { acceptMessages = enabled; }
    bool isAcceptMessagesEnabled() const { return acceptMessages; }
    // The screen rows that panels reserve for their own controls: the box keeps above them.
    void clearNonMessageYArea();
    void updateNonMessageYArea(int top, int bottom);
    // Joins the current messages into the box and draws it; once per frame.
    void renderMessage();

    // --- Construction, registry and layout -------------------------------

    explicit PanelManager(Context* context);
    ~PanelManager();
    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

    // Appends the factory (owned); its position is the layouts' "FactoryIndex".
    void addPanelFactory(IPanelFactory* factory) { factories.push_back(factory); }
    const std::vector<IPanelFactory*>& getPanelFactories() const { return factories; }

    // What a layout holds at most, in each orientation: a page shows no more
    // panels than stay readable on a screen, and every panel costs the
    // start-up time and memory. Panels beyond are left out (in section order)
    // and the pilot is told.
    static constexpr int kMaxPanelsPerPage = 64;
    static constexpr int kMaxPanels = 256;

    // Loads the layout of the current orientation. Null progress: the manager's
    // own "Please wait..." callback. fonts: load the panel font again.
    void loadPanelSettingsFromIni(IniFile* config, IProgressCallback* progress, bool startUp, bool fonts);
    // Removes the loaded layout; withChart also deletes the chart store.
    void unload(bool withChart);
    IProgressCallback* getStandardLoadingCallback();

    // The vertical range of the panel's rectangle at column x that later panels of its page leave free.
    void getYOverlapFreeBoundaries(int& top, int& bottom, IPanel* panel, int x);
    // 0 low, 1 medium, 2 high.
    int getTerrainDetailLevel() const { return terrainDetailLevel; }
    SearchBoxHandler* getSearchBoxHandler() const { return searchBoxHandler; }
    FISDataManager* getFISDataManager() const { return fisDataManager; }
    // The one weather symbol renderer the airport renderer asks and queues.
    WeatherRenderer* getWeatherRenderer() const { return weatherRenderer; }
    // Takes ownership; for fakes in tests until the weather cache exists.
    void setWeatherRenderer(WeatherRenderer* renderer);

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
    ExtendedChart* getChart() const { return chart; }
    // The screen rows between which the panels are laid out.
    int getPanelBandTop() const;
    int getPanelBandBottom() const;

    // --- Layout editing, on an IniFile that is not the running layout ------

    // The layout's panel sections as the loader reads them: those that exist
    // below "PanelCount" (an unusable count stands for all that exist).
    static CheckedIniReader::Sections layoutSections(IniFile* config);
    // Pages of the layout over both orientations; at least 1.
    int calcPageCountFromIni(IniFile* config);
    // The section numbers of the page's panels in the current orientation,
    // ascending; the setup window's list of the page's panels is refilled to match.
    std::vector<int> settings_readCurrentPagePanels(IniFile* config, int page);
    // The sections' rectangles in screen fractions, through the panel band.
    std::vector<irr::core::rect<double>> settings_readCurrentRectangles(IniFile* config, std::vector<int>& sections);
    // True when no panel of either orientation lies on the page; the pages above then move down by one.
    bool cleanPage(IniFile* config, int page);
    // (key, value) pairs that a section must all hold; an empty value also matches a missing key.
    using LayoutSelectors = std::vector<std::pair<std::string, std::string>>;
    using LayoutEdit = std::function<void(IniFile*, std::string)>;
    // Stores every loaded panel's current settings in "data/config.ini", runs
    // the edit on every section that the selectors pick, saves, and optionally
    // rebuilds the layout from the result.
    void applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload);
    void applyToConfiguration();

    // The panel setup window: edits a working copy of "data/config.ini" until
    // the pilot closes it; true when "Ok" saved it and the layout was rebuilt.
    bool selectPanelSettings();
    // The window's elements (hidden while closed); null only during a screen change.
    PanelSetupWindow* getSetupWindow() const { return setupWindow; }
    // The working copy while the window is open, else null.
    IniFile* getSetupWorkingCopy() const { return setupCopy; }

    // --- Frame drawing and event routing ---------------------------------

    // Draws the panels of the shown page.
    void Render();
    // Draws what lies above the GUI: the instrument overlays and the message box.
    void RenderAfterGUI();
    void renderInMenuPreview();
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
    // A non-null rectangle becomes the overlay's place.
    void setAttitudeIndicatorOverlay(bool visible, irr::core::rect<irr::s32>* rect);
    void setCompassOverlay(bool visible, irr::core::rect<irr::s32>* rect);
    bool isAttitudeIndicatorOverlayVisible() const { return attitudeOverlay.visible; }
    bool isCompassOverlayVisible() const { return compassOverlay.visible; }
    bool areOverlaysMinimized() const { return overlaysMinimized; }
    // Where the overlays are drawn now (their caller's, default or minimised place).
    irr::core::rect<irr::s32> getAttitudeIndicatorOverlayRect() const { return overlayDrawingRect(attitudeOverlay); }
    irr::core::rect<irr::s32> getCompassOverlayRect() const { return overlayDrawingRect(compassOverlay); }
    // One-pixel separator lines on the edges that border another panel.
    void drawPanelSeperator(irr::core::rect<irr::s32>& rect, irr::video::SColor color);
    // A miniature of the page current + offset, drawn with the factories' previews.
    void renderPagePreview(irr::core::rect<irr::s32> area, int offset);
    bool isVisibleGUIElementAtMousePosition(irr::gui::IGUIElement* element, const irr::core::vector2d<irr::s32>& point);

    // --- Shared render textures, meshes, notifications, shared state -------

    // A square render target of size x size, shared with requesters of other
    // slot ids; null when the driver gives none.
    irr::video::ITexture* requestRTT(void* requester, int slot, int size);
    void removeRequest(irr::video::ITexture* texture, void* requester, int slot);
    bool shallMirrorRTTsVertically() const { return mirrorRTTs; }
    int getSharedRTTCount() const { return static_cast<int>(sharedTextures.size()); }
    // Frame 0 of the mesh, loaded once with static hardware buffers; null when it cannot be loaded.
    irr::scene::IMesh* getMeshHWMapped(const irr::core::stringc& path);

    void OnChartChanged();
    void OnChartStyleChanged();
    void OnProcedureChanged();
    void OnProcedureNodesDelete();
    void OnProcedureMeshExchanged();
    void OnTerrainNodesDelete();
    void OnTerrainMeshExchanged();
    void OnWideTerrainNodesDelete();
    void OnWideTerrainMeshExchanged();
    void OnFISDataChanged(bool flag);
    void OnSensorChanged();
    void applyOptimizedSettings(IPanel::OptimizedSettings settings);
    void OnMustFreeMemory();
    // Calls processPanelEvent on every loaded panel, or on those of the shown page only.
    void emitPanelEvent(std::string name, std::unordered_map<std::string, std::string> parameters,
                        bool currentPageOnly);

    // What the maps share while the layout is loaded (a load unsets the
    // interesting point and reads the blacklist again).
    SharedViewState& getViewState() { return viewState; }
    const SharedViewState& getViewState() const { return viewState; }
    void setAccidentalChangeLock(bool locked) { accidentalChangeLock = locked; }
    bool isAccidentalChangeLocked() const { return accidentalChangeLock; }
    // Null while there is no chart store.
    TerrainManager* getTerrainManager() const;

    // --- Screen set-up, panel font, manual window --------------------------

    // Sizes everything to the current screen; run by the constructor and every screen change.
    void initScreenRelated();
    // Rebuilds the layout for a new screen size or orientation, keeping the page when it still exists.
    void OnScreenChanged(IniFile* config);
    void loadFontSettingsFromIni(IniFile* config);
    FlexibleFont* getFlexibleFont() const { return panelFont; }
    void setManualVisible();
    bool isManualVisible() const;
    // Draws frames of its own, routing every event, until the pilot closes the
    // manual (or the device stops or the program is asked to exit). Messages
    // are refused and deleted meanwhile; the resize lock is held.
    void blockForManualExit();
    // Opens the markup manual page "media/amlDoc/<page>" in a box of its own; does not wait.
    void gotoAMLManualPage(const std::string& page);
    // Shows the chart element's details full screen until the pilot goes back
    // (or the device stops, or at once on an exit request).
    void showDetails(int id);
    // Null before the first layout load and after unload.
    DetailsPanel* getDetailsView() const { return detailsView; }

    // The manual's hypertext view: a dialog offering help loads its page here,
    // then calls setManualVisible and blockForManualExit. Owned by the manual window.
    CHyperTextElement* manualText = nullptr;
    // The manager's own phrases, the fallback of the current language's table.
    static const ConstantLanguagePhrases defaultPhrases;

    // --- Message box state, for the drawing and its checks -------------------

    bool isMessageBoxShown() const { return boxShown; }
    const irr::core::rect<irr::s32>& getMessageBoxRect() const { return boxRect; }
    const std::wstring& getMessageBoxText() const { return boxText; }
    // The box background as it will be drawn in the next frame (fading in the last second).
    irr::video::SColor getMessageBoxBackground() const { return boxBackground; }
    // The manager's clock in ms (messages, the setup window's pointer); getMilliSecs
    // unless replaced (tests step it by hand).
    void setMessageClock(std::function<std::uint32_t()> clock) { messageClock = std::move(clock); }

    // The menu panel; owned, deleted with the layout. Null while the program has no menu.
    Menu* getMenu() const { return menu; }
    Menu* menu = nullptr;

    // Read by the frame loop: draw the frame rate.
    bool drawFPS = false;
    // From "messagesDisabled": messages are collected but the box is neither drawn nor tappable.
    bool messagesDisabled = false;
    // Set by full-screen modal windows while they are open.
    bool messageOverlaySuppressed = false;

private:
    struct MessageContent {
        std::wstring text;
        MESSAGECOLOR color;
        std::uint32_t start;
        int duration;
    };
    struct PanelQueueElement {
        IPanel* panel;
        irr::core::rect<irr::s32> rect;
    };
    // An instrument overlay: its panel (none before the first layout load),
    // visibility and its three places.
    struct Overlay {
        IPanel* panel = nullptr;
        bool visible = false;
        irr::core::rect<irr::s32> callerRect;
        irr::core::rect<irr::s32> defaultRect;
        irr::core::rect<irr::s32> minimizedRect;
    };

    // The box layout for a text.
    void setMessage(std::wstring text, irr::video::SColor background, irr::video::SColor textColor, int lifetimeMs,
                    bool closeRow);
    void hideMessageBox();
    // True when the tap rules of the box consumed the event.
    bool processMessageBoxEvent(const irr::SEvent& event);
    void reportMessageBox(const irr::core::rect<irr::s32>* box);
    void reportMessageOverlayVisible(bool visible);
    // The row above which the download indication leaves room.
    int downloadIndicationRow() const;

    // The routing chain; toPanels: offer the event to the page panels too.
    bool routeEvent(const irr::SEvent& event, bool toPanels);
    // True when an overlay rule consumed the event.
    bool processOverlayEvent(const irr::SEvent& event);
    // True when a visible GUI element under the pointer takes the event.
    bool isPointerOverGUI(const irr::SEvent& event);
    void renderTopPasses();
    const irr::core::rect<irr::s32>& overlayDrawingRect(const Overlay& overlay) const;
    void setOverlay(Overlay& overlay, bool visible, irr::core::rect<irr::s32>* rect);
    // The overlay colours: the GUI skin's 3D highlight, outlined in its button-text colour.
    void styleOverlay(AttitudeIndicator* overlay);
    void styleOverlay(Compass* overlay);
    // The log and the overlay say how many panels the last load left out (none: no message).
    void tellLeftOutPanels(int leftOut);
    void createManualWindow();
    void removeManualWindow();
    void createSetupWindow();
    void removeSetupWindow();
    // The setup window's parts; the editor's state lives in the session.
    struct SetupSession;
    void runSetupAction(SetupSession& session, irr::gui::IGUIElement* button);
    void refreshSetupPage(SetupSession& session, int selectSection);
    void renderSetupPreview(SetupSession& session);
    void writeBackSetupRect(SetupSession& session, int section, const irr::core::rect<double>& r);
    void closeSetupWindow(SetupSession& session);
    // True (and the pilot told) when a new panel would not be shown.
    bool layoutIsFull(SetupSession& session, const std::vector<int>& sections);
    void forEachPanel(const std::function<void(IPanel*)>& call);
    void buildOverlapLists();

    SearchBoxHandler* searchBoxHandler = nullptr;
    std::vector<IPanelFactory*> factories;
    std::vector<IPanel*> panels;
    std::map<IPanel*, int> pageOf;
    std::map<IPanel*, int> positionOf;
    std::map<IPanel*, int> sectionOf;
    std::map<IPanel*, std::vector<irr::core::rect<irr::s32>>> overlapLists;
    int currentPage = 0;
    int pageCount = 1;
    std::vector<irr::core::rect<irr::s32>> rectangles;
    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::video::IVideoDriver* driver;
    Context* context;
    ExtendedChart* chart = nullptr;
    bool inputLock = false;
    FISDataManager* fisDataManager = nullptr;
    WeatherRenderer* weatherRenderer = nullptr;
    irr::core::rect<irr::s32> screenRect;
    bool mirrorRTTs = false;
    int screenWidth = 0;
    int screenHeight = 0;
    irr::core::rect<irr::s32> fullScreenRect;

    // Message box.
    bool boxCloseRow = true;
    std::wstring boxText;
    irr::core::rect<irr::s32> boxRect;
    irr::core::rect<irr::s32> boxTextRect;
    irr::core::rect<irr::s32> boxCloseRect;
    int boxBottomLine = 0;
    std::uint32_t boxStart = 0;
    int boxLifetime = 0;
    irr::video::SColor boxBackground;
    irr::video::SColor boxTextColor;
    bool boxShown = false;
    bool pressedInBox = false;
    std::function<std::uint32_t()> messageClock;

    FlexibleFont* panelFont = nullptr;
    irr::gui::IGUIWindow* manualWindow = nullptr;
    irr::gui::IGUIButton* manualOkButton = nullptr;
    irr::gui::IGUIButton* savedBackButton = nullptr;
    irr::core::rect<irr::s32> manualRect;
    PanelSetupWindow* setupWindow = nullptr;
    IniFile* setupCopy = nullptr;
    irr::core::vector2d<irr::s32> lastPointer;
    bool pointerOverGUI = false;
    std::map<void*, MessageContent> messages;
    Overlay attitudeOverlay;
    Overlay compassOverlay;
    bool overlaysMinimized = false;
    bool overlayPressed = false;
    int nonMessageTop = 0;
    int nonMessageBottom = 0;
    bool accidentalChangeLock = false;
    // The modal details view; its back-pressed state is clear while it is shown,
    // and the page panels then get no input.
    DetailsPanel* detailsView = nullptr;
    IPanel* fullScreenPanel = nullptr;
    std::map<irr::video::ITexture*, std::pair<int, std::vector<std::pair<int, void*>>>> sharedTextures;
    StdProgressCallback* standardLoadingCallback = nullptr;
    bool acceptMessages = true;
    bool layoutLoaded = false;
    SharedViewState viewState;
    int terrainDetailLevel = 0;
    std::vector<PanelQueueElement> panelQueue;
    // A faulty panel's endless top passes are reported once per layout.
    bool topPassLimitReported = false;
};
