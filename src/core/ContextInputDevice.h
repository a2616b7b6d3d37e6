// The external input device over the context: its settings file, the engine
// device whose GUI it works, the drawer of its focus frame and the settings
// form, run in the form's frame loop.
#pragma once

#include <memory>

class Context;
class HWInputManager;

std::unique_ptr<HWInputManager> createInputDeviceManager(Context* context);
