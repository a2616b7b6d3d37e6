// A model that Ransac fits by random sample consensus.
#pragma once

#include <vector>

#include <irrlicht/vector3d.h>

class IRansacModel {
public:
    virtual ~IRansacModel() = default;
    // How many samples define one model.
    virtual unsigned int getRequiredSamples() = 0;
    // Fits the model to exactly that many samples; false keeps the previous
    // parameters.
    virtual bool calculateParameters(std::vector<irr::core::vector3d<double>>* samples) = 0;
    // The sample lies within `threshold` of the model.
    virtual bool isInsideConsensusSet(const irr::core::vector3d<double>& sample, const double& threshold) = 0;
};
