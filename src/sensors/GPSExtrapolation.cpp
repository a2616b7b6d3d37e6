#include "sensors/GPSExtrapolation.h"

bool GPSExtrapolation::update(bool, GPS_Data*, Position_Data*, GroundSpeed_Data*, Altitude_Data*) {
    return false;
}
