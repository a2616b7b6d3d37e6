// Base of the Talos messages: a status byte, the device's own time stamp and
// float values. A message is valid only when the status says so and every
// value lies in its plausible range; the sensor drops invalid ones.
#pragma once

#include "util/DiagnosticThrottle.h"
#include "sensors/gdl90/IGDL90Message.h"

class ATalosMessage : public IGDL90Message {
public:
    bool valid = false;
    double timeStamp = 0.0; // device clock

    // Decodes the common header from `status`, the byte after the id: valid =
    // (status is 1), and the time stamp 8 bytes further on. A time stamp that
    // is not a finite number makes the message invalid: NaN compares as
    // neither older nor newer, and a held NaN message would block all later ones.
    void readFromRaw(const uint8_t* status) override;

    // Limits the lines that decoders write about bad values; shared by all
    // Talos messages, so a flood of bad ones stays cheap.
    static DiagnosticThrottle& diagnosticThrottle();

    double getTimeStampIfAvail() const override { return timeStamp; }
    bool isTimeStampAvail() const override { return true; }
    bool isValidMsg() const override { return valid; }

protected:
    // lo < value < hi. Bounds written as float literals compare exactly as in
    // single precision; double bounds keep their double value.
    static bool between(double value, double lo, double hi) { return lo < value && value < hi; }
    // Above 0.001 and below 360.001 degrees in magnitude; an angle of exactly 0
    // is what the device sends when it has no solution.
    static bool plausibleAngle(float radians);
    // Writes "<name>: " and, for an invalid message, "invalid" and the line
    // end; true when the caller goes on with the fields and the line end.
    bool beginPrint(const char* name) const;
    // True when a decoder may write its line about bad values to standard output now.
    static bool admitDiagnostic();
};
