#include "engine-data/EngineBuffer.h"

#include <algorithm>
#include <cmath>

#include "util/PackedWriter.h"

namespace {
// The decoders' conversions (EngineDecoders.cpp): 3.3 V over 12 bits, the
// voltage input's divider, the current input's 165 ohm shunt and the
// resistance input's 497 ohm reference.
constexpr double kVoltsPerStep = 0.0008056640625;
constexpr double kVoltageDivider = 3.676056338028169;
constexpr double kShuntOhms = 165.0;
constexpr double kReferenceOhms = 497.0;

void putTenths(EngineBuffer& buffer, int offset, double degrees) {
    const double tenths = std::clamp(std::round(degrees * 10.0), -32768.0, 32767.0);
    PackedWriter(buffer.data(), offset).i16(static_cast<int16_t>(tenths));
}

uint32_t rateFor(double value, double ticksPerRevolution) {
    const double rate = std::round(value * ticksPerRevolution / 6.0);
    return rate <= 0.0 ? 0u : static_cast<uint32_t>(std::min(rate, 4294967295.0));
}
}  // namespace

uint16_t rawAnalogForQuantity(double quantity, AnalogType type) {
    double raw = 0.0;
    switch (type) {
    case RESISTANCE: raw = quantity <= -kReferenceOhms ? 4095.0 : 4096.0 * kReferenceOhms / (quantity + kReferenceOhms); break;
    case VOLTAGE: raw = quantity / kVoltageDivider / kVoltsPerStep; break;
    case VOLTAGE_FINE: raw = quantity / kVoltsPerStep; break;
    case CURRENT: raw = quantity / 1000.0 * kShuntOhms / kVoltsPerStep; break;
    }
    if (!std::isfinite(raw)) raw = 0.0;
    const double lowest = type == RESISTANCE ? 1.0 : 0.0;
    return static_cast<uint16_t>(std::clamp(std::round(raw), lowest, 4095.0));
}

EngineBuffer encodeEngineMoment(const EngineMoment& m) {
    using namespace engineChannels;
    EngineBuffer buffer{};  // packet kind 0, hardware revision 0
    auto analog = [&](uint8_t channel, double quantity, AnalogType type) {
        PackedWriter(buffer.data(), p0hw0AnalogIndex2Offset[channel]).u16(rawAnalogForQuantity(quantity, type));
    };
    analog(kManifoldPressure, m.manifoldPressureInHg * kManifoldVoltsPerInHg, VOLTAGE);
    analog(kFuelLeft, m.fuelLeft, VOLTAGE);
    analog(kFuelRight, m.fuelRight, VOLTAGE);
    analog(kOilPressure, m.oilPressureBar, VOLTAGE);
    analog(kOilTemperature, m.oilTemperatureOhms, RESISTANCE);
    analog(kFuelPressure, m.fuelPressureBar, VOLTAGE);
    analog(kBusVoltage, m.busVolts, VOLTAGE);
    analog(kCoolantTemperature, m.coolantTemperatureOhms, RESISTANCE);
    putTenths(buffer, 20, 15.0);  // outside air
    // The four thermocouple channels: both cylinder heads, then both exhausts.
    const double hot[4] = {m.cht[0], m.cht[1], m.egt[0], m.egt[1]};
    for (int c = 0; c < 4; ++c) {
        putTenths(buffer, 22 + 4 * c, 25.0);  // cold junction
        putTenths(buffer, 24 + 4 * c, hot[c]);
    }
    PackedWriter(buffer.data(), 58).u32(rateFor(m.rpm, kRpmTicksPerRevolution));
    PackedWriter(buffer.data(), 66).u32(rateFor(m.fuelFlowGph, 1.0));
    return buffer;
}
