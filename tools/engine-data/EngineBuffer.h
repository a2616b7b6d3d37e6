// The sensor box's 70-byte engine buffer of one moment, built by inverting
// the engine decoders' conversions for the channels of the default engine
// indication set, so that a profile with that set shows the moment's values
// (to the nearest step the inputs can carry: 1 of 4096 of the analog ranges,
// 0.1 degree, and one count of the counter rates, which the default set shows
// as 360 rpm and 6 gallons per hour).
#pragma once

#include <array>
#include <cstdint>

#include "engine-data/EngineMoment.h"
#include "sensors/EngineDecoders.h"

using EngineBuffer = std::array<unsigned char, ENGINE_BUFFER_LENGTH>;

// The default set's channels.
namespace engineChannels {
constexpr uint8_t kManifoldPressure = 0, kFuelLeft = 1, kFuelRight = 2, kOilPressure = 3, kOilTemperature = 4,
                  kFuelPressure = 5, kBusVoltage = 7, kCoolantTemperature = 10;
constexpr uint8_t kRpmCounter = 0, kFuelFlowCounter = 1;
// Volts of the manifold pressure sender per inch of mercury (12 V at 35 inHg).
constexpr double kManifoldVoltsPerInHg = 12.0 / 35.0;
constexpr double kRpmTicksPerRevolution = 0.0166667;
}  // namespace engineChannels

// Raw 12-bit readings of a quantity, the inverse of getAnalogValue: the
// nearest reading, limited to 0..4095 (RESISTANCE: 1..4095, 0 is no reading).
uint16_t rawAnalogForQuantity(double quantity, AnalogType type);

EngineBuffer encodeEngineMoment(const EngineMoment& moment);
