#include "sensors/GPS_Data.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "sensors/RecordText.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

void GPS_Data::pack(PackedWriter& out) const {
    out.i32(hour);
    out.i32(minute);
    out.i32(second);
    out.i32(millisecond);
    out.u32(timeStamp);
    out.f64(latitude);
    out.f64(longitude);
    out.i32(fixQuality);
    out.i32(satellites);
    out.f64(altitude);
    out.i32(fixType);
    out.f64(pdop);
    out.f64(hdop);
    out.f64(vdop);
    out.i32(status);
    out.i32(day);
    out.i32(month);
    out.i32(year);
    out.f64(groundSpeed);
    out.f64(groundTrack);
    out.f64(magneticVariation);
    out.u8(timeAvailable);
    out.u8(positionAvailable);
    out.u8(altitudeAvailable);
    out.u8(dopAvailable);
    out.u8(dateAvailable);
    out.u8(speedAvailable);
    out.u8(groundTrackAvailable);
    out.u8(magneticVariationAvailable);
}

void GPS_Data::unpack(PackedReader& in) {
    hour = in.i32();
    minute = in.i32();
    second = in.i32();
    millisecond = in.i32();
    timeStamp = in.u32();
    latitude = in.f64();
    longitude = in.f64();
    fixQuality = in.i32();
    satellites = in.i32();
    altitude = in.f64();
    fixType = in.i32();
    pdop = in.f64();
    hdop = in.f64();
    vdop = in.f64();
    status = in.i32();
    day = in.i32();
    month = in.i32();
    year = in.i32();
    groundSpeed = in.f64();
    groundTrack = in.f64();
    magneticVariation = in.f64();
    timeAvailable = in.u8();
    positionAvailable = in.u8();
    altitudeAvailable = in.u8();
    dopAvailable = in.u8();
    dateAvailable = in.u8();
    speedAvailable = in.u8();
    groundTrackAvailable = in.u8();
    magneticVariationAvailable = in.u8();
}

// Whole degrees, then the minutes in six significant digits cut (not rounded)
// to five characters. Values from the wire may be huge or not a number, so the
// degrees are formatted from the double instead of going through an int.
static std::wstring degreesAndMinutes(double angle, wchar_t negative, wchar_t positive) {
    const double absolute = std::fabs(angle);
    const double degrees = std::trunc(absolute);
    char whole[400];
    std::snprintf(whole, sizeof(whole), "%.0f", degrees);
    const std::string minutes = convertToString((absolute - degrees) * 60.0).substr(0, 5);
    return convertStringToWString(whole) + L"\u00b0 " + convertStringToWString(minutes) + L"' " +
           (angle < 0.0 ? negative : positive);
}

std::wstring GPS_Data::calcLatitudeString() const {
    return degreesAndMinutes(latitude, L'S', L'N');
}

std::wstring GPS_Data::calcLongitudeString() const {
    return degreesAndMinutes(longitude, L'W', L'E');
}

std::string GPS_Data::toString() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "Available Data: Time:" << int(timeAvailable) << " Position:" << int(positionAvailable)
      << " Altitude:" << int(altitudeAvailable) << " DilutionOfPrecision:" << int(dopAvailable)
      << " Date:" << int(dateAvailable) << " Speed:" << int(speedAvailable)
      << " GroundTrack:" << int(groundTrackAvailable) << " MagneticVariation:" << int(magneticVariationAvailable)
      << "\n";
    s << "Time (UTC): " << hour << ":" << minute << ":" << second << "  Milliseconds: " << millisecond << "\n";
    s << "timeStamp: " << timeStamp << "\n";
    s << "Date: " << day << "." << month << "." << year << "\n";
    s << std::fixed << std::setprecision(6);
    s << "Latitude: " << convertWStringToUtf8String(calcLatitudeString()) << " (" << latitude
      << "\u00b0) Longitude: " << convertWStringToUtf8String(calcLongitudeString()) << " (" << longitude
      << "\u00b0)\n";
    s << "Fix Quality: " << fixQuality << "\n";
    s << "#Satellites: " << satellites << "\n";
    s << "Altitude: " << altitude << " meters\n";
    s << "Fix Type: " << fixType << "\n";
    s << "PDOP: " << pdop << " HDOP: " << hdop << " VDOP: " << vdop << "\n";
    s << "Position/Velocity/Track Status: " << status << "\n";
    s << "GroundSpeed: " << groundSpeed << " knots\n";
    s << "GroundTrack: " << groundTrack << "\u00b0\n";
    s << "Magnetic Variation: " << magneticVariation << "\u00b0";
    return s.str();
}

void GPS_Data::print() const {
    writeToStdout(toString() + "\n");
}
