#include "core/ProgressDialog.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/HumanReadableTime.h"
#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "util/DebugOutput.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace irr;

namespace {

constexpr double kMinDrawInterval = 0.05;
// The estimator ignores samples closer together than this.
constexpr double kMinEstimateInterval = 0.5;
// Below this the estimator has no meaningful answer yet.
constexpr double kMinRemainingSeconds = 0.1;
// One turn of the waiting symbol every 5 s.
constexpr double kDegreesPerSecond = 72.0;
const video::SColor kBlack(255, 0, 0, 0);
const video::SColor kWhite(255, 255, 255, 255);

}  // namespace

ProgressDialog::ProgressDialog(Context* context)
    : clock(getSecs),
      lastDrawTime(getSecs()),
      context(context),
      driver(context->getIrrlichtDevice()->getVideoDriver()),
      environment(context->getIrrlichtDevice()->getGUIEnvironment()),
      cancelButton(environment->addButton(core::rect<s32>(0, 0, 10, 10), nullptr, -1, L"Cancel")),
      waitingTexture(loadTextureFile(driver, context->getPath("media/waiting.png").c_str())),
      estimator(0.0, lastDrawTime, kMinEstimateInterval) {
    cancelButton->grab();  // removed by the destructor, even when the GUI was cleared meanwhile
    cancelButton->setVisible(false);
}

ProgressDialog::~ProgressDialog() {
    showOtherGUI();
    cancelButton->remove();
    cancelButton->drop();
}

void ProgressDialog::setClock(std::function<double()> newClock) {
    clock = std::move(newClock);
    lastDrawTime = clock();
    estimator = RemainingTimeCalculator(0.0, lastDrawTime, kMinEstimateInterval);
}

void ProgressDialog::setGUIVisible(bool visible) { cancelButton->setVisible(visible); }

void ProgressDialog::hideOtherGUI() {
    for (gui::IGUIElement* child : environment->getRootGUIElement()->getChildren()) {
        if (child != cancelButton && child->isVisible()) {
            child->setVisible(false);
            hiddenElements.push_back(child);
        }
    }
}

void ProgressDialog::showOtherGUI() {
    for (gui::IGUIElement* element : hiddenElements) element->setVisible(true);
    hiddenElements.clear();
}

bool ProgressDialog::renderAll(const wchar_t* text, double progress, bool) {
    const double now = clock();
    estimator.update(progress, now);
    if (now - lastDrawTime <= kMinDrawInterval) return false;

    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width), h = static_cast<s32>(screen.Height);
    const s32 bh = context->getRecommendedButtonHeight();
    const s32 bw3 = context->getScreenMetrics().wideWidth;
    cancelButton->setRelativePosition(core::rect<s32>((w - bw3) / 2, static_cast<s32>(0.75 * h), (w + bw3) / 2,
                                                      static_cast<s32>(0.75 * h + bh)));

    context->getIrrlichtDevice()->run();
    lastDrawTime = now;

    EventReceiver* events = context->getEventReceiver();
    while (events && events->isEventAvailable()) {
        const SEvent event = events->popEvent();
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
            event.GUIEvent.Caller == cancelButton) {
            debugPrint("Cancel pressed\n");
            showState(context->getIrrlichtDevice(), L"Please wait...");
            return true;
        }
    }

    gui::IGUIFont* font = environment->getSkin() ? environment->getSkin()->getFont() : nullptr;
    std::wstring shown = makeWordWrappedText(text ? text : L"", static_cast<u32>(w), font, true, true);
    if (estimator.hasRemainingTime() && estimator.getRemainingTime() > kMinRemainingSeconds) {
        shown += L"\n\nRemaining time (rough estimate):\n";
        shown += getHumanReadableTime<wchar_t>(static_cast<std::uint64_t>(std::llround(estimator.getRemainingTime())),
                                               true);
    }

    lastText = shown;
    ++drawCount;
    beginSceneClearColorAndDepth(driver, kBlack);
    if (font) font->draw(shown.c_str(), core::rect<s32>(0, 0, w, h / 2), kWhite, true, true);
    environment->drawAll();

    Drawer2D* drawer = context->getDrawer();
    if (drawer) drawer->setColor(video::SColor(0xffc4c4c4));
    drawLoadingBar(context->getIrrlichtDevice(), video::SColor(0xc8ffffff),
                   core::rect<s32>(w / 4, h / 2 + bh, 3 * w / 4, static_cast<s32>(1.5 * bh + h / 2)),
                   static_cast<f32>(progress));
    if (drawer) {
        const f32 angle = -static_cast<f32>(std::fmod(std::round(kDegreesPerSecond * now), 360.0));
        drawer->draw(waitingTexture, core::vector2d<s32>(w / 2, h / 2), core::dimension2d<s32>(bh, bh), angle,
                     core::vector2d<f32>(0.5f, 0.5f));
        drawer->setColor(kWhite);
    }
    driver->endScene();
    return false;
}

void ProgressDialog::putOutProgress(const wchar_t* text, double progress) {
    const bool wasVisible = cancelButton->isVisible();
    cancelButton->setVisible(false);
    renderAll(text, progress);
    cancelButton->setVisible(wasVisible);
}
