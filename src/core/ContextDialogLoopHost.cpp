#include "core/ContextDialogLoopHost.h"

#include "aircraft/IAircraftHost.h"

#include <irrlicht.h>

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/IProcedureManagerHost.h"
#include "panels/InstrumentOverlays.h"
#include "panels/ManualWindow.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "online/packages/IUpdateManagerHost.h"
#include "panels/menu/PreferenceDialogHost.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "weather/FISDataManager.h"

template <class Interface>
ICommonAppContext* ContextDialogLoopHost<Interface>::getAppContext() {
    return context;
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::runDevice() {
    return context && context->getIrrlichtDevice() && context->getIrrlichtDevice()->run();
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isWindowActive() {
    return context && context->getIrrlichtDevice() && context->getIrrlichtDevice()->isWindowActive();
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::takeEvent(irr::SEvent& event) {
    EventReceiver* events = context ? context->getEventReceiver() : nullptr;
    if (!events || !events->isEventAvailable()) return false;
    event = events->popEvent();
    if (context->panelManager()) context->panelManager()->processEvent(event);
    return true;
}

template <class Interface>
void ContextDialogLoopHost<Interface>::pollSensors() {
    if (context && context->sensorManager()) context->sensorManager()->Update();
}

template <class Interface>
int ContextDialogLoopHost<Interface>::yieldAndUpdate() {
    if (!context) return 0;
    const int result = context->yieldAndUpdate();
    // Weather replies keep arriving while a dialog has the screen.
    if (FISDataManager* weather = context->fisDataManager()) weather->update();
    return result;
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setBackButton(irr::gui::IGUIButton* button) {
    if (context && context->getEventReceiver()) context->getEventReceiver()->setBackButton(button);
}

template <class Interface>
void ContextDialogLoopHost<Interface>::drawDialogFrame(const std::function<void()>& overGUI) {
    if (!context || !context->getIrrlichtDevice()) return;
    irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 128, 128, 128));
    context->getIrrlichtDevice()->getGUIEnvironment()->drawAll();
    if (overGUI) overGUI();
    if (context->panelManager()) context->panelManager()->RenderAfterGUI();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setAttitudeOverlay(bool visible, const irr::core::rect<irr::s32>& rect) {
    if (!context || !context->panelManager()) return;
    irr::core::rect<irr::s32> place = rect;
    context->panelManager()->getInstrumentOverlays().setAttitudeIndicator(visible, visible ? &place : nullptr);
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setCompassOverlay(bool visible, const irr::core::rect<irr::s32>& rect) {
    if (!context || !context->panelManager()) return;
    irr::core::rect<irr::s32> place = rect;
    context->panelManager()->getInstrumentOverlays().setCompass(visible, visible ? &place : nullptr);
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setMessage(void* owner, const std::wstring& text, int colourClass,
                                                  int durationMs) {
    if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr)
        messages->setMessage(owner, text, colourClass, durationMs);
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isAcceptMessagesEnabled() {
    MessageOverlay* messages = context ? context->messageOverlay() : nullptr;
    return !messages || messages->isAcceptMessagesEnabled();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setAcceptMessagesEnabled(bool enabled) {
    if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr)
        messages->setAcceptMessagesEnabled(enabled);
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isModalDialog() {
    MessageOverlay* messages = context ? context->messageOverlay() : nullptr;
    return messages && messages->isSuppressed();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::setModalDialog(bool open) {
    if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr) messages->setSuppressed(open);
}

template <class Interface>
void ContextDialogLoopHost<Interface>::gotoURL(const std::string& address) {
    if (context) context->gotoURL(address);
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isPortrait() {
    return context && context->isPortrait();
}

template <class Interface>
int ContextDialogLoopHost<Interface>::getButtonStyle(const std::string& name) {
    return context && context->skin() ? context->skin()->getButtonStyle(name) : -1;
}

template <class Interface>
void ContextDialogLoopHost<Interface>::grabResizeLock() {
    if (context) context->grabResizeLock();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::dropResizeLock() {
    if (context) context->dropResizeLock();
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isResizeLocked() {
    return context && context->isResizeLocked();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::showHelpPage(const std::string& file) {
    PanelManager* panels = context ? context->panelManager() : nullptr;
    if (!panels) return;
    panels->getManual().showPage(file);
    panels->blockForManualExit();
}

template <class Interface>
bool ContextDialogLoopHost<Interface>::isManualVisible() {
    PanelManager* panels = context ? context->panelManager() : nullptr;
    return panels && panels->getManual().isVisible();
}

template <class Interface>
void ContextDialogLoopHost<Interface>::showMessageBox(const std::wstring& text, float width, float height) {
    if (!context || !context->getIrrlichtDevice()) return;
    new CMBox(context->getIrrlichtDevice(), text, width, height, L"OK", nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT,
              irr::gui::EGUIA_UPPERLEFT);
}

template class ContextDialogLoopHost<ISensorManagerHost>;
template class ContextDialogLoopHost<IProcedureManagerHost>;
template class ContextDialogLoopHost<IAircraftHost>;
template class ContextDialogLoopHost<IUpdateManagerHost>;
template class ContextDialogLoopHost<PreferenceDialogHost>;
