// The estimator kinds this system builds, and the fusion's array of one
// estimator per kind, indexed by IRotationEstimationFactory::Type. A kind
// without a factory leaves its entry null; nothing may call a null entry.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "fusion/estimators/IRotationEstimationFactory.h"

using RotationEstimationFactories = std::vector<std::unique_ptr<IRotationEstimationFactory>>;
using RotationEstimations = std::array<std::unique_ptr<IRotationEstimation>, IRotationEstimationFactory::TYPE_COUNT>;

// One factory per kind built so far, in the order of their types.
RotationEstimationFactories createRotationEstimationFactories();
// One new estimator from each factory, filed under its type.
RotationEstimations createRotationEstimations(const RotationEstimationFactories& factories);
