// Routes text input to the platform keyboard, the on-screen keyboards and the
// extra inputs; filled in with the text input routing.
#pragma once

#include "gui/widgets/IInput.h"
#include "gui/widgets/KeyboardDefinition.h"

#include <string>
#include <vector>

class ICommonAppContext;
class IniFile;

class InputSystem {
public:
    // Takes ownership of the extra inputs.
    InputSystem(ICommonAppContext* context, const std::vector<KeyboardDefinition>& keyboards,
                const std::string& changeButtonTexture, const std::vector<IInput*>& extraInputs,
                bool platformInputPreferred);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void render();
    void loadInputSettingsFromIni(IniFile* config);

private:
    std::vector<IInput*> inputs;
};
