// Feet, nautical miles, knots and feet per minute against metres and metres
// per second: the program's one definition of these factors. Lengths, heights
// and speeds are kept in metres and metres per second; the factors turn what
// is shown, entered or received from a device into them and back.
//
// The pilot's display units convert through the tables of UnitConverter,
// which keep some rounded factors of their own (3.2808 feet per metre); what
// is below is exact.
#pragma once

constexpr double kMetresPerFoot = 0.3048;             // exact by definition
constexpr double kFeetPerMetre = 1.0 / kMetresPerFoot; // 3.280839895013123
constexpr double kMetresPerNM = 1852.0;               // exact by definition
constexpr double kSecondsPerHour = 3600.0;
// One knot, one nautical mile an hour: 0.5144444444444445 m/s.
constexpr double kMetresPerSecondPerKnot = kMetresPerNM / kSecondsPerHour;
// One foot per minute: 0.00508 m/s.
constexpr double kMetresPerSecondPerFootPerMinute = kMetresPerFoot / 60.0;
// One inch of mercury (at 0 degrees Celsius) in hectopascals.
constexpr double kHectopascalsPerInchOfMercury = 33.86383613011467;
// The rounded factors that weather report texts are read and translated with,
// so that a shown figure (231 km/h for 125 kt) is the one the report format gives.
constexpr double kReportMetresPerSecondPerKnot = 0.514444444;
constexpr double kReportMetresPerStatuteMile = 1609.34;
