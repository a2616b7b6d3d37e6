#include "core/EventReceiver.h"

#include "core/AppHome.h"
#include "core/Logger.h"
#include "gui/draw/EngineCompat.h"
#include "util/timing.h"

#include <IFileList.h>
#include <IFileSystem.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IImage.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

using namespace irr;

namespace {

constexpr u32 kKeyStateCount = 256;

bool sameJoystickState(const SEvent::SJoystickEvent& a, const SEvent::SJoystickEvent& b) {
    if (a.ButtonStates != b.ButtonStates || a.POV != b.POV || a.Joystick != b.Joystick) return false;
    for (u32 i = 0; i < SEvent::SJoystickEvent::NUMBER_OF_AXES; ++i) {
        if (a.Axis[i] != b.Axis[i]) return false;
    }
    return true;
}

}  // namespace

EventReceiver::EventReceiver(irr::IrrlichtDevice* device, std::function<std::string(const std::string&)> path,
                             s32 queueLimit)
    : path(std::move(path)), device(device), queueLimit(queueLimit) {
    init();
}

void EventReceiver::init() {
    messageOverlayVisible = true;
    messageOverlayBoxSet = false;
    joystickStates.clear();
    joystickUpdateTimes.clear();
    if (!device->activateJoysticks(joystickInfos)) {
        joystickInfos.clear();
    } else {
        // One clock for all update times: the program clock that the event handler uses.
        const u32 now = static_cast<u32>(getMilliSecs());
        for (u32 i = 0; i < joystickInfos.size(); ++i) {
            SEvent::SJoystickEvent zero;
            std::memset(&zero, 0, sizeof(zero));
            joystickStates.push_back(zero);
            joystickUpdateTimes.push_back(now);
        }
    }
    std::fill(keyStates, keyStates + kKeyStateCount, false);
}

void EventReceiver::handleJoystick(const SEvent::SJoystickEvent& joystick) {
    for (u32 i = 0; i < joystickInfos.size() && i < joystickStates.size(); ++i) {
        if (joystickInfos[i].Joystick != joystick.Joystick) continue;
        if (!sameJoystickState(joystickStates[i], joystick)) joystickUpdateTimes[i] = static_cast<u32>(getMilliSecs());
        joystickStates[i] = joystick;
        return;
    }
}

bool EventReceiver::handleBackKey() {
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    gui::IGUIElement* focus = gui->getFocus();
    if (focus && focus->getType() == gui::EGUIET_EDIT_BOX) {
        gui->removeFocus(focus);
        return true;
    }
    // The registered button may have been destroyed since: it is used only when still in the tree.
    if (backButton && findGUIElement(gui->getRootGUIElement(), backButton) && isTrulyVisible(backButton)) {
        gui::IGUIButton* button = backButton;
        backButton = nullptr;
        SEvent click;
        std::memset(&click, 0, sizeof(click));
        click.EventType = EET_GUI_EVENT;
        click.GUIEvent.Caller = button;
        click.GUIEvent.Element = nullptr;
        click.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
        device->postEventFromUser(click);
        return true;
    }
    backButton = nullptr;
    if (focus) gui->removeFocus(focus);
    return false;
}

bool EventReceiver::OnEvent(const SEvent& event) {
    if (event.EventType == EET_JOYSTICK_INPUT_EVENT) {
        handleJoystick(event.JoystickEvent);
        return true;
    }
    // This engine has no application events, so the low-memory warning never arrives here.
    if (event.EventType == EET_KEY_INPUT_EVENT && static_cast<u32>(event.KeyInput.Key) < kKeyStateCount) {
        keyStates[event.KeyInput.Key] = event.KeyInput.PressedDown;
        if (event.KeyInput.Key == KEY_INSERT && !event.KeyInput.PressedDown) {
            saveScreenshot(path("Screenshots/"), device->getFileSystem(), device->getVideoDriver());
        } else if (event.KeyInput.Key == kKeyBrowserBack && !event.KeyInput.PressedDown) {
            if (handleBackKey()) return true;
        }
    }

    // A sub-receiver may remove others (or itself) while it runs: work on a copy
    // and ask only those still registered.
    const std::list<IEventReceiver*> receivers = subReceivers;
    for (IEventReceiver* receiver : receivers) {
        if (std::find(subReceivers.begin(), subReceivers.end(), receiver) == subReceivers.end()) continue;
        if (receiver->OnEvent(event)) return true;
    }

    if (queuedCount >= queueLimit) {
        queue.clear();
        queuedCount = 0;
    }
    queue.push_back(event);
    ++queuedCount;

    return messageOverlayVisible && messageOverlayBoxSet && messageOverlayBoxFrame == framesBegun() &&
           event.EventType == EET_MOUSE_INPUT_EVENT &&
           messageOverlayBox.isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
}

void EventReceiver::addSubEventReceiver(IEventReceiver* receiver) { subReceivers.push_back(receiver); }

void EventReceiver::removeSubEventReceiver(IEventReceiver* receiver) {
    auto it = std::find(subReceivers.begin(), subReceivers.end(), receiver);
    if (it != subReceivers.end()) subReceivers.erase(it);
}

SEvent EventReceiver::popEvent() {
    SEvent event = queue.front();
    queue.pop_front();
    --queuedCount;
    return event;
}

bool EventReceiver::isKeyDown(EKEY_CODE key) const {
    return static_cast<u32>(key) < kKeyStateCount && keyStates[key];
}

void EventReceiver::setMessageOverlayBox(const core::rect<s32>* box) {
    messageOverlayBoxSet = box != nullptr;
    if (box) messageOverlayBox = *box;
    messageOverlayBoxFrame = framesBegun();
}

bool findGUIElement(gui::IGUIElement* root, gui::IGUIElement* wanted) {
    if (!root) return false;
    if (root == wanted) return true;
    for (gui::IGUIElement* child : root->getChildren()) {
        if (findGUIElement(child, wanted)) return true;
    }
    return false;
}

bool saveScreenshot(std::string folder, io::IFileSystem* fileSystem, video::IVideoDriver* driver) {
    const io::path before = fileSystem->getWorkingDirectory();
    if (!fileSystem->changeWorkingDirectoryTo(folder.c_str())) {
        ::mkdir(folder.c_str(), 0770);
        if (!fileSystem->changeWorkingDirectoryTo(folder.c_str())) {
            writeLog("screenshot folder cannot be used: " + folder + "\n", Logger::kToBoth, 0);
            return false;
        }
    }
    bool written = false;
    video::IImage* image = driver->createScreenShot();
    if (!image) {
        writeLog(std::string("no screenshot image from the video driver\n"), Logger::kToBoth, 0);
    } else {
        io::IFileList* list = fileSystem->createFileList();
        u32 number = list ? list->getFileCount() : 0;
        if (list) list->drop();
        // Earlier screenshots are never overwritten, even after some were deleted.
        std::string name = std::to_string(number) + ".png";
        while (fileExist(name)) name = std::to_string(++number) + ".png";
        written = driver->writeImageToFile(image, name.c_str());
        image->drop();
    }
    fileSystem->changeWorkingDirectoryTo(before);
    return written;
}
