// The sensor-data factory of every type number, in type order: entry i
// creates records of type i. Registration and readers of packed records
// share this one table.
#pragma once

#include <memory>
#include <vector>

#include "sensors/ISensorDataFactory.h"

std::vector<std::unique_ptr<ISensorDataFactory>> createSensorDataFactories();
