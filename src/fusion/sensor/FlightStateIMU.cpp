#include "fusion/sensor/FlightStateIMU.h"

#include <IAnimatedMeshSceneNode.h>
#include <IGUIElement.h>
#include <ICameraSceneNode.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "gui/draw/LoadTextureFile.h"
#include "panels/PanelEnvironment.h"
#include "fusion/RadioClient.h"
#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/FlightStateIMUHost.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "fusion/sensor/SensorSourceChooser.h"
#include "gui/widgets/GUI.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Compass.h"
#include "sensors/manager/InternalSensorPresets.h"
#include "sensors/manager/SensorManager.h"

namespace {

// The warning levels of the radio's records (localizer, glide slope, uplink),
// which carry no fusion quality.
bool isRadioType(int type) {
    return type == ISensorData::LOCALIZER || type == ISensorData::GLIDESLOPE ||
           type == ISensorData::UAT_UPLINK;
}

}  // namespace

FlightStateIMU::FlightStateIMU(ConfigMode configMode, FlightStateIMUHost* host, FlightStateIMUFactory* factory, int timeout,
                               int externalBufferSize, double slerpPerSecond, double rollContribution,
                               double fallbackSpeed, double accSigma, double magSigma, double angularSigma,
                               bool useGPSFilter, double maxAcc, double gpsK, int fusionModeClass,
                               IRotationEstimationFactory::Type estimatorType, double autoCalibFactor,
                               double restAccThreshhold, double restGyrThreshhold, double autoCalibRecoveryTime)
    : ASensorWithAutopilot(factory, "\r\n", -1.0, factory ? factory->getServices().autopilot : AutopilotEnvironment()),
      services(factory ? factory->getServices() : FlightStateIMUServices()),
      factory(factory),
      timeout(timeout),
      externalBufferSize(externalBufferSize),
      slerpPerSecond(slerpPerSecond),
      rollContribution(rollContribution),
      fallbackSpeed(fallbackSpeed),
      accSigma(accSigma),
      magSigma(magSigma),
      angularSigma(angularSigma),
      useGPSFilter(useGPSFilter),
      maxAcc(maxAcc),
      gpsK(gpsK),
      fusionModeClass(fusionModeClass),
      estimatorType(estimatorType),
      autoCalibFactor(autoCalibFactor),
      restAccThreshhold(restAccThreshhold),
      restGyrThreshhold(restGyrThreshhold),
      autoCalibRecoveryTime(autoCalibRecoveryTime),
      host(host),
      app(host ? &host->panelEnvironment() : nullptr),
      configMode(configMode) {
    // The chosen aircraft's cruising speed is what a service made later
    // assumes; the one made now gets the setting.
    if (AircraftManager* aircraft = app ? app->aircraftManager() : nullptr)
        if (Aircraft* current = aircraft->getAircraft(aircraft->getCurrentAircraftIndex()))
            this->fallbackSpeed = static_cast<double>(current->Vno);

    device = app ? app->getIrrlichtDevice() : nullptr;
    if (device) {
        guiEnvironment = device->getGUIEnvironment();
        videoDriver = device->getVideoDriver();
        sceneManager = device->getSceneManager();
    }
    initScreenRelated();
    loadCalibrationView();

    // Only the box has radios: no other mode opens a socket for them.
    if (configMode == VELTRIN && services.makeRadioClient) {
        radioClient = services.makeRadioClient(services.boxAddress);
        if (radioClient && app && app->sensorManager())
            app->sensorManager()->setActiveRadioManager(radioClient);
    }
    log("configMode: " + std::to_string(static_cast<int>(configMode)));

    switch (configMode) {
    case VELTRIN: {
        std::string address;
        ISensorFusion* client = services.connectVeltrin ? services.connectVeltrin(fallbackSpeed, address) : nullptr;
        log(std::string("sensorFusion: ") + (client ? "1" : "0"));
        if (client) useVeltrinClient(client, address);
        break;
    }
    case INTERNAL_AHRS:
    case INTERNAL_GNSS_ONLY:
    case EXT_GNSS_AND_AHRS:
    case EXT_GNSS_ONLY: {
        const bool attitude = configMode == INTERNAL_AHRS || configMode == EXT_GNSS_AND_AHRS;
        const bool external = configMode == EXT_GNSS_AND_AHRS || configMode == EXT_GNSS_ONLY;
        // The setting as passed in, not the aircraft's speed.
        InternalFusionArguments a = internalFusionArguments(fallbackSpeed, attitude, false, external);
        sensorFusion = makeInternalFusion(a);
        ahrsEnabled = attitude;
        break;
    }
    default:
        // The source chooser opens at the first Update.
        break;
    }
}

FlightStateIMU::~FlightStateIMU() {
    delete sensorFusion;
    sensorFusion = nullptr;
    delete attitudeIndicator;
    delete compass;
    if (tabletNode) tabletNode->remove();
    if (camera) {
        if (sceneManager && sceneManager->getActiveCamera() == camera) sceneManager->setActiveCamera(nullptr);
        camera->remove();
    }
    if (radioClient) {
        SensorManager* sensors = app ? app->sensorManager() : nullptr;
        if (sensors && sensors->getActiveRadioManager() == radioClient) sensors->setActiveRadioManager(nullptr);
        delete radioClient;
    }
    delete calibGUI;
    if (calibWindow) calibWindow->remove();
}

InternalFusionArguments FlightStateIMU::internalFusionArguments(double fallback, bool attitude, bool askGNSSSource,
                                                                 bool externalGNSS) const {
    InternalFusionArguments a;
    if (factory) a.estimators = factory->createEstimators();
    a.calibrationFile = app ? app->getPath("data/calibration.ini") : "data/calibration.ini";
    a.timeout = timeout;
    a.externalBufferSize = externalBufferSize;
    a.slerpPerSecond = slerpPerSecond;
    a.rollContribution = rollContribution;
    a.fallbackSpeed = fallback;
    a.accSigma = accSigma;
    a.magSigma = magSigma;
    a.angularSigma = angularSigma;
    a.useGPSFilter = useGPSFilter;
    a.maxAcc = maxAcc;
    a.gpsK = gpsK;
    a.fusionModeClass = fusionModeClass;
    a.estimatorType = estimatorType;
    a.autoCalibFactor = autoCalibFactor;
    a.restAccThreshhold = restAccThreshhold;
    a.restGyrThreshhold = restGyrThreshhold;
    a.autoCalibRecoveryTime = autoCalibRecoveryTime;
    a.attitudeEnabled = attitude;
    a.askGNSSSource = askGNSSSource;
    a.externalGNSS = externalGNSS;
    return a;
}

void FlightStateIMU::log(const std::string& line) const {
    if (services.log) services.log(line);
}

void FlightStateIMU::loadCalibrationView() {
    irr::io::IFileSystem* files = device ? device->getFileSystem() : nullptr;
    if (videoDriver && files) {
        const std::string texture = app->getPath("media/cockpit.png");
        if (files->existFile(texture.c_str())) cockpitTexture = loadTextureFile(videoDriver, texture.c_str());
        if (!cockpitTexture) log("The calibration view's picture " + texture + " is missing: none is shown.");
    }
    if (app) {
        attitudeIndicator = new AttitudeIndicator(*app);
        compass = new Compass(*app);
    }
    if (sceneManager && files) {
        const std::string mesh = app->getPath("media/tablet.b3d");
        irr::scene::IAnimatedMesh* model = files->existFile(mesh.c_str()) ? sceneManager->getMesh(mesh.c_str()) : nullptr;
        if (model) {
            tabletNode = sceneManager->addAnimatedMeshSceneNode(model, nullptr, -1);
            tabletNode->setPosition(irr::core::vector3df(0, 0, 0));
            tabletNode->setScale(irr::core::vector3df(6, 6, 6));
            tabletNode->setVisible(false);
            // The model shows its own colours, whatever lights the scene has.
            tabletNode->setMaterialFlag(irr::video::EMF_LIGHTING, false);
        } else {
            log("The calibration view's tablet model " + mesh + " is missing: none is shown.");
        }
    }
    if (sceneManager) {
        camera = sceneManager->addCameraSceneNode(nullptr, irr::core::vector3df(0, 0, 0),
                                                  irr::core::vector3df(0, 0, 100), -1, true);
        camera->setPosition(irr::core::vector3df(0, 0, -30));
        camera->setTarget(irr::core::vector3df(0, 0, 0));
    }
}

ISensorFusion* FlightStateIMU::makeInternalFusion(InternalFusionArguments& arguments) {
    if (services.makeInternalFusion) return services.makeInternalFusion(arguments);
    for (IRotationEstimation* estimator : arguments.estimators) delete estimator;
    return nullptr;
}

bool FlightStateIMU::runSourceChooser() {
    if (!host || !device) return false;
    InternalSensorSet found;
    checkInternalSensorAvailability(*host, factory, found.gyro, found.acc, found.mag, found.gps);
    const bool rawGyro = !services.isRawGyro || services.isRawGyro();
    SensorSourceChooser::Actions actions;
    actions.connectVeltrin = [this] {
        std::string address;
        ISensorFusion* client = services.connectVeltrin ? services.connectVeltrin(fallbackSpeed, address) : nullptr;
        if (!client) return false;
        // Only the box has radios: their client is made once the box is chosen.
        if (!radioClient && services.makeRadioClient) {
            radioClient = services.makeRadioClient(address.empty() ? services.boxAddress : address);
            if (radioClient && app->sensorManager()) app->sensorManager()->setActiveRadioManager(radioClient);
        }
        useVeltrinClient(client, address);
        return true;
    };
    actions.openWifiSettings = [this] {
        if (services.openWifiSettings) services.openWifiSettings();
    };
    actions.log = [this](const std::string& line) { log(line); };
    actions.openShopPage = [this] {
        if (services.openURL) services.openURL(MirdanZedozudiVeltrinConfig::productPageURL);
    };

    const SensorSourceChooser::Choice choice = SensorSourceChooser::run(app, found, rawGyro, actions);
    if (choice == SensorSourceChooser::VELTRIN) {
        if (builtinButton) builtinButton->setVisible(true);
    } else if (choice == SensorSourceChooser::INTERNAL_AHRS || choice == SensorSourceChooser::GPS_ONLY) {
        const bool attitude = choice == SensorSourceChooser::INTERNAL_AHRS;
        // The field: the chosen aircraft's cruising speed where there is one.
        // A service made here first asks the pilot where its GPS comes from.
        InternalFusionArguments a = internalFusionArguments(fallbackSpeed, attitude, true, false);
        sensorFusion = makeInternalFusion(a);
        configMode = INTERNAL_AHRS;
        if (builtinButton) builtinButton->setVisible(false);
        ahrsEnabled = attitude;
    }
    return false;
}

void FlightStateIMU::useVeltrinClient(ISensorFusion* client, const std::string& address) {
    sensorFusion = client;
    configMode = VELTRIN;
    if (radioClient && !address.empty()) radioClient->setIPAddress(address);
    readAutopilotConfig();
}

std::string FlightStateIMU::getName() { return FlightStateIMUFactory::name; }

bool FlightStateIMU::lastTimeUpdated(ISensorData::Type) { return true; }

ISensorData* FlightStateIMU::getData(ISensorData::Type type) {
    if (sensorFusion)
        if (ISensorData* data = sensorFusion->getData(type)) return data;
    const int t = static_cast<int>(type);
    return t >= 0 && t < ISensorData::TYPE_COUNT ? radioData[static_cast<size_t>(t)] : nullptr;
}

bool FlightStateIMU::isDataTypeSupported(ISensorData::Type type) {
    return sensorFusion && sensorFusion->isDataTypeSupported(type);
}

std::vector<ISensorData::Type> FlightStateIMU::getSupportedDataTypes() {
    return sensorFusion ? sensorFusion->getSupportedDataTypes() : std::vector<ISensorData::Type>();
}

ISensor::WarningLevel FlightStateIMU::getWarning(ISensorData::Type type) {
    if (isRadioType(static_cast<int>(type))) return GOOD;
    return sensorFusion ? sensorFusion->getWarning(type) : WRONG;
}

void FlightStateIMU::OnSetup() { inSetup = true; }

void FlightStateIMU::OnSetupExit() { inSetup = false; }

std::string FlightStateIMU::getSensorDetails() { return sensorFusion ? sensorFusion->getSensorDetails() : "n/A"; }

bool FlightStateIMU::isUsableForAutomaticLogging() const { return true; }

void FlightStateIMU::OnShutdown() {
    if (configMode == VELTRIN && sensorFusion) sensorFusion->doGenericOp(2, GenericOpArgument());
}

bool FlightStateIMU::Update() {
    radioData.fill(nullptr);
    if (radioClient) {
        radioClient->Update();
        for (unsigned int i = 0; i < radioClient->getRadioCount(); ++i) {
            ISensorData* record = radioClient->getReceiverData(i, 0);
            const int type = record ? record->getType() : -1;
            if (type >= 0 && type < ISensorData::TYPE_COUNT) radioData[static_cast<size_t>(type)] = record;
        }
    }
    if (!sensorFusion) {
        runSourceChooser();
        return false;
    }

    std::string message;
    int displayTimeMs = 0;
    bool warning = false;
    const bool running = sensorFusion->Update(message, displayTimeMs, warning);
    // Messages during the sensor set-up are dropped, not kept for later.
    if (!inSetup && !message.empty() && services.message)
        services.message(this, message, warning ? 3 : 0, displayTimeMs);

    updateAutopilotPackages();

    if (running && ahrsEnabled && !sensorFusion->manualGyroCalibrationDone() && !calibrationPromptShown)
        runCalibrationPrompt();
    return running;
}
