// The intercept kind: "Intercept Airway/Radial" for a waypoint, an NDB or a
// VOR. Its set-up is a full-screen dialog from the layout
// "media/GUI/intercept.gui" (or "intercept_portrait.gui" on a screen higher
// than wide): the pilot picks one of the airway segments that end at the
// element (found in the chart's area tree within 20 NM) or types a radial,
// and sets the interception angle (25 degrees or more) and whether the line
// is followed away from the element ("to") or toward it. Its own loop runs
// on the main thread until the pilot confirms ("next" 1, "binsert" 2) or
// goes back (0).
#pragma once

#include "navigation/GeneralProcedureFactory.h"
#include "util/ChartPosition.h"

#include <irrlicht/rect.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class GUI;
class IArea;
namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIElement;
class IGUIListBox;
class IGUIWindow;
} // namespace gui
} // namespace irr

class InterceptProcedureFactory : public GeneralProcedureFactory {
public:
    static const wchar_t* const kNoAirwayText;
    static const wchar_t* const kAngleText;
    // The ids the layouts must define.
    static const char* const kIds[19];

    explicit InterceptProcedureFactory(IProcedureManagerHost* host);
    ~InterceptProcedureFactory() override;
    InterceptProcedureFactory(const InterceptProcedureFactory&) = delete;
    InterceptProcedureFactory& operator=(const InterceptProcedureFactory&) = delete;

    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex) override;
    bool areProceduresPossible(IChartElement* element) override;
    IProcedure* Create() override;
    IProcedure* CreateFromIni(IChart* chart, IniFile* ini, std::string section, unsigned int index) override;
    std::string getName() override { return "Intercept Airway/Radial"; }
    int getType() override { return 4; }
    // The dialog for the offer's element: 0 back (also a screen change, the
    // device stopping, or no dialog: a layout that is missing or lacks an
    // id), 1 "next", 2 "binsert".
    int setup(IndicatedProcedure& offer, IChartElement* element) override;
    void OnScreenChanged() override;

    // The element of the layout id, null without a dialog.
    irr::gui::IGUIElement* getElement(const std::string& id) const;
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::core::rect<int> getAttitudeRect() const { return attitudeRect; }
    irr::core::rect<int> getCompassRect() const { return compassRect; }
    const std::map<std::string, int>& getConnectedAirways() const { return connectedAirways; }
    const std::vector<int>& getConnectedAirwayIndices() const { return connectedAirwayIndices; }

    int elementIndex = 0;
    double courseToElement = 0.0;
    double interceptOffset = 45.0;
    bool to = true;

private:
    void buildDialog();
    void removeDialog();
    void setDefaults();
    void updateGuiVisibility();
    void listConnectedAirways(const ChartPosition& reference, bool haveElement);
    // Handles one GUI event of the open dialog: 0 stays, 1 back, 2 next, 3 binsert.
    int onEvent(const irr::SEvent& event, const ChartPosition& reference);
    // Reads the choice; false (with the pilot told why) when it cannot be used.
    bool confirm(const ChartPosition& reference);
    bool isTicked(const char* id) const;
    void tick(const char* id, bool ticked);
    std::wstring textOf(const char* id) const;

    std::unique_ptr<GUI> layout;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIListBox* listBox = nullptr;
    std::map<std::string, int> connectedAirways;
    std::vector<int> connectedAirwayIndices;
    irr::core::rect<int> attitudeRect, compassRect;
};
