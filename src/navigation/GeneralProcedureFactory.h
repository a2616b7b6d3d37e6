// The common base of the procedure kinds that come with a set-up: the
// general values every new procedure of the kind gets (turn rate, ground
// speed from the current aircraft's "Vno", tolerances, the altitude and
// course checks), the screen rectangle of the kind's dialogs, the present
// position and altitude for the dialogs, and the element sketch as preview.
#pragma once

#include "navigation/IProcedureFactory.h"
#include "navigation/IndicatedProcedure.h"

#include <functional>
#include <string>

class IChartElement;
class IniFile;
class IProcedureManagerHost;
namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUIEnvironment;
class IGUIWindow;
} // namespace gui
namespace video {
class IVideoDriver;
}
} // namespace irr

class GeneralProcedureFactory : public IProcedureFactory {
public:
    // The host (the flight plan manager's) is not owned and must outlive the factory.
    explicit GeneralProcedureFactory(IProcedureManagerHost* host);

    void writeGeneralValues(IProcedure* procedure) override;
    void renderPreview(IndicatedProcedure* offer, irr::core::rect<int> rect) override;
    void OnScreenChanged() override { initScreenRelated(); }

    // 2.5 °/s, 120 kt (or the current aircraft's "Vno" when it is 0 or more), 50 ft and 50 ft.
    virtual void setGeneralStandardValues();
    // The default position sensor's position and altitude (feet, truncated);
    // an output without its record keeps its value.
    virtual void fillAltAndPos(double& latitude, double& longitude, int& altitudeFeet);
    // Reads the screen size of the video driver.
    void initScreenRelated();

    // A fix a holding or an intercept is flown at: a waypoint, an NDB or a VOR.
    static bool isNavaid(const IChartElement* element);
    // The kind's one offer for the element at the index, under the label.
    IndicatedProcedure offerFor(int elementIndex, const std::string& label);

    // The kinds' set-up dialogs share these. A hidden window over the whole
    // screen without title bar or close button, not draggable (null without a GUI).
    irr::gui::IGUIWindow* addDialogWindow();
    // Reads the layout "media/GUI/<name>.gui" ("<name>_portrait.gui" on a
    // screen higher than wide) into `layout`; false when it is missing or
    // empty. `file` is the layout's name below the application home.
    bool readDialogLayout(const std::string& name, IniFile& layout, std::string& file);
    // Shows the dialog's window above everything with the back key on `back`
    // and runs its loop until onEvent gives an outcome (0 none yet, 1 back, 2
    // the first confirmation, 3 the second), the screen changes (the window is
    // rebuilt by OnScreenChanged) or the device stops; gives what setup gives:
    // 0 back, changed or stopped, 1 or 2 the confirmations.
    int runSetupDialog(irr::gui::IGUIWindow* window, irr::gui::IGUIButton* back,
                       const std::function<int(const irr::SEvent&)>& onEvent);

    IProcedureManagerHost* host; // not owned
    irr::gui::IGUIEnvironment* environment = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    int screenWidth = 0, screenHeight = 0;
    irr::core::rect<int> screenRect;
    double turnRate = 2.5; // degrees per second
    int groundSpeed = 120; // knots
    int positionToleranceFeet = 50;
    int altitudeToleranceFeet = 50;
};
