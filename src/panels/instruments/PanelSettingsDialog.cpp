#include "panels/instruments/PanelSettingsDialog.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "panels/menu/IniEditor.h"
#include "gui/widgets/InputSystem.h"
#include "panels/PanelEnvironment.h"
#include "sensors/manager/SensorManager.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

bool PanelSettingsDialog::run(Context* context, IniEditor* editor, IniFile* config) const {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    editor->edit(config);
    while (device->run() && editor->isVisible()) {
        if (context->sensorManager()) context->sensorManager()->Update();
        EventReceiver* events = context->getEventReceiver();
        while (events && events->isEventAvailable()) editor->processEvent(events->popEvent());
        if (context->yieldAndUpdate() != 0 && cancelOnScreenChange) editor->cancelEdit();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 128, 128, 128));
        device->getGUIEnvironment()->drawAll();
        if (drawEditorExtras) editor->render();
        context->panelEnvironment().renderAfterGUI();
        if (context->inputSystem()) context->inputSystem()->render();
        driver->endScene();
    }
    return editor->lastSuccess();
}
