#include "gui/widgets/InputSystem.h"

InputSystem::InputSystem(ICommonAppContext*, const std::vector<KeyboardDefinition>&, const std::string&,
                         const std::vector<IInput*>& extraInputs, bool)
    : inputs(extraInputs) {}

InputSystem::~InputSystem() {
    for (IInput* input : inputs) delete input;
}

void InputSystem::render() {}

void InputSystem::loadInputSettingsFromIni(IniFile*) {}
