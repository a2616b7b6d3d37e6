#include "sensors/manager/InternalSensorPresets.h"

#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "util/IniFile.h"

std::string MirdanZedozudiVeltrinConfig::productPageURL = "https://www.quarven.example.com/veltrin";

InternalSensorConfig::InternalSensorConfig(SensorManager* sensors)
    : AInternalSensorPreset(sensors, "media/tabletIcon.png") {}

std::wstring InternalSensorConfig::getName() { return L"Tablet/Phone Sensors\n(AHRS)"; }

std::wstring InternalSensorConfig::getDescription() {
    return L"Many modern tablets/smartphones are not only equipped with a GNSS/GPS receiver but also with a "
           L"gyroscope, accelerometer and magnetometer. If you have all these sensors our sensor fusion algorithms "
           L"can calculate the full pose (Attitude/Heading/Position) of your aircraft even without external "
           L"sensors.\nIf you use internal sensors it is very important not to move your device during flight and "
           L"to calibrate your sensors before takeoff.\nFor more information please read the manual section on "
           L"getting an accurate attitude.";
}

bool InternalSensorConfig::OnConfigChosen(IniFile* config) {
    if (!handleSensors(host, gyroAvail, accAvail, magAvail, gpsAvail)) return false;
    const int index = requireFactory(sensor_factory_names::kFusion);
    if (index < 0) return false;
    writeFusionSensor(config, index, "INTERNAL_AHRS");
    return true;
}

InternalGNSSConfig::InternalGNSSConfig(SensorManager* sensors) : ASensorPreset(sensors, "media/gnssIcon.png") {}

std::wstring InternalGNSSConfig::getName() { return L"Int. GPS/GNSS only\n(no AHRS)"; }

std::wstring InternalGNSSConfig::getDescription() {
    return L"If you choose to use GNSS/GPS only you can still use all visualizations of \"Quarven\" but the "
           L"attitude indication will always indicate straight and level. Nevertheless Quarven is still a very "
           L"useful EFIS application even without attitude indication. Here you can use the tablet's/phone's GNSS "
           L"receiver.";
}

bool InternalGNSSConfig::OnConfigChosen(IniFile* config) {
    const int index = requireFactory(sensor_factory_names::kFusion);
    if (index < 0) return false;
    writeFusionSensor(config, index, "INTERNAL_GNSS_ONLY");
    return true;
}

MirdanZedozudiVeltrinConfig::MirdanZedozudiVeltrinConfig(SensorManager* sensors)
    : ASensorPreset(sensors, "media/veltrinIcon.png") {}

std::wstring MirdanZedozudiVeltrinConfig::getName() { return L"Mirdan Zedozudi Veltrin"; }

std::wstring MirdanZedozudiVeltrinConfig::getDescription() {
    return L"The Mirdan Zedozudi Veltrin has the following features:\n\n- GNSS (GPS,Galileo,GLONASS,BeiDou,QZSS) "
           L"receiver with WAAS/EGNOS/MSAS/GAGAN\n- AHRS (Attitude and Heading Reference System)\n- ADS-B reception "
           L"(traffic and weather)\n- ILS reception (Localizer and Glideslope)\n\nIt can be used fully independent "
           L"of built in zedozudi and is specifically made for this application \"Quarven\",\n";
}

bool MirdanZedozudiVeltrinConfig::OnConfigChosen(IniFile* config) {
    const int index = requireFactory(sensor_factory_names::kFusion);
    if (index < 0) return false;
    // The sensor would wait for the box forever; only a box that answers now is set up.
    if (!host->probeVeltrin(120.0)) return false;
    writeFusionSensor(config, index, "VELTRIN");
    return true;
}

ExtGPSConfig::ExtGPSConfig(SensorManager* sensors) : AInternalSensorPreset(sensors, "media/extIcon.png") {}

std::wstring ExtGPSConfig::getName() { return L"Ext. GPS/GNSS\n(using Bluetooth\u00AE)"; }

std::wstring ExtGPSConfig::getDescription() {
    return L"You can use an external Bluetooth\u00AE GPS/GNSS receiver, provided your tablet/smartphone does "
           L"support Bluetooth\u00AE.\nYou can also choose to use the internal sensors (gyroscope, accelerometer, "
           L"magnetometer) (if available) in combination with the external receiver to get an attitude "
           L"indication.";
}

bool ExtGPSConfig::OnConfigChosen(IniFile* config) {
    const int answer = askTwoWays(L"Please select your combination:", L"AHRS via tablet/phone gyroscope etc..",
                                  L"Ext. GPS/GNNS only");
    if (answer < 0) return false;
    // The external receiver supplies the position; attitude needs the device's motion sensors.
    if (answer == 0 && !handleSensors(host, gyroAvail, accAvail, magAvail, true)) return false;

    const std::string extPath = host->getPath("data/extSensorConfig.ini");
    IniFile extConfig(extPath);
    const bool connected = host->chooseBluetoothDevice(&extConfig);
    host->showState(L"Please wait...");
    const int index = factoryNumber(sensor_factory_names::kFusion);
    if (!connected || index < 0) return false;
    // A device that cannot be kept would be asked for again at the next start:
    // the set-up is only written once the choice is stored.
    if (!extConfig.save(extPath)) {
        host->log("Could not save " + extPath + ".");
        return false;
    }
    writeFusionSensor(config, index, answer == 0 ? "EXT_GNSS_AND_AHRS" : "EXT_GNSS_ONLY");
    return true;
}
