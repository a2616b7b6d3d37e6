// The start-up registrations in their fixed order and the loading of the
// user's configuration. The positions in every registry are what stored
// layouts, sensor set-ups and presets refer to, so the order here is part of
// the file formats. Runs once, inside the context's constructor.
#pragma once

#include "core/ContextAssembly.h"

#include <vector>

class Context;
class IProgressCallback;
class IniFile;
class ProcedureManager;

// The element types (table indexes) in the order their factories, and their
// renderers, are created; all factories come before the first renderer.
const std::vector<int>& chartElementFactoryCreationOrder();
const std::vector<int>& chartElementRendererCreationOrder();

// Record factories, sensor factories, presets with their headings, forwarder factories.
void registerSensorKinds(Context* context);
void registerProcedureFactories(ProcedureManager* procedures);

// Whether the sensor set-up starts with the preset choice: always, unless
// the input device asks for the previous sensors; then only for exactly one
// configured sensor ("SensorCount" 1).
bool shouldOfferSensorPresets(bool autoSelectPreviousSensors, IniFile* config);

