// What a decoded value can mean for an aircraft. The GDL90 fields are wider
// than any flight needs (a geometric altitude reaches +-163,835 ft, a load
// factor +-3,276 g), so a damaged or saturated field decodes to a number that
// looks like a reading and pins a needle. The decoders (and the sensor, for
// the Talos airspeed, whose device check is wider) mark a value outside these
// bounds as not available, as if the device had sent the field's no-value
// code; the sensor then shows no data for it. All bounds are inclusive. This
// is the one place they are set; each gives its reason.
#pragma once

struct AircraftBounds {
    // Altitudes, feet (MSL, ellipsoid or pressure altitude). The lowest
    // ground, the shore of the Dead Sea, lies 1,410 ft below sea level, and
    // the ellipsoid lies up to 350 ft above sea level; nothing flies lower.
    static constexpr double MIN_ALTITUDE_FEET = -2000.0;
    // The highest any aircraft has flown is 123,520 ft.
    static constexpr double MAX_ALTITUDE_FEET = 125000.0;

    // Vertical speed, feet per minute. The GDL90 vertical velocity field
    // reports at most 510 steps of 64 ft/min (32,640 ft/min) either way; its
    // codes beyond are reserved, and senders clamp faster rates to the end
    // value, so a reading there is no measurement: the bound is one step
    // short of it. Light aircraft and gliders stay far inside (a vertical
    // dive at 250 kt is 25,300 ft/min).
    static constexpr double MAX_VERTICAL_SPEED_FPM = 32640.0 - 64.0;

    // Airspeed, knots. A pitot sensor at rest in a tailwind reads a little
    // below zero; the highest indicated airspeeds ever flown stay below
    // 1,000 kt.
    static constexpr double MIN_AIRSPEED_KNOTS = -20.0;
    static constexpr double MAX_AIRSPEED_KNOTS = 1000.0;

    // Ground speed, knots: the fastest aircraft flew 1,910 kt.
    static constexpr double MAX_GROUND_SPEED_KNOTS = 2000.0;

    // Attitude, degrees: a bank is a half turn at most either way, a pitch a
    // quarter turn; a heading or track is one turn, given as 0 to 360 or as
    // -180 to 180.
    static constexpr double MAX_BANK_DEGREES = 180.0;
    static constexpr double MAX_PITCH_DEGREES = 90.0;
    static constexpr double MIN_HEADING_DEGREES = -180.0;
    static constexpr double MAX_HEADING_DEGREES = 360.0;

    // Turn rate, degrees per second: an aircraft in a spin turns about one
    // turn a second; two are beyond any.
    static constexpr double MAX_TURN_RATE_DPS = 720.0;

    // Load factor, m/s^2: no airframe survives 20 g either way.
    static constexpr double MAX_LOAD_MPS2 = 20.0 * 9.81;

    // Slip or skid, degrees: the ball's angle from the vertical.
    static constexpr double MAX_SLIP_DEGREES = 90.0;

    // A place on the earth, degrees: latitudes end at the poles; longitudes
    // are one turn, given as -180 to 180 or (the charts' positions) 0 to 360.
    static constexpr double MAX_LATITUDE_DEGREES = 90.0;
    static constexpr double MIN_LONGITUDE_DEGREES = -180.0;
    static constexpr double MAX_LONGITUDE_DEGREES = 360.0;

    // Pressure, hPa: from 0, which the records and the sensor manager take
    // as no barometer (as every value below 100), to above the highest
    // pressure ever measured at the lowest ground (1,084 hPa at sea level,
    // about 1,140 hPa at the Dead Sea shore), with room for a pressurised cabin.
    static constexpr double MIN_PRESSURE_HPA = 0.0;
    static constexpr double MAX_PRESSURE_HPA = 1200.0;

    // Temperature, degrees Celsius: the coldest air measured (-89 C on the
    // ground, about -90 C in the upper air) and a cockpit in the desert sun.
    static constexpr double MIN_TEMPERATURE_C = -100.0;
    static constexpr double MAX_TEMPERATURE_C = 100.0;

    // True when v lies within [low, high] (never for NaN).
    static bool within(double v, double low, double high) { return v >= low && v <= high; }

    // A decoded value and its validity flag: outside [low, high] the flag is
    // cleared and the value becomes 0, as for the field's no-value code.
    static double limit(double v, bool& valid, double low, double high) {
        if (valid && !within(v, low, high)) valid = false;
        return valid ? v : 0.0;
    }
    static double limitMagnitude(double v, bool& valid, double largest) { return limit(v, valid, -largest, largest); }
};
