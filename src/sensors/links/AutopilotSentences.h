// The seven NMEA 0183 sentences an autopilot reads, built from the default
// GPS fix, the default ground-speed, vertical-speed and altitude records and
// the flight plan's current procedure: position and time (GPRMC, GPGGA), the
// route to the target with cross-track error, bearing and heading to steer
// (GPRMB, GPXTE, GPAPB), altitude (PGRMZ) and vertical guidance (PGRMH).
//
// A sentence whose inputs are missing (no usable fix, no plan, a missing
// record) goes out in its void form, marked invalid; GPGGA and PGRMZ have
// none and give an empty text. The builders keep no state. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

class IProcedure;
class ProcedureManager;
class SensorManager;

// What the sentences are built from. The application core fills it; tests
// hand in fakes. Every member may be empty: the sentences that need it go void.
struct AutopilotSources {
    SensorManager* sensors = nullptr;
    ProcedureManager* plan = nullptr;
    // Geoid height above the ellipsoid in metres at longitude, latitude.
    std::function<double(double, double)> geoidUndulation;
    // Terrain elevation under the own position in metres; none while unknown.
    std::function<std::optional<double>()> terrainElevation;
};

// Slot numbers, the order of the builder table and of every per-slot list.
enum AutopilotSlot { SLOT_GPRMC = 0, SLOT_GPRMB, SLOT_GPXTE, SLOT_GPGGA, SLOT_GPAPB, SLOT_PGRMZ, SLOT_PGRMH };
constexpr int kAutopilotSlotCount = 7;

// Given the sources, the sentence end and whether the fix is usable, the sentence.
using AutopilotPackageBuilder = std::function<std::string(const AutopilotSources&, const std::string&, bool)>;
extern const std::array<AutopilotPackageBuilder, kAutopilotSlotCount> createAutopilotPackage;

// The void sentences with their checksum digits, without sentence end.
extern const std::string voidGPRMC;
extern const std::string voidGPRMB;
extern const std::string voidGPXTE;
extern const std::string voidGPAPB;
extern const std::string voidPGRMH;
// The void form of a slot's sentence; empty for GPGGA and PGRMZ, which have none.
const std::string& voidAutopilotSentence(int slot);

// The heading to steer in degrees (0 to 360): the leg bearing turned toward
// the course by up to 30 degrees, more the further off the course and the
// slower the planned ground speed.
double calcHeadingToSteer(const IProcedure& procedure);

// Whether GPAPB writes its courses with one decimal (else whole degrees).
// One flag for the whole program, true at start; the autopilot settings of
// the sensor read last set it. Main thread only.
bool& useNonIntegerCourseValues();

// The target name as a sentence field: ",", "$", "*", line feed and carriage
// return become "-", so the name cannot break the sentence's framing.
std::string sentenceTargetName(const std::string& name);
