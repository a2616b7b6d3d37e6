#include "sensors/devices/WifiControl.h"

WifiControl::WifiControl(Context*) {}
