// The frames the fake Veltrin box sends: the records of the demo flight and
// the scripted engine run at a moment, the status with its warning levels,
// the details text, a message for the pilot, the receiver table and the
// receivers' records. Each is a whole frame ("PREA" ... "POST").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdl90-flight/FlightState.h"

using BoxFrame = std::vector<unsigned char>;

// The types of the flight records, in the order they are sent.
const std::vector<int>& boxFlightRecordTypes();

// Satellite fix, attitude, heading, position, altitude, ground and vertical
// speed, turn rate: one record frame each, time stamps from ms.
std::vector<BoxFrame> flightRecordFrames(const FlightState& state, uint32_t ms);
// The engine buffer of the scripted run at `seconds`, with the pitot and static
// ports' pressures of the flight state (so the client derives its airspeed).
BoxFrame engineRecordFrame(double seconds, const FlightState& state);
// Gyro calibrated, calibration version 1, the installation angles, and the
// level GOOD for every type sent.
BoxFrame statusFrame(double pitch, double yaw, double roll);
BoxFrame detailsFrame(const std::string& text);
BoxFrame messageFrame(const std::string& text, int32_t displayMs, bool warning);
// The record frame of a type with a form of the given bytes.
BoxFrame recordFrame(int type, const std::vector<unsigned char>& form);

// One receiver of the box as the table reports it.
struct BoxRadio {
    uint64_t capabilities = 0;
    uint8_t used = 0;
    uint64_t frequencyHz = 0;
};
BoxFrame receiverTableFrame(const std::vector<BoxRadio>& radios);
// A receiver record: the radio's index, the record's type and its form.
BoxFrame receiverRecordFrame(int radio, int type, const std::vector<unsigned char>& form);
// The localizer (or glideslope) amplitudes as a receiver record.
BoxFrame signalFrame(int radio, bool localizer, float amplitude90Hz, float amplitude150Hz);
// Two traffic targets near the flight state's position, as a receiver record.
BoxFrame trafficFrame(int radio, const FlightState& state);

// The same frame with a wrong checksum.
BoxFrame damaged(BoxFrame frame);
// A record frame cut three bytes short of its record's form (its checksum
// right, so that it reaches the client).
BoxFrame shortened(const BoxFrame& recordFrame);
