#include "core/VeltrinLink.h"

#include <cerrno>
#include <cstdlib>

#include "core/Context.h"
#include "core/Logger.h"
#include "fusion/RadioClient.h"
#include "fusion/SensorFusionClient.h"
#include "gui/draw/utilities.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"

#include <irrlicht.h>

namespace {

// The variable's port, or the fallback when it is unset or holds no port.
int portFromEnvironment(const char* name, int fallback, int highest) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > highest) {
        writeLog(std::string(name) + " = \"" + text + "\" is no port: " + std::to_string(fallback) + " is used.\n",
                 Logger::kToBoth, 0);
        return fallback;
    }
    return static_cast<int>(value);
}

}  // namespace

VeltrinLinkSettings veltrinLinkSettingsFromEnvironment() {
    VeltrinLinkSettings s;
    const char* address = std::getenv("QUARVEN_VELTRIN_ADDRESS");
    s.address = address && *address ? address : SensorFusionClient::DEFAULT_ADDRESS;
    s.commandPort = portFromEnvironment("QUARVEN_VELTRIN_COMMAND_PORT", SensorFusionClient::DEFAULT_COMMAND_PORT, 65535);
    s.dataPort = portFromEnvironment("QUARVEN_VELTRIN_DATA_PORT", SensorFusionClient::DEFAULT_DATA_PORT, 65535);
    s.discoveryPort =
        portFromEnvironment("QUARVEN_VELTRIN_DISCOVERY_PORT", SensorFusionClient::DEFAULT_DISCOVERY_PORT, 65536);
    s.discoverySeconds = SensorFusionClient::DEFAULT_DISCOVERY_SECONDS;
    s.radioCommandPort =
        portFromEnvironment("QUARVEN_VELTRIN_RADIO_COMMAND_PORT", RadioClient::DEFAULT_COMMAND_PORT, 65535);
    s.radioDataPort = portFromEnvironment("QUARVEN_VELTRIN_RADIO_DATA_PORT", RadioClient::DEFAULT_DATA_PORT, 65535);
    return s;
}

BoxLinkEnvironment boxLinkEnvironmentOf(Context* context) {
    BoxLinkEnvironment env = BoxLinkEnvironment::standalone();
    env.message = [context](void* owner, const std::string& text, int colour, int durationMs) {
        if (context && context->panelManager)
            context->panelManager->setMessage(owner, text, colour, durationMs);
    };
    env.log = [](const std::string& text) { writeLog(text, Logger::kToBoth, 0); };
    env.countdownFrame = [context](const std::wstring& text) { drawCalibrationCountdownFrame(context, text); };
    if (context && context->sensorManager) {
        SensorManager* sensors = context->sensorManager;
        env.createRecord = [sensors](ISensorData::Type type) { return sensors->createSensorData(type); };
    }
    if (const char* address = std::getenv("QUARVEN_LINK_BIND_ADDRESS")) env.bindAddress = address;
    return env;
}

void drawCalibrationCountdownFrame(Context* context, const std::wstring& text) {
    if (!context) return;
    context->yieldAndUpdate();
    if (context->device) showState(context->device, text.c_str());
}
