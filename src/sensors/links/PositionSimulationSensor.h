// The sensor of the flight planning mode: instead of live data, a location
// the pilot picks from the chart database, with a heading and an altitude the
// pilot types, and the current aircraft's Vno as ground speed. Every type
// reports WRONG, so a simulated position never passes for a live one. The
// location dialog opens by itself once chart data exist, then from the menu's
// calibration button ("Location"). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sensors/manager/NullSensor.h"
#include "util/ChartPosition.h"

class ExtendedChart;
class GUI;
class ISensorManagerHost;
class SearchBoxHandler;
namespace irr {
struct SEvent;
namespace gui { class IGUIButton; class IGUIEditBox; class IGUIElement; class IGUIListBox; class IGUIStaticText; class IGUIWindow; }
}

class PositionSimulationSensor : public NullSensor {
public:
    // What the sensor uses of the application: the dialog's frame loop, its
    // device, paths, skin and units through the sensor manager's host; the
    // chart store the panels hold (null before the layout is loaded); a search
    // box over it; the current aircraft profile's Vno in knots (none without one).
    struct Environment {
        ISensorManagerHost* host = nullptr;
        std::function<ExtendedChart*()> chart;
        std::function<std::unique_ptr<SearchBoxHandler>()> makeSearchBox;
        std::function<std::optional<double>()> aircraftVno;
        std::function<void(const std::string&)> log;
        // Milliseconds of the program clock, low 32 bits: the records' time stamps.
        std::function<uint32_t()> milliSecs;
    };
    static const wchar_t* const NO_CHART_DATA;
    static const wchar_t* const NO_LOCATION;

    PositionSimulationSensor(SensorManager* manager, Environment environment);
    ~PositionSimulationSensor() override;

    std::string getName() override;
    bool Update() override;
    // Runs the location dialog until Start with a location, Cancel or the end
    // of the device; true.
    bool OnCalibrate() override;
    const wchar_t* getCalibLabelOverride() const override { return L"Location"; }
    void OnScreenChanged() override;

    // Position (degrees), heading (degrees) and altitude (metres) into the
    // records, the satellite fix's fields with them; the ground speed is the
    // aircraft's Vno, 0 without a profile. The records are stamped with the
    // time of the choice (a record stamped 0 holds no value for the map), and
    // no new-data mark is raised.
    void setSimulation(const ChartPosition& position, int heading, int altitude);

    // The integer at the start of the text (leading blanks skipped), 0 without one.
    static int readInteger(const wchar_t* text);
    // A heading text as whole degrees in 0 to 359.
    static int headingFromText(const wchar_t* text);
    // An altitude text in the unit with the metres per unit given, as whole metres.
    static int altitudeFromText(const wchar_t* text, double metresPerUnit);

    bool isFirstDialogPending() const { return firstDialogPending; }
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIElement* getElement(const std::string& id) const;
    SearchBoxHandler* getSearchBox() const { return searchBox.get(); }

private:
    void initScreenRelated();
    void removeScreenRelated();
    void bindSearchBox();
    // Start: true when a location was set.
    bool useSelection();
    void showMessage(const wchar_t* text);
    double metresPerAltitudeUnit() const;

    Environment env;
    bool firstDialogPending = true;
    bool searchBoxToInit = false;
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIEditBox* destinationBox = nullptr;
    irr::gui::IGUIButton* recentButton = nullptr;
    irr::gui::IGUIListBox* resultList = nullptr;
    irr::gui::IGUIEditBox* headingBox = nullptr;
    irr::gui::IGUIStaticText* altitudeLabel = nullptr;
    irr::gui::IGUIEditBox* altitudeBox = nullptr;
    irr::gui::IGUIButton* startButton = nullptr;
    irr::gui::IGUIButton* stopButton = nullptr;
    std::unique_ptr<SearchBoxHandler> searchBox;
};
