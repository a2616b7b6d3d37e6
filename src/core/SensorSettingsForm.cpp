#include "core/SensorSettingsForm.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "panels/menu/IniEditor.h"
#include "gui/widgets/InputSystem.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"

#include <irrlicht.h>

using namespace irr;

bool runSensorSettingsForm(Context* context, IniFile* file, const std::string& section,
                           const std::wstring& descriptor, const SettingsFormLoop& loop) {
    IrrlichtDevice* device = context->getIrrlichtDevice();
    video::IVideoDriver* driver = device->getVideoDriver();
    IniEditor editor(context->panelEnvironment(), "", descriptor, loop.helpPage.empty() ? nullptr : loop.helpPage.c_str());
    editor.setSection(section);
    editor.edit(file);
    while (editor.isVisible() && device->run()) {
        if (loop.pollSensors && context->sensorManager()) context->sensorManager()->Update();
        EventReceiver* events = context->getEventReceiver();
        while (events && events->isEventAvailable()) {
            const SEvent event = events->popEvent();
            if (context->panelManager()) context->panelManager()->processEvent(event);
            editor.processEvent(event);
        }
        if (context->yieldAndUpdate() != 0 && editor.isVisible()) editor.cancelEdit();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 127, 127, 127));
        device->getGUIEnvironment()->drawAll();
        if (loop.drawAfterGUI && context->panelManager()) context->panelManager()->RenderAfterGUI();
        if (context->inputSystem()) context->inputSystem()->render();
        driver->endScene();
    }
    return editor.lastSuccess();
}
