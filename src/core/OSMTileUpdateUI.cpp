#include "core/OSMTileUpdateUI.h"
#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "core/Logger.h"
#include "core/ProgressDialog.h"
#include "gui/widgets/CMBox.h"

#include <chrono>
#include <thread>

namespace {

void logLine(const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); }

} // namespace

OSMTileUpdateUI::OSMTileUpdateUI(Context* context, OSMTileUpdater::Scan scan)
    : context(context), updater(context->getPath("Images/"), &logLine, std::move(scan)) {
    if (!context->mapTileUpdater()) context->setMapTileUpdater(&updater);
}

OSMTileUpdateUI::~OSMTileUpdateUI() {
    forgetQuestion();
    if (context->mapTileUpdater() == &updater) context->setMapTileUpdater(nullptr);
}

void OSMTileUpdateUI::forgetQuestion() {
    if (!question) return;
    // The GUI may outlive this prompt: its answer must not call back.
    question->setPositiveCallback([] {});
    question->setNegativeCallback([] {});
    releaseQuestion();
}

void OSMTileUpdateUI::dirtyCheckEtc(bool ask) {
    if (question || !updater.isIdle() || !updater.checkDirty()) return;
    if (!ask) {
        runUpdate();
        return;
    }
    question = new CMBox(context->getIrrlichtDevice(), kQuestion, 0.75f, 0.75f, L"Yes", L"No", -1, -1, true,
                         irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    question->grab(); // kept until answered, whatever the GUI does with it
    // Inside these the box is still running its callback: only let go of it.
    question->setPositiveCallback([this] {
        releaseQuestion();
        updateAnswered = true;
    });
    question->setNegativeCallback([this] { releaseQuestion(); });
}

void OSMTileUpdateUI::releaseQuestion() {
    question->drop();
    question = nullptr;
}

void OSMTileUpdateUI::Update() {
    // The answer arrives inside the GUI's event handling; the progress page
    // pumps frames itself, so it runs from here, outside that handling.
    if (!updateAnswered) return;
    updateAnswered = false;
    if (updater.isIdle() && updater.checkDirty()) runUpdate();
}

void OSMTileUpdateUI::runUpdate() {
    if (!updater.update()) return;
    ProgressDialog dialog(context);
    dialog.hideOtherGUI();
    dialog.setGUIVisible(true);
    bool cancelled = false;
    while (!updater.isIdle()) {
        if (!cancelled && dialog.renderAll(L"Updating the map tiles...", updater.getProgress())) {
            updater.cancel();
            cancelled = true;
        }
        if (progressHook) progressHook(dialog);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!cancelled && updater.getLastResult() == MapTileIndex::ScanResult::OK && !updater.clearDirty())
        logLine("Map tiles: cannot clear the update mark in tileInfoDirty.ini");
}

std::unique_ptr<ITileUpdateUI> createTileUpdateUI(Context* context) {
    return std::make_unique<OSMTileUpdateUI>(context);
}
