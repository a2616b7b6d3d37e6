// The program's context over a bench home on a null device of 1280 x 720 with
// the panel registry filled: what the benchmarks of whole layouts start from.
// `body(context, panelManager)` runs only when there is a context; otherwise
// the benchmark says why it did not run.
#pragma once

#include "BenchHome.h"

#include "core/PanelFactories.h"
#include "panels/PanelManager.h"

#include "util/IniFile.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

template <typename Body>
void runOnPanelHome(benchmark::State& state, Body&& body) {
    irr::IrrlichtDevice* device = irr::createDeviceEx(BenchMap::deviceParameters(irr::video::EDT_NULL));
    {
        BenchHome home(device);
        if (!home.context) {
            state.SkipWithError("no context");
        } else {
            registerPanelFactories(home.context->panelManager(), home.context);
            body(home.context, home.context->panelManager());
        }
    }
    if (!device) return;
    device->closeDevice();
    device->run();
    device->drop();
}

// Loads the demo's panel layout (scripts/demo/config.ini) as the cockpit loads it at start.
inline void loadDemoLayout(PanelManager* pm) {
    std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    std::stringstream text;
    text << in.rdbuf();
    IniFile config;
    config.setFromString(text.str().c_str());
    pm->loadPanelSettingsFromIni(&config, nullptr, true, true);
}
