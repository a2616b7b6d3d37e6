// The procedures dialog over the home's cockpit (full start-up), opened for a
// chart element as the map's long-tap menu opens it.
//
//   quarven-test-driver --full --home DIR [--size W H] ProceduresDialog NAME [FRAMES [OFFER]]
//
// Says "window <X11 id>", then what ProceduresReport says while the dialog is
// open for the first element the chart search finds for NAME ("no element"
// and exit code 4 when there is none). With FRAMES the frame pacing is held:
// the cockpit page runs FRAMES frames, then the open dialog FRAMES passes of
// its loop, it says "frame page <ms>" and "frame dialog <ms>" (the mean wall
// time of one frame), and the dialog is cancelled; with OFFER the offer of
// that text is selected first, so its preview is drawn in the timed frames. Without FRAMES it stays
// open until the test closes it. After it, "procedures done", and the cockpit
// runs until the test ends the driver.
#include "DriverScenes.h"
#include "ProceduresReport.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace {

// Reports the dialog and, while measuring, times its frames; takes no space and no events.
class DialogReporter : public gui::IGUIElement {
public:
    DialogReporter(gui::IGUIEnvironment* env, Context* context, int frames, std::string offer)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          context(context), frames(frames), offer(std::move(offer)) {}

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        ProcedureManager* plan = context->procedureManager();
        report.update(plan, context->getRecommendedButtonHeight());
        if (frames <= 0 || !plan->isProcedureWindowVisible() || measured) return;
        if (!offer.empty() && !selected) {
            selected = true;
            select(plan);
            return;
        }
        if (drawn++ == 0) started = getSecs();
        if (drawn <= frames) return;
        measured = true;
        driverSay("frame dialog %.2f", (getSecs() - started) * 1000.0 / frames);
        // Cancel, as the pilot would.
        SEvent cancel{};
        cancel.EventType = EET_GUI_EVENT;
        cancel.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        cancel.GUIEvent.Caller = plan->getProceduresDialog()->getLayout()->getElement("bcancel");
        context->getEventReceiver()->OnEvent(cancel);
    }

private:
    // Selects the offer as a tap would, through the event receiver.
    void select(ProcedureManager* plan) {
        auto* list = static_cast<gui::IGUIListBox*>(plan->getProceduresDialog()->getLayout()->getElement("lprocedures"));
        for (u32 i = 0; i < list->getItemCount(); ++i) {
            if (convertWStringToUtf8String(list->getListItem(i)) != offer) continue;
            list->setSelected(static_cast<s32>(i));
            SEvent changed{};
            changed.EventType = EET_GUI_EVENT;
            changed.GUIEvent.EventType = gui::EGET_LISTBOX_CHANGED;
            changed.GUIEvent.Caller = list;
            context->getEventReceiver()->OnEvent(changed);
            driverSay("selected %s", offer.c_str());
            return;
        }
        driverSay("no offer %s", offer.c_str());
    }

    Context* context;
    int frames;
    std::string offer;
    bool selected = false;
    int drawn = 0;
    double started = 0.0;
    bool measured = false;
    ProceduresReport report;
};

} // namespace

QUARVEN_DRIVER_SCENE(ProceduresDialog) {
    Context* context = scene.context;
    if (scene.args.empty() || !context->procedureManager() || !context->chartStore()) return 2;
    const int frames = scene.args.size() >= 2 ? std::atoi(scene.args[1].c_str()) : 0;
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    driverSay("window %lu", static_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
    ExtendedChart* chart = context->chartStore();
    const std::vector<int> found = chart->getMatchingChartElements(scene.args[0], 1);
    IChartElement* element = found.empty() ? nullptr : chart->getChartElement(found.front());
    if (!element) {
        driverSay("no element");
        return 4;
    }
    // A few frames of the cockpit first, so that the sensors and the overlays have their data.
    for (int i = 0; i < 10 && scene.device->run(); ++i) driverRunProgramFrame(scene);
    if (frames > 0) {
        context->frames().holdFramePacing();
        const double start = getSecs();
        for (int i = 0; i < frames && scene.device->run(); ++i) driverRunProgramFrame(scene);
        driverSay("frame page %.2f", (getSecs() - start) * 1000.0 / frames);
    }
    auto* reporter = new DialogReporter(scene.device->getGUIEnvironment(), context, frames,
                                        scene.args.size() >= 3 ? scene.args[2] : std::string());
    reporter->drop(); // the GUI root holds it
    context->procedureManager()->newProcedure(element, found.front(), true);
    if (frames > 0) context->frames().releaseFramePacing();
    driverSay("procedures done");
    while (scene.device->run() && !context->shallExit()) driverRunProgramFrame(scene);
    return 0;
}
