#include "sensors/manager/PlaceholderSensorFactory.h"
