// quarven-engine-data: prints the scripted engine run, moment by moment, and
// the engine buffers that carry it (the sensor box link that sends them to
// the cockpit comes later).
//
//   quarven-engine-data [--step SECONDS] [--hex]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine-data/EngineBuffer.h"
#include "engine-data/EngineScript.h"

int main(int argc, char** argv) {
    double step = 5.0;
    bool hex = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hex") == 0) {
            hex = true;
        } else if (std::strcmp(argv[i], "--step") == 0 && i + 1 < argc) {
            step = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "Usage: %s [--step SECONDS] [--hex]\n", argv[0]);
            return 2;
        }
    }
    if (!(step > 0.0)) {
        std::fprintf(stderr, "the step must be a positive number of seconds\n");
        return 2;
    }
    const EngineScript script = EngineScript::run(false);
    for (double t = 0.0; t <= script.durationSeconds() + 1e-9; t += step) {
        const EngineMoment m = script.momentAt(t);
        std::printf("%6.1f s  MAP %4.1f inHg  %4.0f rpm  flow %4.1f G/h  oil %3.1f bar %5.1f ohm  CHT %3.0f %3.0f  "
                    "EGT %3.0f %3.0f  fuel %4.1f %4.1f V  bus %4.1f V\n",
                    t, m.manifoldPressureInHg, m.rpm, m.fuelFlowGph, m.oilPressureBar, m.oilTemperatureOhms, m.cht[0],
                    m.cht[1], m.egt[0], m.egt[1], m.fuelLeft, m.fuelRight, m.busVolts);
        if (hex) {
            const EngineBuffer buffer = encodeEngineMoment(m);
            std::printf("         ");
            for (unsigned char b : buffer) std::printf("%02x", b);
            std::printf("\n");
        }
    }
    return 0;
}
