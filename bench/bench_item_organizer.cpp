// The file browser over a folder of 10,000 files: the organizer's listing and
// sort against `ls -l` of the same folder (goal: at most three times as long),
// and the time to open the browser there (null driver: layout, no pixels).
#include <benchmark/benchmark.h>

#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/BeautifulGUIButton.h"

#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr int kFiles = 10000;

// A scratch folder of files of varied names and sizes, and a null device; removed at exit.
struct Folder {
    Folder() {
        char pattern[] = "/tmp/quarven-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir = pattern;
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream(dir + "/flight-" + std::to_string((i * 7919) % kFiles) + ".csv") << std::string(i % 97, 'x');
        }
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(1280, 720);
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        if (!device) std::abort();
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer)) startDir = buffer;
    }
    ~Folder() {
        if (chdir(startDir.c_str()) != 0) std::perror("chdir");
        device->drop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::string startDir;
    irr::IrrlichtDevice* device = nullptr;
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_OrganizerListAndSortByName(benchmark::State& state) {
    Folder& f = folder();
    if (chdir(f.dir.c_str()) != 0) std::abort();
    FileSystemItemOrganizer organizer(f.device);
    for (auto _ : state) {
        organizer.cd(f.dir);  // lists the folder anew
        benchmark::DoNotOptimize(organizer.ls(0, true).size());
    }
    if (chdir(f.startDir.c_str()) != 0) std::abort();
}
BENCHMARK(BM_OrganizerListAndSortByName)->Unit(benchmark::kMillisecond);

void BM_LsLong(benchmark::State& state) {
    Folder& f = folder();
    const std::string command = "ls -l " + f.dir + " > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) std::abort();
    }
}
BENCHMARK(BM_LsLong)->Unit(benchmark::kMillisecond);

// From the call to the laid-out window, then closed again by Cancel.
void BM_OpenBrowser(benchmark::State& state) {
    Folder& f = folder();
    IItemSelectIconSource icons(nullptr, nullptr, nullptr, nullptr, nullptr);
    irr::gui::IGUIEnvironment* env = f.device->getGUIEnvironment();
    for (auto _ : state) {
        ItemSelectElement* browser = createItemSelectElement(
            f.device, nullptr, f.dir + "/", 2, 5, 4, -1, false, [](auto...) {}, &icons, 0.95f, 0.95f, nullptr, true,
            std::regex(".*\\.csv"));
        env->drawAll();
        state.PauseTiming();
        irr::SEvent cancel{};
        cancel.EventType = irr::EET_GUI_EVENT;
        cancel.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
        cancel.GUIEvent.Caller = browser->getCancelButton();
        browser->OnEvent(cancel);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond);

}  // namespace
