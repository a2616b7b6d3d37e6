#include "nmea-fix/FixLine.h"

#include <cstdio>

namespace {

std::string number(double value, const char* format, bool available) {
    if (!available) return "-";
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string formatFixLine(const GPS_Data& fix) {
    char text[64];
    std::string line = "time=";
    if (fix.timeAvailable) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", fix.hour, fix.minute, fix.second, fix.millisecond);
        line += text;
    } else {
        line += "-";
    }
    line += " date=";
    if (fix.dateAvailable) {
        std::snprintf(text, sizeof text, "%02d.%02d.%02d", fix.day, fix.month, fix.year);
        line += text;
    } else {
        line += "-";
    }
    line += " lat=" + number(fix.latitude, "%.6f", fix.positionAvailable);
    line += " lon=" + number(fix.longitude, "%.6f", fix.positionAvailable);
    line += " alt=" + number(fix.altitude, "%.1f", fix.altitudeAvailable);
    line += " quality=" + std::to_string(fix.fixQuality);
    line += " fix=" + std::to_string(fix.fixType);
    line += " sats=" + (fix.satellites < 0 ? std::string("-") : std::to_string(fix.satellites));
    line += " pdop=" + number(fix.pdop, "%.2f", fix.dopAvailable);
    line += " hdop=" + number(fix.hdop, "%.2f", fix.hdop >= 0.0);
    line += " vdop=" + number(fix.vdop, "%.2f", fix.dopAvailable);
    line += " speed=" + number(fix.groundSpeed, "%.2f", fix.speedAvailable);
    line += " track=" + number(fix.groundTrack, "%.2f", fix.groundTrackAvailable);
    line += std::string(" status=") + (fix.status == 1 ? "A" : "V");
    return line;
}
