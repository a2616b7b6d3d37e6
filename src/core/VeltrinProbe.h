// The probe of the Veltrin sensor box that its preset runs before setting
// the box up: "Please wait...", then up to 4 seconds for data from the box.
#pragma once

#include <functional>

class Context;
class SensorFusionClient;

// A client of the box that answered, owned by the caller, with the fallback
// speed (knots) set; null when the box does not answer, after the pilot has
// been told in a message box.
SensorFusionClient* tryConnectToVeltrin(Context* context, double fallbackSpeed);

// Makes the client of a probe; the box link is not built yet, so by default
// there is none and the probe fails at once. Tests hand in a box that answers;
// an empty function restores the default.
void setVeltrinClientMakerForTesting(std::function<SensorFusionClient*()> maker);
