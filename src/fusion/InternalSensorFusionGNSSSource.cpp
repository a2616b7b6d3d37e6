// Step 1 of the start of a service made to ask: the pilot's choice of the GPS
// source. It takes effect at this start, since the thread makes the external
// source only when it is chosen.
#include "fusion/InternalSensorFusion.h"

bool InternalSensorFusion::runGNSSSourceDialog() {
    if (!mEnvironment.chooseGNSSSource) return true;
    GNSSSourceChoice choice;
    choice.external = mExternalGNSSSource;
    choice.device = mGNSSDevice;
    if (!mEnvironment.chooseGNSSSource(choice)) return false;
    mGNSSDevice = choice.device;
    if (choice.external) mExternalGNSS = true;
    mExternalGNSSSource = choice.external;
    if (!choice.savedFile.empty() && mConfigSaveCallback) mConfigSaveCallback->OnConfigSaved(choice.savedFile);
    return true;
}
