// The internal-sensors sensor's services as the running program makes them.
#include "core/ContextFlightStateIMUServices.h"

#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "core/InternalSensorFusionEnvironment.h"
#include "core/Logger.h"
#include "core/VeltrinLink.h"
#include "core/VeltrinProbe.h"
#include "fusion/InternalSensorFusion.h"
#include "fusion/RadioClient.h"
#include "fusion/SensorFusionClient.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "panels/MessageOverlay.h"
#include "sensors/devices/WifiControl.h"

FlightStateIMUServices flightStateIMUServicesOf(Context* context) {
    FlightStateIMUServices services;
    const VeltrinLinkSettings link = veltrinLinkSettingsFromEnvironment();
    services.boxAddress = link.address;
    services.connectVeltrin = [context](double fallbackSpeed, std::string& boxAddress) -> ISensorFusion* {
        SensorFusionClient* client = context ? tryConnectToVeltrin(context, fallbackSpeed) : nullptr;
        if (client) boxAddress = client->getIPAddress();
        return client;
    };
    services.makeInternalFusion = [context](InternalFusionArguments& a) -> ISensorFusion* {
        InternalSensorFusion::Environment env = internalSensorFusionEnvironmentOf(context);
        ThreadInfo* mainThread = env.mainThread;
        return new InternalSensorFusion(std::move(env), mainThread, a.estimators.data(), a.calibrationFile, a.timeout,
                                        a.externalBufferSize, a.slerpPerSecond, a.rollContribution, a.fallbackSpeed,
                                        a.accSigma, a.magSigma, a.angularSigma, a.useGPSFilter, a.maxAcc, a.gpsK,
                                        a.fusionModeClass, a.estimatorType, a.autoCalibFactor, a.restAccThreshhold,
                                        a.restGyrThreshhold, a.autoCalibRecoveryTime, a.attitudeEnabled,
                                        a.askGNSSSource, a.externalGNSS, nullptr);
    };
    services.makeRadioClient = [context, link](const std::string& address) {
        return new RadioClient(boxLinkEnvironmentOf(context), address, link.radioCommandPort, link.radioDataPort);
    };
    services.message = [context](void* owner, const std::string& text, int colour, int durationMs) {
        if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr)
            messages->setMessage(owner, text, colour, durationMs);
    };
    services.log = [](const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); };
    // No sentence log: the sentences leave only for the box, when this display is in command.
    services.autopilot.sources = autopilotSourcesOf(context);
    // The sample sources of this platform hand over the rates as measured.
    services.isRawGyro = [] { return true; };
    services.openWifiSettings = [context] {
        if (WifiControl* wifi = context ? context->wifiControl() : nullptr) wifi->gotoWifiSettings();
    };
    services.openURL = [context](const std::string& url) {
        if (context) context->gotoURL(url);
    };
    return services;
}
