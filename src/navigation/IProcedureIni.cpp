// The keys every saved procedure shares: "proc[" index "]." and a suffix, in
// the section of its flight plan. Numbers are written as a default-formatted
// stream writes them (six significant digits); a missing key reads as 0.
#include "navigation/IProcedure.h"

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "navigation/IProcedureFactory.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

#include <limits>

namespace {

// A saved chart element is looked for again within this radius of its saved position.
constexpr double kFindAgainRadiusNM = 3.0;
const char* const kAutoAltitude = "auto";

std::string keyOf(unsigned int index, const char* suffix) { return IProcedure::iniKey(index, suffix); }

// The element of the kind nearest to the position within 3 NM; -1 when there is none.
int findElementAgain(IChart* chart, const ChartPosition& position, int type) {
    int found = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int id : chart->findChartElementsInVicinity(position, kFindAgainRadiusNM, false, false)) {
        IChartElement* element = chart->getChartElement(id);
        if (!element || element->getType() != type) continue;
        const double d = calcDistance2(element->getPosition(), position);
        if (d < best) {
            best = d;
            found = id;
        }
    }
    return found;
}

} // namespace

std::string IProcedure::iniKey(unsigned int index, const char* suffix) {
    return "proc[" + std::to_string(index) + "]." + suffix;
}

IProcedure::IProcedure(IChart* chart, IProcedureFactory* factory, IniFile* ini, const std::string& section,
                       unsigned int index)
    : factory(factory) {
    auto text = [&](const char* suffix) -> const std::string& { return ini->get(section, keyOf(index, suffix)); };
    auto number = [&](const char* suffix) { return convertStringTo<double>(text(suffix)); };
    auto flag = [&](const char* suffix) { return convertStringTo<int>(text(suffix)) != 0; };

    locationType = convertStringTo<int>(text("loctype"));
    locationPosition.longitude = number("locpos.longitude");
    locationPosition.latitude = number("locpos.latitude");
    targetTurnRate = number("targetTurnRate");
    targetGroundSpeed = number("targetGroundSpeed");
    const std::string& altitudeText = text("targetAltitude");
    locationAltitude = altitudeText == kAutoAltitude ? kAltitudeNotSet : convertStringTo<double>(altitudeText);
    positionTolerance = number("positionTolerance");
    altitudeTolerance = number("altitudeTolerance");
    speedTolerance = number("speedTolerance");
    checkAltitude = flag("checkAltitude");
    checkCourse = flag("checkCourse");
    checkGroundSpeed = flag("checkGroundSpeed");

    locationChartIndex = 0;
    if (locationType == kChartElement) {
        // Without a chart nothing can be found again: the saved coordinates stay as a user position.
        const int found = chart ? findElementAgain(chart, locationPosition, convertStringTo<int>(text("ownType"))) : -1;
        if (found >= 0) {
            locationChartIndex = found;
        } else {
            locationType = kUserPosition;
        }
    }

    bearing = -1.0;
    closestBearing = -1.0;
}

void IProcedure::insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) {
    auto put = [&](const char* suffix, const std::string& value) { ini->set(section, keyOf(index, suffix), value); };
    put("name", factory ? factory->getName() : std::string());
    put("loctype", convertToString(locationType));
    put("locpos.longitude", convertToString(locationPosition.longitude));
    put("locpos.latitude", convertToString(locationPosition.latitude));
    put("targetTurnRate", convertToString(targetTurnRate));
    put("targetGroundSpeed", convertToString(targetGroundSpeed));
    put("targetAltitude", locationAltitude == kAltitudeNotSet ? kAutoAltitude : convertToString(locationAltitude));
    put("positionTolerance", convertToString(positionTolerance));
    put("altitudeTolerance", convertToString(altitudeTolerance));
    put("speedTolerance", convertToString(speedTolerance));
    put("checkAltitude", checkAltitude ? "1" : "0");
    put("checkCourse", checkCourse ? "1" : "0");
    put("checkGroundSpeed", checkGroundSpeed ? "1" : "0");
    IChartElement* element = locationType == kChartElement && chart ? chart->getChartElement(locationChartIndex)
                                                                    : nullptr;
    if (element) put("ownType", convertToString(static_cast<int>(element->getType())));
}
