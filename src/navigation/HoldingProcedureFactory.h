// The holding kind: "Holding" for a waypoint, an NDB or a VOR, and for no
// element at all (a holding at the present position). Its set-up is a
// full-screen dialog built in code, in which the pilot sets the inbound
// course (proposed from the present position and track), the leg length and
// the turn direction; it runs its own loop on the main thread until the pilot
// confirms ("Add Directly" 1, "Insert" 2) or goes back (0).
#pragma once

#include "navigation/GeneralProcedureFactory.h"

#include <irrlicht/rect.h>

namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIEditBox;
class IGUIStaticText;
class IGUIWindow;
} // namespace gui
} // namespace irr

class HoldingProcedureFactory : public GeneralProcedureFactory {
public:
    // The message when a holding at the present position is asked for before any position is known.
    static const wchar_t* const kNoPositionText;

    explicit HoldingProcedureFactory(IProcedureManagerHost* host);
    ~HoldingProcedureFactory() override;
    HoldingProcedureFactory(const HoldingProcedureFactory&) = delete;
    HoldingProcedureFactory& operator=(const HoldingProcedureFactory&) = delete;

    // One offer for a waypoint, NDB or VOR ("cpos" "0") and for no element ("cpos" "1").
    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex) override;
    bool areProceduresPossible(IChartElement* element) override;
    // At the chosen element, or (for the present position) at the position the last set-up read, without entry.
    IProcedure* Create() override;
    IProcedure* CreateFromIni(IChart* chart, IniFile* ini, std::string section, unsigned int index) override;
    std::string getName() override { return "Holding"; }
    int getType() override { return 2; }
    // The dialog: 0 back (also a screen change, the device stopping, or a
    // holding at the present position while no position has been known since
    // start-up), 1 "Add Directly", 2 "Insert".
    int setup(IndicatedProcedure& offer, IChartElement* element) override;
    // The dialog is rebuilt hidden for the new screen; the chosen values stay.
    void OnScreenChanged() override;

    // The dialog's window and elements (null without a screen).
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIEditBox* getCourseBox() const { return courseBox; }
    irr::gui::IGUIEditBox* getLegBox() const { return legBox; }
    irr::gui::IGUICheckBox* getRightBox() const { return rightBox; }
    irr::gui::IGUICheckBox* getLeftBox() const { return leftBox; }
    irr::gui::IGUIButton* getBackButton() const { return backButton; }
    irr::gui::IGUIButton* getHelpButton() const { return helpButton; }
    irr::gui::IGUIButton* getInsertButton() const { return insertButton; }
    irr::gui::IGUIButton* getAddButton() const { return addButton; }
    // Where the small attitude indicator and compass are shown while the dialog is open.
    irr::core::rect<int> getAttitudeRect() const;
    irr::core::rect<int> getCompassRect() const;

    double course = 0.0;    // degrees, the inbound course of the last dialog
    double legLength = 2.0; // NM
    bool rightTurns = true;
    bool atPresentPosition = false;
    int elementIndex = 0;
    double presentLongitude = 0.0, presentLatitude = 0.0;
    // Whether a position record has been read by any set-up since start-up.
    bool presentPositionKnown = false;

private:
    void buildDialog();
    void removeDialog();
    // The course proposed for the element (null: the present position).
    double proposedCourse(IChartElement* element, bool havePosition);
    // Handles one GUI event of the open dialog: 0 stays, 1 back, 2 add, 3 insert.
    int onEvent(const irr::SEvent& event, IChartElement* element, int offerIndex);

    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* courseLabel = nullptr;
    irr::gui::IGUIEditBox* courseBox = nullptr;
    irr::gui::IGUIStaticText* legLabel = nullptr;
    irr::gui::IGUIEditBox* legBox = nullptr;
    irr::gui::IGUICheckBox* rightBox = nullptr;
    irr::gui::IGUICheckBox* leftBox = nullptr;
    irr::gui::IGUIButton* backButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* insertButton = nullptr;
    irr::gui::IGUIButton* addButton = nullptr;
};
