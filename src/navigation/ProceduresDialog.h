// The procedures dialog: a full-screen window where the pilot searches or
// picks a destination (search text, result, recent and nearest lists, a
// direct-to button), sees the offers of every registered procedure factory
// for it with a preview, and confirms one. The offering factory then runs its
// own set-up dialog, and the new procedure joins the plan: after the current
// procedure, or where the plan gets shortest. The shared location search runs
// the search, the lists and the offers on the dialog's widgets.
//
// The window is built from "media/GUI/procedures.gui" (or the "_portrait"
// layout when the screen is higher than wide) for every screen and stays
// hidden until open() runs the dialog's own loop on the main thread (the
// frame loop and the plan's guidance update wait meanwhile), with the small
// attitude indicator and compass in the top right corner. A layout that is
// missing or lacks one of the elements is written to the log once, and the
// dialog then does not open. The flight plan manager owns it.
#pragma once

#include <irrlicht/rect.h>

#include <memory>
#include <string>

class GUI;
class IChartElement;
class IProcedureManagerHost;
class ProcedureManager;
class SearchBoxHandler;
struct IndicatedProcedure;
namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIEditBox;
class IGUIElement;
class IGUIListBox;
class IGUIStaticText;
class IGUIWindow;
} // namespace gui
} // namespace irr

class ProceduresDialog {
public:
    static constexpr const char* kLayout = "media/GUI/procedures.gui";
    static constexpr const char* kPortraitLayout = "media/GUI/procedures_portrait.gui";
    static constexpr const char* kHelpPage = "ProcedureDialog.hti";

    ProceduresDialog(ProcedureManager& plan, IProcedureManagerHost* host);
    ~ProceduresDialog();
    ProceduresDialog(const ProceduresDialog&) = delete;
    ProceduresDialog& operator=(const ProceduresDialog&) = delete;

    // Builds the hidden window for the present screen (nothing without a device).
    void initScreenRelated();
    // Builds it again for a new screen; an open dialog stays open, in front and focused.
    void OnScreenChanged();
    // Runs the dialog for the element (may be null) with its chart index until
    // the pilot closes it; searchFlag goes to the location search unchanged.
    // Any new procedure is in the plan, with the course lists recomputed.
    void open(IChartElement* element, int elementIndex, bool searchFlag);
    bool isVisible() const;

    // The instrument overlays on a screen of the width: two squares of a sixth
    // of it, 10 pixels below the top, the attitude indicator 5 pixels from the
    // right edge and the compass left of it.
    static irr::core::rect<irr::s32> attitudeOverlayRect(int screenWidth);
    static irr::core::rect<irr::s32> compassOverlayRect(int screenWidth);

    // The built window (null when the layout could not be used) and its parts, for tests.
    irr::gui::IGUIWindow* getWindow() const { return procedureWindow; }
    GUI* getLayout() const { return gui.get(); }
    const irr::core::rect<int>& getPreviewBox() const { return previewBox; }

private:
    // False, with one log line naming the file and the element, when the layout cannot be used.
    bool build(const std::string& file);
    void remove();
    void showOverlays(bool visible);
    void bindSearch();
    void handleEvent(const irr::SEvent& event);
    void confirm(const IndicatedProcedure& offer);
    void log(const std::string& line);

    ProcedureManager& plan;
    IProcedureManagerHost* host;
    int screenWidth = 0;
    int screenHeight = 0;

    std::unique_ptr<GUI> gui;
    irr::gui::IGUIWindow* procedureWindow = nullptr;
    irr::gui::IGUIEditBox* destinationEditBox = nullptr;
    irr::gui::IGUIListBox* destinationListBox = nullptr;
    irr::gui::IGUIStaticText* distanceBearingText = nullptr;
    irr::gui::IGUICheckBox* currentPositionCheckBox = nullptr;
    irr::gui::IGUIButton* recentButton = nullptr;
    irr::gui::IGUIButton* nearestButton = nullptr;
    irr::gui::IGUIButton* directButton = nullptr;
    irr::gui::IGUIElement* proceduresText = nullptr;
    irr::gui::IGUIListBox* proceduresListBox = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* nextButton = nullptr;
    irr::gui::IGUIButton* intermediateButton = nullptr;
    irr::core::rect<int> previewBox;

    // While open: what the search was opened for, whether it is done, and the
    // message acceptance and modal flag to give back.
    bool running = false;
    bool done = false;
    IChartElement* element = nullptr;
    int elementIndex = 0;
    bool searchFlag = false;
    bool acceptedMessages = true;
    bool wasModal = false;
};
