#include "panels/instruments/PanelSettingsDialog.h"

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

bool PanelSettingsDialog::run(PanelEnvironment& environment, IniEditor* editor, IniFile* config) const {
    IrrlichtDevice* device = environment.getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    editor->edit(config);
    while (editor->isVisible() && device->run()) {
        if (environment.sensorManager()) environment.sensorManager()->Update();
        EventReceiver* events = environment.eventReceiver();
        while (events && events->isEventAvailable()) editor->processEvent(events->popEvent());
        if (environment.yieldAndUpdate() != 0 && cancelOnScreenChange) editor->cancelEdit();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 128, 128, 128));
        device->getGUIEnvironment()->drawAll();
        if (drawEditorExtras) editor->render();
        environment.renderAfterGUI();
        if (environment.inputSystem()) environment.inputSystem()->render();
        driver->endScene();
    }
    return editor->lastSuccess();
}
