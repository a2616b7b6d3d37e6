// Edits the screen layout of "data/config.ini" outside the running layout:
// reads page counts, the panels of a page and their rectangles from an
// IniFile, closes empty pages, stores the loaded panels' settings with an edit
// of chosen sections, and runs the panel setup window over a working copy of
// the file. The context owns it beside the panel shell, whose layout it
// rebuilds after a saved edit; it builds its window for every screen the shell
// sets up. It reaches the shell and the settings file through its host and
// draws, reads the sensors and runs its frames through the panels'
// environment, so it includes neither the shell nor the context. Everything
// runs on the main thread.
#pragma once

#include "util/CheckedIniReader.h"

#include <rect.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IniFile;
class LayoutEditorHost;
class MessageOverlay;
class PanelEnvironment;
struct PanelSetupWindow;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; class IGUIEnvironment; }
namespace video { class IVideoDriver; }
}

class LayoutEditor {
public:
    // Builds the setup window (hidden) for the shell's screen and again with
    // every later screen the shell sets up.
    LayoutEditor(PanelEnvironment& environment, LayoutEditorHost& host, MessageOverlay& overlay);
    ~LayoutEditor();
    LayoutEditor(const LayoutEditor&) = delete;
    LayoutEditor& operator=(const LayoutEditor&) = delete;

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
    // rebuilds the layout from the result. True when the file was written.
    bool applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload);
    bool applyToConfiguration();

    // The panel setup window: edits a working copy of "data/config.ini" until
    // the pilot closes it; true when "Ok" saved it and the layout was rebuilt.
    bool selectPanelSettings();
    // The window's elements (hidden while closed); null only during a screen change.
    PanelSetupWindow* getSetupWindow() const { return setupWindow.get(); }
    // The working copy while the window is open, else null.
    IniFile* getSetupWorkingCopy() const { return setupCopy; }
    // The editor's clock in ms (the setup window's pointer); getMilliSecs
    // unless replaced (tests step it by hand).
    void setClock(std::function<std::uint32_t()> clock) { this->clock = std::move(clock); }

private:
    // The setup window's parts; the editor's state lives in the session.
    struct SetupSession;
    void createSetupWindow();
    void removeSetupWindow();
    void runSetupAction(SetupSession& session, irr::gui::IGUIElement* button);
    void refreshSetupPage(SetupSession& session, int selectSection);
    void renderSetupPreview(SetupSession& session);
    void writeBackSetupRect(SetupSession& session, int section, const irr::core::rect<double>& r);
    void closeSetupWindow(SetupSession& session);
    // True (and the pilot told) when a new panel would not be shown.
    bool layoutIsFull(SetupSession& session, const std::vector<int>& sections);

    PanelEnvironment& environment;
    LayoutEditorHost& host;
    MessageOverlay& overlay;
    irr::IrrlichtDevice* device;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::video::IVideoDriver* driver;
    // The screen the window was built for, the one the shell set up.
    int screenWidth = 0;
    int screenHeight = 0;
    std::unique_ptr<PanelSetupWindow> setupWindow;
    IniFile* setupCopy = nullptr;
    std::function<std::uint32_t()> clock;
};
