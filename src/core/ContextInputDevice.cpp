#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "core/SensorSettingsForm.h"
#include "sensors/devices/HWInputManager.h"

std::unique_ptr<HWInputManager> createInputDeviceManager(Context* context) {
    HWInputEnvironment environment;
    environment.configPath = context->getPath("data/builtInConfig.ini");
    environment.device = context->getIrrlichtDevice();
    environment.drawer = context->getDrawer();
    environment.editSettings = [context](IniFile* file, const std::wstring& descriptor) {
        return runSensorSettingsForm(context, file, "", descriptor);
    };
    return std::make_unique<HWInputManager>(std::move(environment));
}
