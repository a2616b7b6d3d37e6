// The on-device fusion service's environment as the running program fills it
// over the context: paths of the application's home, the main thread's
// handle, the screen orientation, the log and the message box.
#pragma once

#include "fusion/InternalSensorFusion.h"

class Context;

InternalSensorFusion::Environment internalSensorFusionEnvironmentOf(Context* context);
