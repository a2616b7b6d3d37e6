// The location search of the details page, the procedures dialog and the
// position simulation: a search field whose text is looked up in the chart
// store's name index, a result list of long labels, the recently chosen
// elements ("---RECENT---", kept in "data/recent") and the nearest ones
// ("---NRST---"). Widgets are the engine's, bound by init and never owned;
// null widgets are unused. What it needs of the application (the store, the
// own position, units, the flight plan) comes through a Host, which the core
// fills for the Context form of the constructor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/ChartPosition.h"

#include <irrlicht/rect.h>

class Context;
class ExtendedChart;
class IChartElement;
// An offer of the flight plan (navigation); the search box only hands it on.
struct IndicatedProcedure;
namespace units { class UnitConverter; }
namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIEditBox;
class IGUIElement;
class IGUIEnvironment;
class IGUIListBox;
class IGUIStaticText;
} // namespace gui
} // namespace irr

class SearchBoxHandler {
public:
    static constexpr int kNoElement = -9999999;
    static constexpr int kMaxResults = 100;
    static constexpr int kMaxRecent = 15;
    static constexpr double kNearestRadiusNM = 100.0;

    struct Host {
        std::function<ExtendedChart*()> chart;
        // The default position record; false without one.
        std::function<bool(ChartPosition&)> ownPosition;
        std::function<const units::UnitConverter*()> units; // unset or null: aviation units
        std::string recentFile; // the list of recently chosen ids
        irr::IrrlichtDevice* device = nullptr;
        // The flight plan (unset: no plan): the current procedure's element
        // (null, or set with its id), the offer labels of every procedure
        // factory for an element, and the direct-to and intermediate buttons,
        // true when they added a procedure.
        std::function<IChartElement*(int& id)> currentProcedureElement;
        std::function<std::vector<std::wstring>(IChartElement* element, int id)> offers;
        std::function<bool(IChartElement* element, int id)> addDirect;
        std::function<bool(IChartElement* element, int id)> addIntermediate;
        // The flight plan's offer behind a row of the last offers (null
        // outside them), and the preview of a row's offer.
        std::function<IndicatedProcedure*(int row)> offer;
        std::function<void(int row, const irr::core::rect<int>& rect)> renderPreview;
    };

    // Defined by the core, which fills the host from the context.
    explicit SearchBoxHandler(Context* context);
    explicit SearchBoxHandler(Host host);

    // Binds the widgets (null ones are not used), clears earlier results and
    // fills the lists: the search field shows the element's first search name
    // (without an element, the current procedure's), else "Location
    // identifier/name", takes the focus and its text is searched.
    void init(IChartElement* element, int id, irr::gui::IGUIEditBox* editBox, irr::gui::IGUIListBox* listBox,
              irr::gui::IGUIStaticText* infoText, irr::gui::IGUICheckBox* checkBox, irr::gui::IGUIButton* recentButton,
              irr::gui::IGUIButton* nearestButton, irr::gui::IGUIButton* directButton,
              irr::gui::IGUIListBox* procedureList, irr::gui::IGUIButton* intermediateButton, bool keepSelection);
    // Handles the events of the bound widgets; 1 when the direct or the
    // intermediate button added a procedure (the search is finished), else 0.
    int processEvent(const irr::SEvent& event);
    // The id of the selected result, or kNoElement without a list or a result.
    int getSelectedChartElement() const;
    // The offer selected in the procedure list, or null; valid until the
    // offers are listed again (a new selection or init).
    IndicatedProcedure* getSelectedProcedure() const;
    // Lets the selected offer draw its preview into the rectangle; every frame.
    void renderPreview(const irr::core::rect<int>& rect);
    // Puts the selected result, when it names an element, first in the list
    // of recent ids (an earlier place of it dropped, at most 15) and saves it
    // as raw 32-bit little-endian integers.
    void finish();

    // The saved recent ids (at most 15; a damaged tail is dropped).
    std::vector<int> readRecent() const;

private:
    void fill(const std::vector<int>& ids);
    void refill();
    std::vector<int> recentIds();
    std::vector<int> nearestIds();
    void updateSelection();
    // The host's converter, else aviation units.
    const units::UnitConverter* units() const;

    Host host;
    irr::gui::IGUIEditBox* editBox = nullptr;
    irr::gui::IGUIListBox* listBox = nullptr;
    irr::gui::IGUIStaticText* infoText = nullptr;
    irr::gui::IGUIButton* recentButton = nullptr;
    irr::gui::IGUIButton* nearestButton = nullptr;
    irr::gui::IGUIButton* directButton = nullptr;
    irr::gui::IGUIListBox* procedureList = nullptr;
    irr::gui::IGUIButton* intermediateButton = nullptr;
    bool keepSelection = false;
    std::vector<int> results; // ids of the result rows
    std::vector<std::wstring> offers;
};

// Gives the element the input focus and selects its whole text.
void focusTargetBox(irr::IrrlichtDevice* device, irr::gui::IGUIElement* element);
