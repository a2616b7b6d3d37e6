// The sensor presets offered by the configuration chooser, registered by the
// context in their fixed groups (their order is the order on screen).
#pragma once

#include "sensors/manager/GDL90Presets.h"
#include "sensors/manager/InternalSensorPresets.h"
#include "sensors/manager/SimulationPresets.h"
