// Opening the menu's flight plan window over a plan of 30 direct-to legs: the
// list refilled and the distance, time and fuel texts recomputed, as every tap
// on the flight plan button does (goal: well under 5 ms, a frame's share).
#include "BenchHome.h"
#include "panels/RecordingMenuHost.h"

#include "core/StartUp.h"
#include "navigation/ProcedureManager.h"
#include "panels/menu/Menu.h"
#include "util/ChartPosition.h"

#include <IGUIEditBox.h>

#include <benchmark/benchmark.h>

static void BM_FlightPlanWindowOf30Legs(benchmark::State& state) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_NULL;
    p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
    p.LoggingLevel = irr::ELL_ERROR;
    irr::IrrlichtDevice* device = irr::createDeviceEx(p);
    {
        BenchHome home(device);
        ProcedureManager* plan = home.context ? home.context->procedureManager() : nullptr;
        if (!plan) {
            state.SkipWithError("no context");
        } else {
            if (plan->getProcedureFactoryCount() == 0) registerProcedureFactories(plan);
            for (int i = 0; i < 30; ++i) plan->addDirectTo(ChartPosition{11.0 + 0.05 * i, 47.0 + 0.03 * (i % 5)}, false);
            plan->setCurrentProcedure(0);
            RecordingMenuHost host;
            Menu menu(home.context->panelEnvironment(), host, false);
            menu.showFlightPlanWindow();
            menu.flightPlanControls().speed->setText(L"100");
            menu.flightPlanControls().fuelFlow->setText(L"25");
            for (auto _ : state) {
                menu.updateProcedureListBox();
                menu.updateProcInfos();
            }
            state.counters["legs"] = plan->getProcedureCount();
        }
    }
    if (device) device->drop();
}
BENCHMARK(BM_FlightPlanWindowOf30Legs)->Unit(benchmark::kMicrosecond);
