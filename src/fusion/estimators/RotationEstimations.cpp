#include "fusion/estimators/RotationEstimations.h"

#include "fusion/estimators/Acc_And_Mag_At_0_Velocity_RotationEstimation.h"
#include "fusion/estimators/DeltaRotationEstimation.h"
#include "fusion/estimators/DeltaRotationParticleEstimation.h"
#include "fusion/estimators/FixedVelocityDeltaRotationEstimation.h"
#include "fusion/estimators/Gyro_acc_mag_at_Vno_RotationEstimation.h"
#include "fusion/estimators/NoDeltaRotationEstimation.h"
#include "fusion/estimators/UnitMatrix_RotationEstimation.h"

RotationEstimationFactories createRotationEstimationFactories() {
    RotationEstimationFactories factories;
    factories.push_back(std::make_unique<Acc_And_Mag_At_0_Velocity_RotationEstimationFactory>());
    factories.push_back(std::make_unique<Gyro_acc_mag_at_Vno_RotationEstimationFactory>());
    factories.push_back(std::make_unique<DeltaRotationEstimationFactory>());
    factories.push_back(std::make_unique<FixedVelocityDeltaRotationEstimationFactory>());
    factories.push_back(std::make_unique<DeltaRotationParticleEstimationFactory>());
    factories.push_back(std::make_unique<NoDeltaRotationEstimationFactory>());
    factories.push_back(std::make_unique<UnitMatrix_RotationEstimationFactory>());
    return factories;
}

RotationEstimations createRotationEstimations(const RotationEstimationFactories& factories) {
    RotationEstimations estimations;
    for (const auto& factory : factories) {
        const int type = factory->getType();
        if (type >= 0 && type < IRotationEstimationFactory::TYPE_COUNT)
            estimations[static_cast<size_t>(type)].reset(factory->create());
    }
    return estimations;
}
