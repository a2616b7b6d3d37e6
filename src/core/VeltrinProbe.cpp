#include "core/VeltrinProbe.h"

#include "core/Context.h"
#include "core/VeltrinLink.h"
#include "fusion/SensorFusionClient.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "panels/MessageOverlay.h"
#include "util/timing.h"

#include <irrlicht.h>

namespace {

std::function<SensorFusionClient*()> clientMaker;

constexpr double kAnswerSeconds = 4.0;
constexpr unsigned kPollMillis = 10;

}  // namespace

void setVeltrinClientMakerForTesting(std::function<SensorFusionClient*()> maker) { clientMaker = std::move(maker); }

SensorFusionClient* makeVeltrinClient(Context* context) {
    const VeltrinLinkSettings link = veltrinLinkSettingsFromEnvironment();
    return new SensorFusionClient(boxLinkEnvironmentOf(context), link.address, link.commandPort, link.dataPort,
                                  link.discoveryPort, link.discoverySeconds);
}

SensorFusionClient* tryConnectToVeltrin(Context* context, double fallbackSpeed) {
    irr::IrrlichtDevice* device = context->getIrrlichtDevice();
    if (device) showState(device, L"Please wait...");
    SensorFusionClient* client = clientMaker ? clientMaker() : makeVeltrinClient(context);
    if (client) {
        // The box answers with a record.
        std::string message;
        int displayTime = 0;
        bool warning = false;
        bool answered = false;
        const double start = getSecs();
        // The window stays responsive while the box is awaited; an answer in
        // the call made just after the deadline still counts.
        for (;;) {
            const double now = getSecs();
            answered = client->Update(message, displayTime, warning);
            delay(kPollMillis);
            if (device) device->run();
            if (answered || now - start >= kAnswerSeconds) break;
        }
        if (answered) {
            client->setFallbackSpeed(fallbackSpeed);
            return client;
        }
        if (MessageOverlay* messages = context->messageOverlay()) messages->setMessage(client->messageKey(), L"", 0, 1);
        delete client;
    }
    if (device)
        new CMBox(device,
                  L"Error: Veltrin not connected.\nPlease check your wifi settings and\nmake sure the Veltrin is "
                  L"turned on.",
                  0.5f, 0.5f, L"OK", nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    return nullptr;
}
