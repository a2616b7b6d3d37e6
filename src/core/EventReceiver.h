// The one receiver of the engine's input events. Sub-receivers see each event
// first and may consume it; every other event is queued (oldest first) for the
// frame loop and modal loops, which pop it on the main thread. Also keeps the
// key and joystick states, handles the screenshot and back keys, and keeps
// mouse events that fall on the message overlay away from the engine's GUI.
#pragma once

#include "core/IMultiEventReceiver.h"

#include <irrArray.h>
#include <rect.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace irr { class IrrlichtDevice; }
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIElement; }
namespace io { class IFileSystem; }
namespace video { class IVideoDriver; }
}

class EventReceiver : public IMultiEventReceiver {
public:
    // path: a path below the application home as it is now (screenshots go to "Screenshots/").
    EventReceiver(irr::IrrlichtDevice* device, std::function<std::string(const std::string&)> path,
                  irr::s32 queueLimit);

    void init();

    bool OnEvent(const irr::SEvent& event) override;
    void addSubEventReceiver(irr::IEventReceiver* receiver) override;
    void removeSubEventReceiver(irr::IEventReceiver* receiver) override;

    bool isEventAvailable() const { return !queue.empty(); }
    // The queue must not be empty.
    irr::SEvent getEvent() const { return queue.front(); }
    irr::SEvent popEvent();
    const std::list<irr::SEvent>& getEventQueue() const { return queue; }

    bool isKeyDown(irr::EKEY_CODE key) const;

    irr::u32 getJoystickCount() const { return joystickInfos.size(); }
    irr::SJoystickInfo getJoystickInfo(irr::u32 index) const { return joystickInfos[index]; }
    irr::SEvent::SJoystickEvent getJoystickStatus(irr::u32 index) const { return joystickStates[index]; }
    irr::u32 getLastJoystickUpdateTime(irr::u32 index) const { return joystickUpdateTimes[index]; }

    // The button clicked by the next release of the back key (cleared by every release).
    void setBackButton(irr::gui::IGUIButton* button) { backButton = button; }
    irr::gui::IGUIButton* getBackButton() const { return backButton; }

    // The message box as the current frame draws it; null: none. It holds until the next frame begins.
    void setMessageOverlayBox(const irr::core::rect<irr::s32>* box);
    void setMessageOverlayVisible(bool visible) { messageOverlayVisible = visible; }

private:
    friend struct EventReceiverTestPeer;

    void handleJoystick(const irr::SEvent::SJoystickEvent& joystick);
    // Browser-back released; true when consumed.
    bool handleBackKey();

    std::function<std::string(const std::string&)> path;
    irr::IrrlichtDevice* device;
    std::list<irr::SEvent> queue;
    irr::s32 queuedCount = 0;
    irr::s32 queueLimit;
    irr::core::array<irr::SJoystickInfo> joystickInfos;
    std::vector<irr::SEvent::SJoystickEvent> joystickStates;
    std::vector<irr::u32> joystickUpdateTimes;
    bool keyStates[256];
    bool messageOverlayVisible = true;
    bool messageOverlayBoxSet = false;
    irr::core::rect<irr::s32> messageOverlayBox;
    // The frame that drew the box: the box keeps taps off the GUI only until the next frame begins.
    unsigned long messageOverlayBoxFrame = 0;
    std::list<irr::IEventReceiver*> subReceivers;
    irr::gui::IGUIButton* backButton = nullptr;
};

// Writes a screenshot of the frame buffer as "<n>.png" into the folder (created
// when missing), n being the number of entries the engine lists for the folder
// (its parent entry included), raised past names already taken. True when written.
bool saveScreenshot(std::string folder, irr::io::IFileSystem* fileSystem, irr::video::IVideoDriver* driver);

// True when wanted is root or lies below it in the GUI tree.
bool findGUIElement(irr::gui::IGUIElement* root, irr::gui::IGUIElement* wanted);
