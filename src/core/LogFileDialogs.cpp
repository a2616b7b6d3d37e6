#include "core/LogFileDialogs.h"

#include <memory>

#include <irrlicht.h>

#include "chart/store/SearchBoxHandler.h"
#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/InputDialog.h"
#include "core/Logger.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"

using namespace irr;

namespace {

constexpr s32 kEditBoxId = 1000, kOkId = 1001, kCancelId = 1002;
// The text input offers the keyboard of a name (DESTINATION_EDIT).
constexpr s32 kNameEditType = -6;

// One frame of the loop: the sensors read, the queued events (of which only
// the GUI's answers count) handed to `answer`, the housekeeping, and the
// panels with the dialog over them. False when the loop must end: `answer`
// said so, or the screen changed.
template <class Answer>
bool loopFrame(Context* context, Answer answer) {
    if (context->sensorManager()) context->sensorManager()->Update();
    EventReceiver* events = context->getEventReceiver();
    while (events && events->isEventAvailable()) {
        const SEvent event = events->popEvent();
        if (event.EventType == EET_GUI_EVENT && !answer(event.GUIEvent)) return false;
    }
    if (context->yieldAndUpdate() != 0) return false;
    video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
    beginSceneClearColorAndDepth(driver, video::SColor(255, 127, 127, 127));
    if (context->panelManager()) context->panelManager()->Render();
    context->getIrrlichtDevice()->getGUIEnvironment()->drawAll();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
    return true;
}

}  // namespace

std::optional<std::wstring> runLogNameDialog(Context* context, const std::wstring& text, const std::wstring& preset) {
    gui::IGUIEnvironment* environment = context->getIrrlichtDevice()->getGUIEnvironment();
    gui::IGUIWindow* window =
        addInputDialog(environment, L"", text.c_str(), preset.c_str(), true, true, kEditBoxId, kOkId, kCancelId);
    gui::IGUIElement* box = window->getElementFromId(kEditBoxId, true);
    box->setID(kNameEditType);
    // Selected, so that typing replaces the preset.
    focusTargetBox(context->getIrrlichtDevice(), box);
    // Queued events may name elements that are gone (a box that closed itself):
    // callers are compared, never asked.
    const gui::IGUIElement* ok = window->getElementFromId(kOkId, true);
    const gui::IGUIElement* cancel = window->getElementFromId(kCancelId, true);
    std::optional<std::wstring> typed;
    bool cancelled = false;
    // While the on-screen keyboard shows, the dialog stands above it: its Ok and Cancel stay in sight and reach.
    const core::recti place = window->getRelativePosition();
    while (!typed && !cancelled && context->getIrrlichtDevice()->run()) {
        if (InputSystem* input = context->inputSystem())
            window->setRelativePosition(place + core::vector2di(0, liftAboveKeyboard(place, input->getFreeBottom())));
        const bool going = loopFrame(context, [&](const SEvent::SGUIEvent& e) {
            if (e.EventType == gui::EGET_EDITBOX_ENTER || (e.EventType == gui::EGET_BUTTON_CLICKED && e.Caller == ok))
                typed = box->getText();
            else if (e.EventType == gui::EGET_BUTTON_CLICKED && e.Caller == cancel)
                cancelled = true;
            return !typed && !cancelled;
        });
        if (!going) break;
    }
    window->remove();
    return typed;
}

bool runLogQuestion(Context* context, const std::wstring& question) {
    // The box calls back when answered, also after this loop ended.
    auto answer = std::make_shared<int>(-1);
    auto* box = new CMBox(context->getIrrlichtDevice(), question, 0.75f, 0.75f, L"Yes", L"No", -1, -1, true,
                          gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    box->setPositiveCallback([answer] { *answer = 1; });
    box->setNegativeCallback([answer] { *answer = 0; });
    while (*answer < 0 && context->getIrrlichtDevice()->run() &&
           loopFrame(context, [](const SEvent::SGUIEvent&) { return true; })) {
    }
    // Unanswered, the box is still there.
    if (*answer < 0) box->OnNegative();
    // The answer's events name the box's buttons, which went with it.
    EventReceiver* events = context->getEventReceiver();
    while (events && events->isEventAvailable()) events->popEvent();
    return *answer == 1;
}

LogFileEnvironment logFileEnvironmentOf(Context* context) {
    LogFileEnvironment env = LogFileEnvironment::standalone();
    env.askName = [context](const std::wstring& text, const std::wstring& preset) {
        return runLogNameDialog(context, text, preset);
    };
    env.askYesNo = [context](const std::wstring& question) { return runLogQuestion(context, question); };
    env.message = [context](void* owner, const std::wstring& text, int colour, int durationMs) {
        if (context->messageOverlay()) context->messageOverlay()->setMessage(owner, text, colour, durationMs);
    };
    env.messageBox = [context](const std::wstring& text) {
        new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"Ok", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
                  gui::EGUIA_UPPERLEFT);
    };
    env.log = [](const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); };
    return env;
}
