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

// The probe's client: the box's address and ports from the environment
// (veltrinLinkSettingsFromEnvironment), the context's link environment.
SensorFusionClient* makeVeltrinClient(Context* context);

// Tests hand in a client of their own; an empty function restores makeVeltrinClient.
void setVeltrinClientMakerForTesting(std::function<SensorFusionClient*()> maker);
