#include "engine-data/EngineScript.h"

#include <cmath>
#include <stdexcept>

namespace {
EngineMoment blend(const EngineMoment& a, const EngineMoment& b, double f) {
    auto mix = [f](double x, double y) { return x + (y - x) * f; };
    EngineMoment m;
    m.manifoldPressureInHg = mix(a.manifoldPressureInHg, b.manifoldPressureInHg);
    m.rpm = mix(a.rpm, b.rpm);
    m.fuelLeft = mix(a.fuelLeft, b.fuelLeft);
    m.fuelRight = mix(a.fuelRight, b.fuelRight);
    m.fuelFlowGph = mix(a.fuelFlowGph, b.fuelFlowGph);
    m.fuelPressureBar = mix(a.fuelPressureBar, b.fuelPressureBar);
    m.oilPressureBar = mix(a.oilPressureBar, b.oilPressureBar);
    m.oilTemperatureOhms = mix(a.oilTemperatureOhms, b.oilTemperatureOhms);
    m.coolantTemperatureOhms = mix(a.coolantTemperatureOhms, b.coolantTemperatureOhms);
    m.busVolts = mix(a.busVolts, b.busVolts);
    for (int i = 0; i < 2; ++i) {
        m.cht[i] = mix(a.cht[i], b.cht[i]);
        m.egt[i] = mix(a.egt[i], b.egt[i]);
    }
    return m;
}

// Manifold pressure, rpm, fuel flow, oil pressure, oil and coolant (ohms),
// CHT, EGT; the fuel senders drain slowly, fuel pressure and volts steady.
EngineMoment moment(double map, double rpm, double flow, double oilPressure, double oilTemp, double coolant,
                    double cht, double egt, double fuelVolts, double busVolts) {
    EngineMoment m;
    m.manifoldPressureInHg = map;
    m.rpm = rpm;
    m.fuelFlowGph = flow;
    m.oilPressureBar = oilPressure;
    m.oilTemperatureOhms = oilTemp;
    m.coolantTemperatureOhms = coolant;
    m.cht[0] = cht;
    m.cht[1] = cht - 6.0;
    m.egt[0] = egt;
    m.egt[1] = egt + 12.0;
    m.fuelLeft = fuelVolts;
    m.fuelRight = fuelVolts - 0.2;
    m.fuelPressureBar = 0.3;
    m.busVolts = busVolts;
    return m;
}
}  // namespace

EngineScript::EngineScript(std::vector<EngineKeyMoment> keyList, bool loop) : keys(std::move(keyList)), loop(loop) {
    if (keys.empty()) throw std::invalid_argument("an engine script needs at least one moment");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].seconds) || (i > 0 && !(keys[i].seconds > keys[i - 1].seconds)))
            throw std::invalid_argument("engine script times must be finite and increasing");
    }
}

EngineScript EngineScript::run(bool loop) {
    return EngineScript({
                            {0.0, moment(29.5, 0.0, 0.0, 0.0, 90.0, 100.0, 15.0, 15.0, 10.0, 11.6)},     // engine off
                            {5.0, moment(12.0, 1000.0, 3.0, 4.5, 110.0, 110.0, 60.0, 450.0, 10.0, 12.0)}, // started, idle
                            {60.0, moment(14.0, 1000.0, 3.0, 4.0, 85.0, 90.0, 110.0, 520.0, 9.9, 12.0)},  // warm-up
                            {75.0, moment(21.0, 1800.0, 6.0, 4.8, 80.0, 85.0, 130.0, 640.0, 9.9, 12.0)},  // run-up
                            {95.0, moment(14.0, 1000.0, 3.0, 4.2, 78.0, 84.0, 125.0, 560.0, 9.8, 12.0)},  // taxi
                            {105.0, moment(28.5, 2520.0, 12.0, 5.6, 70.0, 80.0, 170.0, 700.0, 9.8, 12.0)}, // take-off
                            {180.0, moment(26.0, 2520.0, 12.0, 5.4, 55.0, 66.0, 190.0, 690.0, 9.3, 12.0)}, // climb
                            {200.0, moment(23.0, 2160.0, 6.0, 5.0, 52.0, 62.0, 175.0, 720.0, 9.2, 12.0)},  // cruise
                            {240.0, moment(23.0, 2160.0, 6.0, 5.0, 50.0, 60.0, 170.0, 725.0, 9.0, 12.0)},
                        },
                        loop);
}

EngineMoment EngineScript::momentAt(double seconds) const {
    if (loop && durationSeconds() > 0.0) {
        seconds = std::fmod(seconds, durationSeconds());
        if (seconds < 0.0) seconds += durationSeconds();
    }
    if (!(seconds > keys.front().seconds)) return keys.front().moment;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (seconds <= keys[i].seconds) {
            const EngineKeyMoment& a = keys[i - 1];
            const EngineKeyMoment& b = keys[i];
            return blend(a.moment, b.moment, (seconds - a.seconds) / (b.seconds - a.seconds));
        }
    }
    return keys.back().moment;
}
