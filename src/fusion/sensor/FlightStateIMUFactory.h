// The factory of the internal-sensors sensor: the sixteen settings of one
// sensor section (fifteen fusion settings and the source mode), the rule from
// the stored fusion mode to the fusion's mode class and estimator, and the
// estimator factories, one per kind at its type's position, from which every
// sensor builds its own estimators.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fusion/estimators/RotationEstimations.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "fusion/sensor/FlightStateIMUHost.h"
#include "fusion/sensor/FusionSettingsDialog.h"
#include "sensors/manager/ISensorFactory.h"

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIEnvironment; }
namespace video { class IVideoDriver; }
}  // namespace irr

class FlightStateIMUFactory : public ISensorFactory {
public:
    static const std::string name;

    // The fusion mode's class and estimator, by the mode's position in the
    // settings list of fusion modes (0 automatic; then each estimator with the
    // gyro; each estimator alone; the particle-like filter; the delta-rotation
    // combination; the particle delta rotations), for estimatorCount kinds.
    struct FusionMode {
        int modeClass;
        int estimatorIndex;
    };
    static FusionMode fusionModeOf(int modeSelected, int estimatorCount);
    // The name stored under "configMode" for a source mode, and the mode a
    // stored name stands for (exactly, case and blanks included; ASK_USER for
    // any other text).
    static const std::string& configModeName(FlightStateIMU::ConfigMode mode);
    static FlightStateIMU::ConfigMode configModeFromName(const std::string& text);

    // The core makes the host and the services over the context; tests put
    // fakes in, and a factory without a host builds headless sensors.
    FlightStateIMUFactory(std::unique_ptr<FlightStateIMUHost> host, FlightStateIMUServices services);
    ~FlightStateIMUFactory() override;
    FlightStateIMUFactory(const FlightStateIMUFactory&) = delete;
    FlightStateIMUFactory& operator=(const FlightStateIMUFactory&) = delete;

    // Reads the sixteen keys. A missing key takes the settings page's default;
    // a value the fusion cannot work with is clamped and logged (section, key, value).
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The fusion settings page: true when the pilot confirmed and the fifteen
    // keys were written into the section (not saved).
    bool setup(IniFile* config, std::string section) override;
    // The settings page is rebuilt for the new screen.
    void OnScreenChanged() override;
    ISensor* Create() override;
    std::string getName() override;
    std::vector<ISensorData::Type> getSupportedDataTypes() override;
    bool isDataTypeSupported(ISensorData::Type type) override;

    // One position per estimator kind; a kind not built has a null factory.
    unsigned int getRotationEstimationCount() const;
    IRotationEstimationFactory* getRotationEstimationFactory(int index) const;
    // The kind at a position: its factory's type, or the position itself when it has none.
    IRotationEstimationFactory::Type getRotationEstimationType(int index) const;
    // One new estimator per kind, filed under its type (null where a kind has none); the caller owns them.
    std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> createEstimators() const;

    // Builds the settings page, hidden, for the current screen.
    void initScreenRelated();
    FusionSettingsDialog* getSettingsDialog() const { return settingsDialog.get(); }

    const FlightStateIMUServices& getServices() const { return services; }
    void setServices(FlightStateIMUServices replacement) { services = std::move(replacement); }
    FlightStateIMUHost* getHost() const { return host.get(); }

    // The settings as last loaded.
    int timeout = 0;
    double slerpPerSecond = 0.0;
    double rollContribution = 0.0;
    double fallbackSpeed = 0.0;
    double accSigma = 0.0;
    double magSigma = 0.0;
    double angularSigma = 0.0;
    bool useGPSFilter = false;
    double maxAcc = 0.0;
    double gpsK = 0.0;
    int modeSelected = 0;
    double autoCalibFactor = 0.0;
    double restAccThreshhold = 0.0;
    double restGyrThreshhold = 0.0;
    double autoCalibRecoveryTime = 0.0;
    FlightStateIMU::ConfigMode configMode = FlightStateIMU::ASK_USER;

private:
    std::unique_ptr<FlightStateIMUHost> host;
    irr::IrrlichtDevice* device = nullptr;
    irr::gui::IGUIEnvironment* guiEnvironment = nullptr;
    irr::video::IVideoDriver* videoDriver = nullptr;
    std::vector<ISensorData::Type> supportedTypes;
    std::unique_ptr<FusionSettingsDialog> settingsDialog;
    // Indexed by type; TYPE_COUNT entries.
    RotationEstimationFactories estimatorFactories;
    FlightStateIMUServices services;
};
