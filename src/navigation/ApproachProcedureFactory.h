// The approach kind: for an airport, one offer per runway end ("RWY 26
// Approach"). Its set-up is a full-screen dialog from the layout
// "media/GUI/approach.gui" (or "approach_portrait.gui" on a screen higher than
// wide): the pilot picks a profile (a 10 NM or 5 NM straight-in final, a left
// or right traffic pattern), sets the fix's distance from the threshold and
// its altitude with the step buttons and reads the descent rate that follows.
// Its own loop runs on the main thread until the pilot confirms ("bnext" 1,
// "binsert" 2) or goes back (0). The preview of an offer shows the airport
// diagram, an arrow just before the landing threshold and the own aircraft.
#pragma once

#include "navigation/GeneralProcedureFactory.h"
#include "navigation/IApproach.h"

#include <irrlicht/rect.h>
#include <irrlicht/vector2d.h>

#include <memory>
#include <string>
#include <vector>

class AirportElement;
class GUI;
class NumberEditBox;
class ApproachProcedureFactory;
namespace irr {
struct SEvent;
namespace gui {
class IGUIElement;
class IGUIListBox;
class IGUIWindow;
} // namespace gui
namespace video {
class ITexture;
}
} // namespace irr

// One profile of the dialog's list.
class IApproachProfile {
public:
    virtual ~IApproachProfile() = default;
    // Loads the profile's defaults into the dialog.
    virtual void setGUI(ApproachProcedureFactory* factory) = 0;
    // A new approach from the dialog's values, owned by the caller; null without the airport.
    virtual IApproach* create(ApproachProcedureFactory* factory) = 0;
    virtual const std::wstring& getLabel() const = 0;
};

class AApproachProfile : public IApproachProfile {
public:
    explicit AApproachProfile(unsigned int distance) : distance(distance) {}
    // Distance, 500 ft/NM and the altitude that gives it, then the rate line.
    void setGUI(ApproachProcedureFactory* factory) override;

    unsigned int distance; // NM
};

// A straight-in final; labelled "10NM Final" for 10 NM.
class LongFinal : public AApproachProfile {
public:
    explicit LongFinal(unsigned int distance);
    IApproach* create(ApproachProcedureFactory* factory) override;
    const std::wstring& getLabel() const override { return label; }

    std::wstring label;
};

// A circuit with left or right turns at 1000 ft above the airport.
class TrafficPattern : public AApproachProfile {
public:
    TrafficPattern(unsigned int distance, std::wstring label, bool leftTraffic);
    IApproach* create(ApproachProcedureFactory* factory) override;
    const std::wstring& getLabel() const override { return label; }

    std::wstring label;
    bool leftTraffic;
};

// Where the ray from `start` along `direction` leaves the rectangle; the start
// itself when it does not (or the direction is zero).
template <class T>
irr::core::vector2d<T> boxIntersection(irr::core::rect<T> box, irr::core::vector2d<T> start,
                                       irr::core::vector2d<T> direction);

class ApproachProcedureFactory : public GeneralProcedureFactory {
public:
    static const wchar_t* const kUnknownElevationText;
    // A traffic pattern whose fix (the altitude, or the rate's floor) is not above the airport: the dialog stays open.
    static const wchar_t* const kPatternAltitudeText;
    // The ids and special rectangles the layouts must define.
    static const char* const kIds[10];
    static const char* const kRectangles[4];

    explicit ApproachProcedureFactory(IProcedureManagerHost* host);
    ~ApproachProcedureFactory() override;
    ApproachProcedureFactory(const ApproachProcedureFactory&) = delete;
    ApproachProcedureFactory& operator=(const ApproachProcedureFactory&) = delete;

    // Two offers per runway ("RWY" its index, "otherSide" "0" for end 0, "1" for end 1), end 0 first.
    std::list<IndicatedProcedure> getPossibleProcedures(IChartElement* element, int elementIndex) override;
    bool areProceduresPossible(IChartElement* element) override;
    // From the last set-up's values by the selected profile; null when that
    // set-up did not run through or the airport has left the chart.
    IProcedure* Create() override;
    IProcedure* CreateFromIni(IChart* chart, IniFile* ini, std::string section, unsigned int index) override;
    std::string getName() override { return "Approach"; }
    int getType() override { return 3; }
    // 0 back (also a screen change, the device stopping, an unknown airport
    // elevation, no airport, or no dialog), 1 "bnext", 2 "binsert".
    int setup(IndicatedProcedure& offer, IChartElement* element) override;
    void renderPreview(IndicatedProcedure* offer, irr::core::rect<int> rect) override;
    void OnScreenChanged() override;

    // R := 10 x N((A - E) x 0.1 / D) (0 for D = 0), shown in "tdescentrate".
    void updateDescentRate();
    // The airport's elevation in feet (0 without the airport).
    int elevationFeet() const;
    // Halves away from zero.
    static int roundHalfAway(double x);

    irr::gui::IGUIElement* getElement(const std::string& id) const;
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIListBox* getProfileList() const { return profileList; }
    NumberEditBox* getDistanceBox() const { return distanceBox; }
    NumberEditBox* getAltitudeBox() const { return altitudeBox; }
    irr::core::rect<int> getSpecialRectangle(const std::string& id) const;
    const std::vector<std::unique_ptr<IApproachProfile>>& getProfiles() const { return profiles; }
    int getDistance() const;
    int getAltitude() const;
    void setDistance(int nm);
    void setAltitude(int feet);
    // The airport of the last set-up in the host's chart; null when it is gone.
    AirportElement* findAirport() const;

    AppRunway appRunway;
    int descentRate = 500; // ft/NM
    // Whether the last set-up ran to its end for an airport.
    bool haveRunway = false;

private:
    void initScreenRelated();
    void removeDialog();
    // Handles one GUI event of the open dialog: 0 stays, 1 back, 2 next, 3 insert.
    int onEvent(const irr::SEvent& event);
    // Whether the values can be confirmed; else the pilot is told why.
    bool acceptable();
    void drawAircraft(const irr::core::vector2d<int>& at, int size, double heading);

    std::unique_ptr<GUI> gui;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIListBox* profileList = nullptr;
    NumberEditBox* distanceBox = nullptr;
    NumberEditBox* altitudeBox = nullptr;
    std::vector<std::unique_ptr<IApproachProfile>> profiles;
    irr::video::ITexture* arrowTexture = nullptr;
    irr::video::ITexture* aircraftTexture = nullptr;
};
