#include "dozoze-device/DozOzeDeviceSentences.h"

#include <cmath>
#include <cstdio>

#include "sensors/wire/NMEA_Parser.h"

namespace {

std::string finish(const std::string& body) {
    char sum[8];
    std::snprintf(sum, sizeof sum, "%02X", calculateNMEAChecksum(body + "*") & 0xFF);
    return body + "*" + sum + "\r\n";
}

// Degrees as "ddmm.mmmm" (or "dddmm.mmmm") and the hemisphere letter.
std::string angleField(double degrees, int width, char positive, char negative) {
    const double a = std::fabs(degrees);
    int whole = static_cast<int>(a);
    double minutes = (a - whole) * 60.0;
    if (minutes >= 59.99995) {
        minutes = 0.0;
        ++whole;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%0*d%07.4f,%c", width, whole, minutes, degrees < 0.0 ? negative : positive);
    return text;
}

} // namespace

std::string dozOzePfbx(const FlightState& s, double qnh, double accelerationG) {
    const double heading = normalizeDegrees360(s.headingDegrees);
    const double whole = std::floor(heading);
    char body[200];
    std::snprintf(body, sizeof body, "$PFBX,%.2f,%.2f,%.0f,%.3f,%.0f,%.0f,%.2f,%.1f,%.3f", s.pitchDegrees,
                  s.rollDegrees, whole, heading - whole, s.altitudeFeet, s.verticalSpeedFpm, qnh,
                  s.indicatedAirspeedKnots, accelerationG);
    return finish(body);
}

std::string dozOzeFix(const FlightState& s, std::time_t utc, int milliseconds) {
    std::tm t{};
    gmtime_r(&utc, &t);
    char time[48];
    std::snprintf(time, sizeof time, "%02d%02d%02d.%02d", t.tm_hour, t.tm_min, t.tm_sec, milliseconds / 10);
    const std::string lat = angleField(s.latitude, 2, 'N', 'S');
    const std::string lon = angleField(s.longitude, 3, 'E', 'W');
    char gga[200];
    std::snprintf(gga, sizeof gga, "$GPGGA,%s,%s,%s,1,9,0.9,%.1f,M,47.0,M,,", time, lat.c_str(), lon.c_str(),
                  s.altitudeFeet * 0.3048);
    char rmc[200];
    std::snprintf(rmc, sizeof rmc, "$GPRMC,%s,A,%s,%s,%.1f,%.1f,%02d%02d%02d,,", time, lat.c_str(), lon.c_str(),
                  s.groundSpeedKnots, normalizeDegrees360(s.trackDegrees), t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    return finish(gga) + finish(rmc);
}
