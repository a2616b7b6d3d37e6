// Traffic warnings from the default traffic sensor, posted to the message overlay.
#include <cmath>

#include "sensors/ExtendedHeading_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/TrafficWarning.h"
#include "sensors/Traffic_Data.h"
#include "util/UnitConverter.h"

void SensorManager::updateTrafficWarnings() {
    if (!enableTrafficWarnings) return;
    Traffic_Data* traffic = defaultRecordAs<Traffic_Data>(ISensorData::TRAFFIC);
    Position_Data* position = defaultRecordAs<Position_Data>(ISensorData::POSITION);
    if (!traffic || !position || traffic->traffic.empty()) return;

    TrafficWarning::Input in;
    in.traffic = traffic;
    in.ownPosition = ChartPosition{position->longitude, position->latitude};
    ExtendedHeading_Data* extended = defaultRecordAs<ExtendedHeading_Data>(ISensorData::EXTENDED_HEADING);
    Heading_Data* heading = defaultRecordAs<Heading_Data>(ISensorData::HEADING);
    if (extended && !std::isnan(extended->trueHeading)) {
        in.headingKnown = true;
        in.heading = extended->trueHeading;
    } else if (heading) {
        in.headingKnown = true;
        in.heading = heading->value;
    }
    in.ownAircraftKnown = host->getOwnAircraft(in.ownIcaoAddress, in.ownCallsign);
    in.ownAltitude = getIndicatedAltitude();
    in.seaLevelPressure = getSeaLevelPressure();
    in.warningAltitudeFeet = trafficWarningAltitude;
    if (const units::UnitConverter* converter = host->getUnitConverter()) {
        // A unit the converter has no label for converts nothing: metres, as the input starts.
        const std::wstring& label = converter->getDefaultUnitLabel(units::ALTITUDE);
        if (!label.empty()) {
            in.altitudeUnitFactor = converter->altitudeFromMetres(1.0);
            in.altitudeUnitLabel = label;
        }
    }

    std::wstring text;
    int colour = 1;
    if (TrafficWarning::evaluate(in, text, colour)) host->setMessage(trafficMessageKey(), text, colour, 5000);
}
