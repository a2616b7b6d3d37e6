// What the sensor presets ask of the application: textures, the
// choose-from-list dialog, message boxes, the waiting screen, the device's
// own sensors, the Veltrin probe and the Bluetooth device window.
#include "core/ContextSensorManagerHost.h"

#include "core/BluetoothDeviceWindow.h"
#include "core/Context.h"
#include "core/ContextFlightStateIMUServices.h"
#include "core/VeltrinProbe.h"
#include "fusion/SensorFusionClient.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ChooseFromListDialog.h"
#include "panels/MessageOverlay.h"
#include "panels/Skin.h"

#include <irrlicht.h>

irr::video::ITexture* ContextSensorManagerHost::getTexture(const std::string& relative) {
    if (!context || !context->getIrrlichtDevice()) return nullptr;
    return loadTextureFile(context->getIrrlichtDevice()->getVideoDriver(), context->getPath(relative).c_str());
}

int ContextSensorManagerHost::chooseFromList(const std::wstring& title, const std::vector<std::wstring>& items,
                                             const std::vector<std::string>& styles) {
    if (!context || !context->getIrrlichtDevice()) return -1;
    // A button's id is the number of its skin style; -1 is the default style.
    std::vector<int> ids;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string style = i < styles.size() ? styles[i] : "";
        ids.push_back(style.empty() || !context->skin() ? -1 : context->skin()->getButtonStyle(style));
    }
    const irr::video::SColor background =
        context->skin() ? context->skin()->getColor("bg") : irr::video::SColor(255, 128, 128, 128);
    return startChooseFromListDialog(context->getIrrlichtDevice(), ids, items, title, 5, 0, background, true);
}

void ContextSensorManagerHost::showState(const std::wstring& text) {
    if (context && context->getIrrlichtDevice()) ::showState(context->getIrrlichtDevice(), text.c_str());
}

void ContextSensorManagerHost::checkInternalSensorAvailability(ISensorFactory* fusionFactory, bool& gyro, bool& acc,
                                                               bool& mag, bool& gps) {
    // Without the application there is no device to ask: none of its sensors answers.
    std::unique_ptr<FlightStateIMUHost> host = flightStateIMUHostOf(context);
    if (!host) {
        gyro = acc = mag = gps = false;
        return;
    }
    ::checkInternalSensorAvailability(*host, dynamic_cast<FlightStateIMUFactory*>(fusionFactory), gyro, acc, mag, gps);
}

bool ContextSensorManagerHost::probeVeltrin(double fallbackSpeedKnots) {
    if (!context) return false;
    SensorFusionClient* client = tryConnectToVeltrin(context, fallbackSpeedKnots);
    if (!client) return false;
    // The probe's messages would outlive it on the overlay.
    if (MessageOverlay* messages = context->messageOverlay()) {
        messages->setMessage(client->messageKey(), L"", 0, 1);
        messages->setMessage(client->secondMessageKey(), L"", 0, 1);
    }
    delete client;
    return true;
}

bool ContextSensorManagerHost::chooseBluetoothDevice(IniFile* extConfig) {
    return context && context->getIrrlichtDevice() && runBluetoothDeviceWindow(context, extConfig);
}
