// The on-device fusion service's environment as the running program fills it
// over the context: paths of the application's home, the main thread's
// handle, the screen orientation, the log, the message box, the full-screen
// messages of the calibrations and the GPS source dialog.
#pragma once

#include "fusion/InternalSensorFusion.h"

class Context;

InternalSensorFusion::Environment internalSensorFusionEnvironmentOf(Context* context);
