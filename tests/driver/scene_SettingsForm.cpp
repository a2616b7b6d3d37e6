// A settings form with a row of every kind over the section "Form" of the INI
// file named by the first argument, hosted as the program hosts its forms.
// It says where its parts are ("<part> x y", window pixels), what the rows
// show when Ok or the colour selector's Ok is pressed ("shown key=value"),
// saves the file on Ok ("form ok") and ends after "form ok" or "form cancelled".
// With the argument "--time 20" instead it opens a form of 20 rows once and
// says the milliseconds to its first drawn frame. A second argument
// "--message hidden" or "--message drawn" first draws a cockpit frame whose
// message box stands over the number box ("box covers number"), then runs the
// form with the box left undrawn (as the program's form loops without the
// overlay) or drawn over the form in every frame, though the form would hold
// it back as every full-screen window does; a drawn box that meets a
// control of the form says "box over a control". The number box says its
// text, when it is ready for keys and whether the keypad shows, as
// TextEntryReporter says them ("text number ...", "ready number").
#include "DriverScenes.h"
#include "TextEntryReporter.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "panels/menu/IniEditor.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/InputSystem.h"
#include "panels/MessageOverlay.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace irr;

namespace {

const wchar_t* const kEveryKind =
    L"n,Number:,7,INT;t,Tick it,0,BOOLEAN;o,Choice:,First\\;Second\\;Third,ONE_OF;c,Colour,10\\,20\\,30,COLOR_RGB;"
    L"s,Text:,abc,STRING;f,Fixed: ,kept,NOT_EDITABLE;";

// Says what the rows show at the moment Ok (of the form or of the selector) is pressed.
class ShowingForm : public IniEditor {
public:
    using IniEditor::IniEditor;
    void processEvent(const SEvent& event) override {
        const bool click = event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED;
        if (click && getColorRow() >= 0 && event.GUIEvent.Caller == getColorSelector().getOkButton()) {
            const video::SColor c = getColorSelector().getColor();
            driverSay("shown c=%u,%u,%u,%u", c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
        } else if (click && getColorRow() < 0 && event.GUIEvent.Caller == getOkButton()) {
            driverSay("shown n=%s", convertWStringToUtf8String(getRowElement(0)->getText()).c_str());
            driverSay("shown t=%d", static_cast<BeautifulCheckBox*>(getRowElement(1))->isChecked() ? 1 : 0);
            auto* combo = static_cast<gui::IGUIComboBox*>(getRowElement(2));
            driverSay("shown o=%s", convertWStringToUtf8String(combo->getItem(combo->getSelected())).c_str());
            driverSay("shown s=%s", convertWStringToUtf8String(getRowElement(4)->getText()).c_str());
        }
        IniEditor::processEvent(event);
    }
};

void sayAt(const char* part, core::position2d<s32> p) { driverSay("%s %d %d", part, p.X, p.Y); }

void drawFrame(DriverScene& scene) { driverDrawFrame(scene); }

// The shown buttons, boxes and check boxes under `element`.
void collectControls(gui::IGUIElement* element, std::vector<core::rect<s32>>& out) {
    if (!element->isVisible()) return;
    const gui::EGUI_ELEMENT_TYPE type = element->getType();
    if (type == gui::EGUIET_BUTTON || type == gui::EGUIET_EDIT_BOX || type == gui::EGUIET_CHECK_BOX ||
        type == gui::EGUIET_COMBO_BOX)
        out.push_back(element->getAbsoluteClippingRect());
    for (gui::IGUIElement* child : element->getChildren()) collectControls(child, out);
}

// A frame with the message box drawn over the GUI, as the cockpit's frames draw it.
void drawFrameWithMessages(DriverScene& scene) {
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
    scene.device->getGUIEnvironment()->drawAll();
    scene.context->messageOverlay()->render();
    if (scene.context->inputSystem()) scene.context->inputSystem()->render();
    driver->endScene();
}

// Posts a message of as many lines as it takes for its box, drawn before any
// form is open, to stand over the point; false when no box reaches it.
bool postMessageOver(DriverScene& scene, core::position2d<s32> point) {
    MessageOverlay* messages = scene.context->messageOverlay();
    const core::dimension2d<u32> size = scene.device->getVideoDriver()->getScreenSize();
    MessageOverlay::Screen screen;
    screen.width = static_cast<int>(size.Width);
    screen.height = static_cast<int>(size.Height);
    screen.buttonHeight = scene.context->getRecommendedButtonHeight();
    screen.bandBottom = screen.height - screen.buttonHeight;
    messages->setScreen(screen);
    static int owner = 0;
    // A traffic warning as wide as the box grows, with hints below it.
    std::wstring text = L"TRAFFIC";
    for (int i = 0; i < 30; ++i) text += L" 2 o'clock";
    bool covers = false;
    for (int lines = 1; lines < 80 && !covers; ++lines) {
        text += L"\nHint " + std::to_wstring(lines);
        messages->setMessage(&owner, text, 3, -1);
        drawFrameWithMessages(scene);
        covers = messages->isMessageBoxShown() && messages->getMessageBoxRect().isPointInside(point);
    }
    return covers;
}

// The frame loop of the program, for the form's host: events reach it through the GUI.
void runFrame(DriverScene& scene) { driverRunFrame(scene); }

int timeFirstFrame(DriverScene& scene, int rows) {
    std::wstring descriptor;
    for (int i = 0; i < rows; ++i) descriptor += L"k" + std::to_wstring(i) + L",Row " + std::to_wstring(i) + L":,1,INT;";
    IniFile file;
    drawFrame(scene);
    const double start = getSecs();
    auto* host = new IniEditorGUIElement(new IniEditor(scene.context->panelEnvironment(), "Form", descriptor, nullptr), nullptr, true);
    host->edit(&file, [] {});
    drawFrame(scene);
    driverSay("first frame of %d rows: %.1f ms", rows, (getSecs() - start) * 1000.0);
    return 0;
}

}  // namespace

QUARVEN_DRIVER_SCENE(SettingsForm) {
    if (scene.args.size() == 2 && scene.args[0] == "--time")
        return timeFirstFrame(scene, std::atoi(scene.args[1].c_str()));
    if (scene.args.empty()) return 2;
    const std::string path = scene.args[0];
    const std::string messageMode = scene.args.size() == 3 && scene.args[1] == "--message" ? scene.args[2] : "";
    IniFile file(path);
    if (!messageMode.empty()) {
        // Where the number box will be: a form opened and closed again.
        IniFile probeFile(path);
        auto* probe = new IniEditor(scene.context->panelEnvironment(), "Form", kEveryKind, nullptr);
        (new IniEditorGUIElement(probe, nullptr, true))->edit(&probeFile, [] {});
        runFrame(scene);
        const core::position2d<s32> number = probe->getRowElement(0)->getAbsolutePosition().getCenter();
        probe->cancelEdit();
        for (int i = 0; i < 3 && scene.device->run(); ++i) runFrame(scene);
        if (!postMessageOver(scene, number)) return 3;
        driverSay("box covers number");
    }
    auto* form = new ShowingForm(scene.context->panelEnvironment(), "Form", kEveryKind, nullptr);
    auto* host = new IniEditorGUIElement(form, nullptr, true);
    bool done = false;
    host->edit(&file, [&] {
        driverSay(file.save(path) ? "form ok" : "form not saved");
        done = true;
    }, [&] {
        driverSay("form cancelled");
        done = true;
    });
    runFrame(scene);

    auto formFrame = [&] {
        if (messageMode != "drawn") {
            runFrame(scene);
            return;
        }
        EventReceiver* events = scene.context->getEventReceiver();
        while (events && events->isEventAvailable()) events->popEvent();
        scene.context->yieldAndUpdate();
        // The form takes the whole screen and holds the box back; a window
        // that leaves it shown is what this mode stands for.
        MessageOverlay* messages = scene.context->messageOverlay();
        messages->setSuppressed(false);
        drawFrameWithMessages(scene);
        std::vector<core::rect<s32>> controls;
        collectControls(scene.device->getGUIEnvironment()->getRootGUIElement(), controls);
        for (const core::rect<s32>& c : controls)
            if (messages->isDrawnInThisFrame() && messages->getMessageBoxRect().isRectCollided(c))
                driverSay("box over a control");
    };
    formFrame();

    const s32 bh = scene.context->getRecommendedButtonHeight();
    sayAt("number", form->getRowElement(0)->getAbsolutePosition().getCenter());
    const core::rect<s32> tick = form->getRowElement(1)->getAbsolutePosition();
    sayAt("check", core::position2d<s32>(tick.UpperLeftCorner.X + bh / 2, tick.getCenter().Y));
    const core::rect<s32> combo = form->getRowElement(2)->getAbsolutePosition();
    sayAt("combo", combo.getCenter());
    // On the choice row's label: a tap there takes the focus from a box, and the keypad goes.
    sayAt("away", core::position2d<s32>(combo.UpperLeftCorner.X - 50, combo.getCenter().Y));
    sayAt("second", core::position2d<s32>(combo.getCenter().X, combo.LowerRightCorner.Y + 1 + bh + bh / 2));
    sayAt("colour", form->getRowElement(3)->getAbsolutePosition().getCenter());
    // The green slider at its value (20, the default) and at 200, where the engine puts its thumb.
    ColorSelector& selector = form->getColorSelector();
    const core::rect<s32> bar = selector.getScrollBar(1)->getAbsolutePosition();
    const s32 h = bar.getHeight();
    auto thumbAt = [&](int value) {
        return core::position2d<s32>(bar.UpperLeftCorner.X + h * 3 / 2 + value * (bar.getWidth() - 3 * h) / 255,
                                     bar.getCenter().Y);
    };
    sayAt("green", thumbAt(20));
    sayAt("green200", thumbAt(200));
    sayAt("selectorOk", selector.getOkButton()->getAbsolutePosition().getCenter());
    sayAt("ok", form->getOkButton()->getAbsolutePosition().getCenter());
    sayAt("cancel", form->getCancelButton()->getAbsolutePosition().getCenter());

    // What the number box shows and whether it takes keys, said after each frame: a test types only into
    // a ready box and waits for its text, however slow the frames come.
    TextEntryReporter entries;
    auto report = [&] {
        if (done) return;
        entries.box(scene.device->getGUIEnvironment(), scene.context->inputSystem(), "number", form->getRowElement(0));
        entries.keyboard(scene.context->inputSystem());
    };
    report();
    while (!done && scene.device->run()) {
        formFrame();
        report();
    }
    // The host goes by itself in the frames after.
    for (int i = 0; i < 3 && scene.device->run(); ++i) runFrame(scene);
    return done ? 0 : 1;
}
