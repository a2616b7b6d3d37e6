// The internal-sensors sensor: attitude, heading, acceleration, position,
// altitude, speeds and turn rate from the sensor fusion service it owns (the
// on-device fusion, or the client of the Veltrin box), and the box's radio
// records from the radio client it owns while the box is its source. When the
// box is the source and this display is in command, it also sends the
// autopilot sentences and the autopilot line's settings to the box.
//
// Main thread only: the sensor manager polls it once per frame through Update.
// Where the services come from is injected (FlightStateIMUServices), so that
// tests run it over a fake service and a radio client without sockets.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rect.h>

#include "fusion/ISensorFusion.h"
#include "fusion/estimators/IRotationEstimationFactory.h"
#include "sensors/links/ASensorWithAutopilot.h"

class AttitudeIndicator;
class CMBox;
class Compass;
class FlightStateIMUHost;
class PanelEnvironment;
class FlightStateIMUFactory;
class GUI;
class RadioClient;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIEnvironment; class IGUIElement; }
namespace video { class IVideoDriver; class ITexture; }
namespace scene { class ISceneManager; class IAnimatedMeshSceneNode; class ICameraSceneNode; }
}  // namespace irr

// Everything the on-device fusion service is built from, in the order of its
// constructor. The estimators are one per kind (null where a kind has none);
// whoever takes the arguments owns them.
struct InternalFusionArguments {
    std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> estimators{};
    std::string calibrationFile;
    int timeout = 0;
    int externalBufferSize = 0;
    double slerpPerSecond = 0.0;
    double rollContribution = 0.0;
    double fallbackSpeed = 0.0;
    double accSigma = 0.0;
    double magSigma = 0.0;
    double angularSigma = 0.0;
    bool useGPSFilter = false;
    double maxAcc = 0.0;
    double gpsK = 0.0;
    int fusionModeClass = 0;
    IRotationEstimationFactory::Type estimatorType = IRotationEstimationFactory::ACC_AND_MAG_AT_0_VELOCITY;
    double autoCalibFactor = 0.0;
    double restAccThreshhold = 0.0;
    double restGyrThreshhold = 0.0;
    double autoCalibRecoveryTime = 0.0;
    bool attitudeEnabled = false;
    bool askGNSSSource = false;
    bool externalGNSS = false;
};

// Where the sensor's services come from. The program fills it over the
// context (flightStateIMUServicesOf); tests put fakes in.
struct FlightStateIMUServices {
    // The box client once the box answered (its address in boxAddress), with
    // the fallback speed (knots) set; null after the pilot was told that the
    // box does not answer. The caller owns the client.
    std::function<ISensorFusion*(double fallbackSpeed, std::string& boxAddress)> connectVeltrin;
    // The on-device fusion service; it owns the estimators from here on, also
    // when it returns null.
    std::function<ISensorFusion*(InternalFusionArguments&)> makeInternalFusion;
    // The radio client of the box at that address, owned by the caller.
    std::function<RadioClient*(const std::string& address)> makeRadioClient;
    // The configured box, which the radio client talks to until a box answers.
    std::string boxAddress;
    // Diagnostics for the console, one line each without its line end.
    std::function<void(const std::string&)> log;
    // Overlay message: owner key, UTF-8 text, colour class (3 red), display time in ms.
    std::function<void(void*, const std::string&, int, int)> message;
    // What the autopilot sentences are built from, the clock and the log of the sentences built.
    AutopilotEnvironment autopilot;
    // The source chooser's outside world: whether the platform gives the
    // gyroscope's rates as measured (empty: yes), the system's Wi-Fi
    // settings, and a page opened in the desktop's browser.
    std::function<bool()> isRawGyro;
    std::function<void()> openWifiSettings;
    std::function<void(const std::string& url)> openURL;
};

class FlightStateIMU : public ASensorWithAutopilot {
public:
    // Where the data comes from, stored by name under "configMode".
    enum ConfigMode {
        ASK_USER = 0,
        VELTRIN = 1,
        INTERNAL_AHRS = 2,
        INTERNAL_GNSS_ONLY = 3,
        EXT_GNSS_AND_AHRS = 4,
        EXT_GNSS_ONLY = 5,
    };

    // The autopilot settings this sensor adds before the base's.
    static const wchar_t* const guiCode;
    // The text of the gyro-calibration prompt.
    static const wchar_t* const calibrationPromptText;

    FlightStateIMU(ConfigMode configMode, FlightStateIMUHost* host, FlightStateIMUFactory* factory, int timeout,
                   int externalBufferSize, double slerpPerSecond, double rollContribution, double fallbackSpeed,
                   double accSigma, double magSigma, double angularSigma, bool useGPSFilter, double maxAcc,
                   double gpsK, int fusionModeClass, IRotationEstimationFactory::Type estimatorType,
                   double autoCalibFactor, double restAccThreshhold, double restGyrThreshhold,
                   double autoCalibRecoveryTime);
    ~FlightStateIMU() override;
    FlightStateIMU(const FlightStateIMU&) = delete;
    FlightStateIMU& operator=(const FlightStateIMU&) = delete;

    std::string getName() override;
    bool Update() override;
    bool lastTimeUpdated(ISensorData::Type type) override;
    ISensorData* getData(ISensorData::Type type) override;
    bool isDataTypeSupported(ISensorData::Type type) override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    WarningLevel getWarning(ISensorData::Type type) override;
    void OnSetup() override;
    void OnSetupExit() override;
    // The installation calibration screen, a modal loop of its own until the
    // pilot leaves it; false at once without a fusion service.
    bool OnCalibrate() override;
    std::string getSensorDetails() override;
    void OnScreenChanged() override;
    bool isUsableForAutomaticLogging() const override;
    // With the box as the source: the box is told that this device shuts down.
    void OnShutdown() override;

    void handleAutopilotPackages() override;
    void readAutopilotConfig() override;
    std::wstring getSettingsGUICode() override;

    ConfigMode getConfigMode() const { return configMode; }
    ISensorFusion* getSensorFusion() const { return sensorFusion; }
    RadioClient* getRadioClient() const { return radioClient; }
    bool isAhrsEnabled() const { return ahrsEnabled; }
    bool isPrimary() const { return primary; }
    double getFallbackSpeed() const { return fallbackSpeed; }
    bool wasCalibrationPromptShown() const { return calibrationPromptShown; }

    // The texts of the installation calibration screen.
    static const wchar_t* const calibrationExplanationText;
    static const wchar_t* const gyroRateQuestionText;
    // The calibration screen's window and its element of the layout id (null when absent).
    irr::gui::IGUIElement* getCalibrationWindow() const { return calibWindow; }
    irr::gui::IGUIElement* getCalibrationElement(const std::string& id) const;
    const irr::core::rect<int>& getTabletViewRect() const { return tabletViewRect; }
    const irr::core::rect<int>& getAttitudePortRect() const { return attitudePortRect; }
    const irr::core::rect<int>& getCompassPortRect() const { return compassPortRect; }
    irr::scene::IAnimatedMeshSceneNode* getTabletNode() const { return tabletNode; }
    AttitudeIndicator* getCalibrationAttitudeIndicator() const { return attitudeIndicator; }
    Compass* getCalibrationCompass() const { return compass; }
    // One frame's drawing of the calibration screen over its GUI: the tablet
    // model turned by the angles in the edit boxes in front of the cockpit,
    // and the instruments.
    void drawCalibrationView();
    // The owner key of the calibration screen's overlay messages.
    const void* getCalibrationMessageOwner() const { return &calibrationMessageOwner; }

private:
    // Builds the calibration screen (hidden) from the layout of the screen's orientation.
    void initScreenRelated();
    // The angles the edit boxes hold (x pitch, y yaw, z roll); a text that is no number counts as 0.
    irr::core::vector3d<double> editedAngles() const;
    void showGyroRateQuestion();
    // The source chooser (SensorSourceChooser) and what its choice makes. False: no choice made.
    bool runSourceChooser();
    // The on-device service of those arguments (null without a maker, the estimators then deleted).
    ISensorFusion* makeInternalFusion(InternalFusionArguments& arguments);
    // The gyro-calibration prompt, run once: "Calibrate now" starts the gyro rate calibration.
    void runCalibrationPrompt();
    // The box client becomes the source: the radio client moves to its box.
    void useVeltrinClient(ISensorFusion* client, const std::string& address);
    // The on-device service's arguments from this sensor's settings, with new estimators of every kind.
    InternalFusionArguments internalFusionArguments(double fallback, bool attitude, bool askGNSSSource,
                                                    bool externalGNSS) const;
    // The calibration view's texture and mesh, when their files are there.
    void loadCalibrationView();
    void log(const std::string& line) const;

    FlightStateIMUServices services;

    bool ahrsEnabled = false;
    RadioClient* radioClient = nullptr;
    std::array<ISensorData*, ISensorData::TYPE_COUNT> radioData{};
    bool primary = false;
    FlightStateIMUFactory* factory;
    int timeout;
    int externalBufferSize;
    double slerpPerSecond;
    double rollContribution;
    double fallbackSpeed;
    double accSigma;
    double magSigma;
    double angularSigma;
    bool useGPSFilter;
    double maxAcc;
    double gpsK;
    int fusionModeClass;
    IRotationEstimationFactory::Type estimatorType;
    double autoCalibFactor;
    double restAccThreshhold;
    double restGyrThreshhold;
    double autoCalibRecoveryTime;
    bool calibrationPromptShown = false;
    ISensorFusion* sensorFusion = nullptr;
    bool inSetup = false;
    // The application around the sensor, and its panels' environment; both null headless.
    FlightStateIMUHost* host;
    PanelEnvironment* app;
    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* guiEnvironment = nullptr;
    irr::video::IVideoDriver* videoDriver = nullptr;
    irr::scene::ISceneManager* sceneManager = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;
    GUI* calibGUI = nullptr;
    irr::gui::IGUIElement* calibWindow = nullptr;
    irr::gui::IGUIElement* builtinButton = nullptr;
    irr::gui::IGUIElement* gyroCalibText = nullptr;
    irr::gui::IGUIElement* gyroRateButton = nullptr;
    irr::gui::IGUIElement* calibText = nullptr;
    irr::gui::IGUIElement* rollText = nullptr;
    irr::gui::IGUIElement* rollEdit = nullptr;
    irr::gui::IGUIElement* rollPlusButton = nullptr;
    irr::gui::IGUIElement* rollMinusButton = nullptr;
    irr::gui::IGUIElement* pitchText = nullptr;
    irr::gui::IGUIElement* pitchEdit = nullptr;
    irr::gui::IGUIElement* pitchPlusButton = nullptr;
    irr::gui::IGUIElement* pitchMinusButton = nullptr;
    irr::gui::IGUIElement* yawText = nullptr;
    irr::gui::IGUIElement* yawEdit = nullptr;
    irr::gui::IGUIElement* yawPlusButton = nullptr;
    irr::gui::IGUIElement* yawMinusButton = nullptr;
    irr::gui::IGUIElement* takeButton = nullptr;
    irr::gui::IGUIElement* explainText = nullptr;
    irr::gui::IGUIElement* accText = nullptr;
    irr::gui::IGUIElement* cancelButton = nullptr;
    irr::gui::IGUIElement* helpButton = nullptr;
    irr::gui::IGUIElement* okButton = nullptr;
    // The gyro rate question last opened on the calibration screen; the box removes itself.
    CMBox* gyroCalibBox = nullptr;
    // Owner key of the calibration screen's overlay messages, apart from the sensor's own.
    char calibrationMessageOwner = 0;
    irr::core::rect<int> tabletViewRect{0, 0, 0, 0};
    irr::video::ITexture* cockpitTexture = nullptr;
    irr::scene::IAnimatedMeshSceneNode* tabletNode = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
    AttitudeIndicator* attitudeIndicator = nullptr;
    irr::core::rect<int> attitudePortRect{0, 0, 0, 0};
    Compass* compass = nullptr;
    irr::core::rect<int> compassPortRect{0, 0, 0, 0};
    ConfigMode configMode;
};
