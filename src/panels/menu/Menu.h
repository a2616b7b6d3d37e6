// The menu panel: the bar of ten buttons along the bottom edge (five at the
// top and five at the bottom in portrait), the windows they open, and the
// page previews drawn on the two page buttons. It is no part of a page
// layout: the shell builds one per layout load, hands it every event before
// the page panels and draws it before them. A screen change rebuilds it, so
// its geometry is fixed at construction.
//
// Commands that run frames of their own (a new procedure, the weather dialog,
// calibration, the setup list's dialogs, the manual) guard themselves against
// a screen change: the change deletes this menu, so the command then ends
// consumed without touching it again. What they reach outside the panels'
// environment goes through the MenuHost.
//
// Main thread only.
#pragma once

#include "panels/IPanel.h"

#include <rect.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMBox;
class GUI;
class IChartElement;
class LoadSaveSettingsDialog;
class MenuHost;
class SavedFPLCbk;
class SyncManager;
namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIButton; class IGUICheckBox; class IGUIComboBox; class IGUIEditBox; class IGUIElement; class IGUIEnvironment; class IGUIListBox;
class IGUIScrollBar; class IGUIStaticText; class IGUIWindow;
}
namespace video { class IVideoDriver; }
}

// The substring from pos of at most len characters; empty when s is empty or
// pos is not before its end.
std::wstring safeSubstr(const std::wstring& s, size_t pos, size_t len);
// Whether a truly visible window of the element's tree overlaps the rectangle
// (edges touching count); a visible window's children are not examined.
bool checkGUIOverlap(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect);
// Whether the element is visible and is, or holds visible, a modal screen.
bool isThereAModalScreen(irr::gui::IGUIElement* element);
// Draws the element last among its siblings, and its parents likewise up to
// the root, unless a modal screen is shown.
void bringToFront(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* element);

class Menu : public IPanel {
public:
    // The bar's buttons in creation order.
    enum BarButton {
        kMenu,
        kCalibration,
        kNextPage,
        kPreviousPage,
        kRadio,
        kFlightPlan,
        kNextProcedure,
        kRefresh,
        kPreviousProcedure,
        kNewProcedure,
        kBarButtonCount
    };

    // useColoredButtons: the coloured bar styles, else the plain ones.
    Menu(PanelEnvironment& environment, MenuHost& host, bool useColoredButtons);
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    void OnPageChange() override {}
    // Refills the flight plan window's list while it is truly visible.
    void OnProcedureChanged() override;
    // The per-frame refresh of the open windows; the rectangle is not used.
    void render(irr::core::rect<irr::s32> target) override;
    // False: consumed.
    bool processEvent(irr::SEvent event) override;
    // The bar alone changes only with input, records and pages; an open
    // window of the menu refreshes itself every frame.
    bool changesOnScreen() override;
    std::string getName() override { return "Menu"; }

    // The page previews on the page buttons, drawn after the GUI.
    virtual void renderInMenuPreview();
    // The custom element window's sketch of the chosen element.
    virtual void renderAfterGUI();
    // Labels the calibration button after the attitude sensor: its own label,
    // else "Calib."; unchanged while there is no attitude sensor.
    virtual void OnSensorChanged();

    // Shows or hides the bar; the windows stay as they are.
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    // Closes every window of the menu's list (not the altimeter window).
    virtual void hideMenuWindows();
    virtual void hideGUIWindowsExcept(irr::gui::IGUIWindow* window, const irr::core::rect<irr::s32>& rect);
    // Opens the altimeter setting window in front of the panels.
    virtual void showAltimeterSettings();
    // The general settings form in a loop of its own until it closes. True:
    // OK saved and applied the settings, and the reload has deleted this menu
    // (the caller returns at once without touching it). False: cancelled, a
    // screen change came, or the device closed; nothing was written.
    bool generalSetup();
    // Opens the flight plan window in the left column (as the bar's flight plan
    // button does): the list, the ground speed in the speed field, the estimates.
    void showFlightPlanWindow();
    // The procedure list and the enabled state of the window's controls.
    void updateProcedureListBox();
    // The distance, time and fuel texts of the flight plan window.
    void updateProcInfos();
    // Saves, opens or writes the saved flight plans as the dialog reported.
    void onSavedPlansResult(int action, const char* name, bool modified);
    // Opens the radio window with the receivers' present use read back (as the
    // bar's radio button does once it found receivers).
    void showRadioWindow();
    // Sends the chosen use of the receivers through the active radio manager.
    void updateRadios();
    // Opens the forwarding window in the right column: the methods and the running forwarders.
    void showForwardingWindow();
    void updateForwarderListBox();
    // Shows the log playback window above the bar, or hides it when shown;
    // the other windows stay as they are.
    virtual void showPlaybackGUI();
    // Opens the window of the pilot's own chart elements alone in the right
    // column, on the newest of them ("Edit Charts").
    void showCustomElementWindow();
    // The custom element window's label: the chosen element's name.
    void updateDescString();
    // Adds deltaHpa to the manual sea-level pressure (kept within the bounds)
    // and shows it in hPa and inHg.
    void updateFallbackIndication(double deltaHpa);
    // The altimeter window's per-frame update.
    void updateResultingAltimeterSetting();

    // The help list's web pages: the settings key that may name each, and the
    // address used when it names none.
    struct WebPage {
        const char* key;
        const char* address;
    };
    static const WebPage kVideoTutorials, kQuestions, kHomepage, kSupport;

    // The panel band: the page panels lie between these rows.
    int bandTop = 0;
    int menuTop = 0;

    // The manual sea-level pressure stays within these (hPa): outside them
    // no altimeter on earth is set, and repeated steps must stop somewhere.
    static constexpr double kMinFallbackHpa = 850.0;
    static constexpr double kMaxFallbackHpa = 1090.0;

    // For tests and the screen tour.
    irr::gui::IGUIButton* barButton(BarButton which) const { return bar[which]; }
    irr::gui::IGUIButton* setupIcon(const std::string& id) const;
    const std::vector<irr::gui::IGUIWindow*>& menuWindows() const { return windowList; }
    irr::gui::IGUIWindow* setupWindow() const { return setup; }
    irr::gui::IGUIWindow* radioWindow() const { return radio; }
    irr::gui::IGUIWindow* altimeterWindow() const { return altimeter; }
    irr::gui::IGUIWindow* playbackWindow() const { return playback; }
    irr::gui::IGUIWindow* forwardingWindow() const { return forwarding; }
    irr::gui::IGUIWindow* flightPlanWindow() const { return flightPlan; }
    irr::gui::IGUIWindow* customElementWindow() const { return customElement; }
    struct FlightPlanControls {
        irr::gui::IGUIStaticText* distance = nullptr;
        irr::gui::IGUIEditBox* speed = nullptr;
        irr::gui::IGUIStaticText* time = nullptr;
        irr::gui::IGUIEditBox* fuelFlow = nullptr;
        irr::gui::IGUIStaticText* fuel = nullptr;
        irr::gui::IGUIListBox* procedures = nullptr;
        irr::gui::IGUIButton* savedPlans = nullptr;
        irr::gui::IGUIButton* earlier = nullptr;
        irr::gui::IGUIButton* later = nullptr;
        irr::gui::IGUIButton* help = nullptr;
        irr::gui::IGUIButton* remove = nullptr;
    };
    const FlightPlanControls& flightPlanControls() const { return plan; }
    CMBox* deleteConfirmation() const { return deleteBox; }
    struct ForwardingControls {
        irr::gui::IGUIListBox* methods = nullptr;
        irr::gui::IGUIButton* add = nullptr;
        irr::gui::IGUIListBox* forwarders = nullptr;
        irr::gui::IGUIButton* remove = nullptr;
        irr::gui::IGUIButton* help = nullptr;
    };
    const ForwardingControls& forwardingControls() const { return forwardingUI; }
    CMBox* removeForwarderConfirmation() const { return removeBox; }
    struct PlaybackControls {
        irr::gui::IGUICheckBox* loop = nullptr;
        irr::gui::IGUIButton* stop = nullptr;
        irr::gui::IGUIButton* playPause = nullptr;
        irr::gui::IGUIButton* slower = nullptr;
        irr::gui::IGUIStaticText* speed = nullptr;
        irr::gui::IGUIButton* faster = nullptr;
        irr::gui::IGUIEditBox* position = nullptr;
        irr::gui::IGUIScrollBar* bar = nullptr;
    };
    const PlaybackControls& playbackControls() const { return playbackUI; }
    LoadSaveSettingsDialog* savedPlansDialog() const { return savedPlansBox; }
    SyncManager* syncWindow() const { return sync; }
    // The open pop-up lists (null when closed) and their entry buttons in entry order.
    irr::gui::IGUIWindow* setupListWindow() const { return setupList; }
    const std::vector<irr::gui::IGUIButton*>& setupListButtons() const { return setupListEntries; }
    irr::gui::IGUIWindow* helpListWindow() const { return helpList; }
    const std::vector<irr::gui::IGUIButton*>& helpListButtons() const { return helpListEntries; }
    // The open confirmation boxes of the setup list and the radio button; null when none.
    CMBox* restoreConfirmation() const { return restoreBox; }
    CMBox* exitConfirmation() const { return exitBox; }
    CMBox* noRadiosConfirmation() const { return noRadiosBox; }
    struct CustomElementControls {
        irr::gui::IGUIComboBox* kind = nullptr;
        irr::gui::IGUIButton* create = nullptr;
        irr::gui::IGUIButton* help = nullptr;
        irr::gui::IGUIStaticText* label = nullptr;
        irr::gui::IGUIScrollBar* index = nullptr;
        irr::gui::IGUIButton* edit = nullptr;
        irr::gui::IGUIButton* remove = nullptr;
        irr::core::rect<irr::s32> sketch;  // window coordinates
    };
    const CustomElementControls& customElementControls() const { return customElementUI; }
    CMBox* removeElementConfirmation() const { return removeElementBox; }
    GUI* altimeterLayout() const { return altimeterGUI.get(); }
    GUI* radioLayout() const { return radioGUI.get(); }
    const irr::core::rect<irr::s32>& setupWindowRect() const { return setupRect; }
    const irr::core::rect<irr::s32>& rightColumnRect() const { return rightColumn; }
    const irr::core::rect<irr::s32>& leftColumnRect() const { return leftColumn; }
    const irr::core::rect<irr::s32>& nextPreviewRect() const { return nextPreview; }
    const irr::core::rect<irr::s32>& previousPreviewRect() const { return previousPreview; }

private:
    void createBar(bool coloured);
    irr::core::rect<irr::s32> barRect(BarButton which) const;
    irr::gui::IGUIWindow* addPlainWindow(const irr::core::rect<irr::s32>& rect, bool inList);
    std::unique_ptr<GUI> addLayout(irr::gui::IGUIWindow* window, const std::string& file);
    void createSetupWindow();
    void createAltimeterWindow();
    void createFlightPlanWindow();
    // The flight plan window's controls; false: consumed, true: not one of them.
    bool onFlightPlanEvent(const irr::SEvent& event);
    void openSavedPlans();
    void forgetFlightPlanDialogs();
    void setUpRadioWindow();
    bool onRadioEvent(const irr::SEvent& event);
    void createForwardingWindow();
    bool onForwardingEvent(const irr::SEvent& event);
    void createPlaybackWindow();
    bool onPlaybackEvent(const irr::SEvent& event);
    // The per-frame read-back of the replay into the playback window.
    void refreshPlayback();
    void setPlaybackSpeed(double speed);
    void createCustomElementWindow();
    // The window's controls; false: consumed, true: not one of them.
    bool onCustomElementEvent(const irr::SEvent& event);
    // The chosen element's editor (a new one of the kind when createNew) with
    // overlay messages held back; false when a screen change came meanwhile.
    bool runEditor(bool createNew, int kind, int id);
    int customElementCount() const;
    // The element the index bar stands on; null when there is none.
    IChartElement* chosenCustomElement() const;
    // Edit and Remove are shown exactly while there are custom elements.
    void refreshCustomElementButtons();
    void forgetCustomElementBox();
    // Hides the setup, custom element, forwarding and flight plan windows.
    void hideSideWindows();
    // The bar's and the icons' commands; false: consumed.
    bool onButtonClicked(irr::gui::IGUIElement* caller);
    bool onAltimeterButton(irr::gui::IGUIElement* caller);
    bool onCalibrationButton();
    bool onRadioButton();
    bool onFlightPlanButton();
    // The setup window's icon with its usage counter; false: consumed.
    bool onSetupIcon(const std::string& id, int counter);
    // The pop-up lists' entries and the confirmation boxes' answers: true when
    // the event was one of them, with passOn the routing's answer (false: consumed).
    bool onCommandEvent(const irr::SEvent& event, bool& passOn);
    void openSetupList();
    void openHelpList();
    // Removes and forgets the open list (the setup list also lets the message box take taps again).
    void closeSetupList();
    void closeHelpList();
    bool runSetupEntry(size_t entry);
    bool runHelpEntry(size_t entry);
    bool onBoxAnswer(irr::gui::IGUIElement* caller, bool yes);
    void showNoRadiosBox();
    // Opens the address in the browser and tells the pilot when it cannot.
    void openWebPage(const std::string& address);
    void removeFocus();
    // Runs a command that draws frames of its own; false when a screen change
    // came meanwhile (this menu is then gone and must not be touched).
    bool runGuarded(const std::function<void()>& command);
    void drawPreview(const irr::core::rect<irr::s32>& preview, const irr::core::rect<irr::s32>& button, int offset);
    irr::gui::IGUIElement* altimeterElement(const char* id) const;

    MenuHost& host;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* gui;
    int screenWidth = 0;
    int screenHeight = 0;
    int buttonHeight = 0;
    int sideWidth = 0;
    bool portrait = false;

    std::array<irr::gui::IGUIButton*, kBarButtonCount> bar{};
    irr::core::rect<irr::s32> nextPreview;
    irr::core::rect<irr::s32> previousPreview;
    irr::core::rect<irr::s32> setupRect;
    irr::core::rect<irr::s32> rightColumn;
    irr::core::rect<irr::s32> leftColumn;
    irr::core::rect<irr::s32> radioRect;

    std::vector<irr::gui::IGUIWindow*> windowList;
    irr::gui::IGUIWindow* radio = nullptr;
    irr::gui::IGUIWindow* altimeter = nullptr;
    irr::gui::IGUIWindow* setup = nullptr;
    irr::gui::IGUIWindow* playback = nullptr;
    irr::gui::IGUIWindow* forwarding = nullptr;
    irr::gui::IGUIWindow* flightPlan = nullptr;
    irr::gui::IGUIWindow* customElement = nullptr;
    std::unique_ptr<GUI> radioGUI;
    std::unique_ptr<GUI> altimeterGUI;
    std::unique_ptr<GUI> setupGUI;
    std::map<std::string, irr::gui::IGUIButton*> icons;
    // Owned by the GUI root; removed with the menu.
    SyncManager* sync = nullptr;

    FlightPlanControls plan;
    // The open delete confirmation and saved plans dialog (null when none);
    // they live in the GUI and are forgotten as soon as they answer.
    CMBox* deleteBox = nullptr;
    LoadSaveSettingsDialog* savedPlansBox = nullptr;
    std::unique_ptr<SavedFPLCbk> savedFPLCbk;
    ForwardingControls forwardingUI;
    CMBox* removeBox = nullptr;
    PlaybackControls playbackUI;
    CustomElementControls customElementUI;
    CMBox* removeElementBox = nullptr;
    // The owner key of the radio window's overlay messages.
    char radioMessageOwner = 0;

    // The open pop-up lists (the window removed when an entry is chosen) and
    // the boxes of the setup list and the radio button; all forgotten as soon
    // as they answer, so that a later box is never taken for them.
    irr::gui::IGUIWindow* setupList = nullptr;
    std::vector<irr::gui::IGUIButton*> setupListEntries;
    irr::gui::IGUIWindow* helpList = nullptr;
    std::vector<irr::gui::IGUIButton*> helpListEntries;
    CMBox* restoreBox = nullptr;
    CMBox* exitBox = nullptr;
    CMBox* noRadiosBox = nullptr;
};
