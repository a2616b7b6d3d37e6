#include "sensors/PlaceholderSensorFactory.h"
