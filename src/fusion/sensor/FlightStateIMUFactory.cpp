#include "fusion/sensor/FlightStateIMUFactory.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <IrrlichtDevice.h>

#include "panels/PanelEnvironment.h"
#include "sensors/AircraftBounds.h"
#include "sensors/manager/PresetFunctions.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"

const std::string FlightStateIMUFactory::name = sensor_factory_names::kFusion;

namespace {

// The values of "configMode", indexed by FlightStateIMU::ConfigMode.
const std::string configModeStrings[] = {"ASK_USER",          "VELTRIN",           "INTERNAL_AHRS",
                                         "INTERNAL_GNSS_ONLY", "EXT_GNSS_AND_AHRS", "EXT_GNSS_ONLY"};
constexpr int kConfigModeCount = 6;

// All data types, in the order the sensor set-up lists them.
const int kSupportedTypeOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 13, 12, 10, 11, 9, 15, 16, 17, 18, 19, 20, 21, 22};

// The shortest timeout the sources and the fix gap can work with, in milliseconds.
constexpr int kLeastTimeout = 1000;
// The longest: ten minutes without data is no source any more, and three
// times it (the fix gap) stays far inside a 32-bit millisecond count.
constexpr int kLongestTimeout = 600000;
// The share of the way to the reference attitude per second: beyond 100 the
// attitude snaps to the reference within one pass anyway.
constexpr double kLargestSlerpPerSecond = 100.0;
// The thresholds, gains and factors of the filters lie around 1; a thousand
// times that is no setting but a typing slip.
constexpr double kLargestGain = 1000.0;
// The recovery time of the automatic calibration, seconds: a year.
constexpr double kLongestRecoverySeconds = 365.0 * 24 * 3600;

// As C's strtol reads it (leading blanks and a sign, digits up to the first
// other character, 0 without digits), limited to the int range.
int leadingInt(const std::string& text) {
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double leadingReal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Reads the section's keys; a key that is missing reads the settings page's
// default, which is what the presets write.
class SectionReader {
public:
    SectionReader(const IniFile& config, std::string section, std::function<void(const std::string&)> log)
        : config(config), section(std::move(section)), log(std::move(log)) {
        setFlightStateIMUDefaultValues(this->section, &defaults);
    }

    const std::string& text(const std::string& key) const {
        return config.isAvailable(section, key) ? config.get(section, key) : defaults.get(section, key);
    }
    int integer(const std::string& key) const { return leadingInt(text(key)); }
    double real(const std::string& key) const { return leadingReal(text(key)); }

    // One line naming section, key and value, and what is used instead.
    void clamped(const std::string& key, const std::string& what, const std::string& used) const {
        if (log)
            log("data/config.ini, section \"" + section + "\", key \"" + key + "\": the value \"" + text(key) +
                "\" " + what + "; " + used + " is used");
    }

    // A low-pass sigma must be a finite time above 0.
    double sigma(const std::string& key) const {
        const double value = real(key);
        if (std::isfinite(value) && value > 0.0) return value;
        const double fallback = leadingReal(defaults.get(section, key));
        clamped(key, "is no time above 0", convertToString(fallback));
        return fallback;
    }

    // A number the fusion can compute with: finite and within [low, high].
    // Any other keeps the section's default, said in one line: a NaN gain
    // tilts the horizon without a flag, a huge time overflows its doubles.
    double real(const std::string& key, double low, double high) const {
        const double value = real(key);
        if (value >= low && value <= high) return value;
        return refused(key, low, high);
    }
    int integer(const std::string& key, int low, int high) const {
        const int value = integer(key);
        if (value >= low && value <= high) return value;
        return static_cast<int>(refused(key, low, high));
    }

private:
    double refused(const std::string& key, double low, double high) const {
        const double fallback = leadingReal(defaults.get(section, key));
        clamped(key, "lies outside " + convertToString(low) + " to " + convertToString(high),
                convertToString(fallback));
        return fallback;
    }

public:

private:
    const IniFile& config;
    std::string section;
    std::function<void(const std::string&)> log;
    IniFile defaults;
};

}  // namespace

FlightStateIMUFactory::FusionMode FlightStateIMUFactory::fusionModeOf(int m, int n) {
    FusionMode mode{};
    if (m == 0) mode.modeClass = 0;
    else if (m <= n) mode.modeClass = 1;
    else if (m <= 2 * n) mode.modeClass = 2;
    else if (m == 2 * n + 1) mode.modeClass = 3;
    else if (m == 2 * n + 2) mode.modeClass = 4;
    else mode.modeClass = 5;
    // In 64 bits: the modulo of a mode near the int range must not overflow.
    mode.estimatorIndex = m >= 1 && n > 0 ? static_cast<int>((static_cast<long long>(m) - 1) % n) : 0;
    return mode;
}

const std::string& FlightStateIMUFactory::configModeName(FlightStateIMU::ConfigMode mode) {
    const int index = static_cast<int>(mode);
    return configModeStrings[index >= 0 && index < kConfigModeCount ? index : 0];
}

FlightStateIMU::ConfigMode FlightStateIMUFactory::configModeFromName(const std::string& text) {
    for (int i = 0; i < kConfigModeCount; ++i)
        if (text == configModeStrings[i]) return static_cast<FlightStateIMU::ConfigMode>(i);
    return FlightStateIMU::ASK_USER;
}

FlightStateIMUFactory::FlightStateIMUFactory(std::unique_ptr<FlightStateIMUHost> host, FlightStateIMUServices services)
    : host(std::move(host)), services(std::move(services)) {
    for (int type : kSupportedTypeOrder) supportedTypes.push_back(static_cast<ISensorData::Type>(type));
    device = this->host ? this->host->panelEnvironment().getIrrlichtDevice() : nullptr;
    guiEnvironment = device ? device->getGUIEnvironment() : nullptr;
    videoDriver = device ? device->getVideoDriver() : nullptr;
    // Each kind at its type's position, so that a stored fusion mode keeps
    // naming the same estimator while kinds are still missing.
    estimatorFactories.resize(IRotationEstimationFactory::TYPE_COUNT);
    for (auto& built : createRotationEstimationFactories()) {
        const int type = built->getType();
        if (type >= 0 && type < IRotationEstimationFactory::TYPE_COUNT && !estimatorFactories[type])
            estimatorFactories[type] = std::move(built);
    }
    initScreenRelated();
}

FlightStateIMUFactory::~FlightStateIMUFactory() = default;

void FlightStateIMUFactory::loadSetupFromIni(IniFile* config, std::string section) {
    IniFile none;
    const SectionReader in(config ? *config : none, section, services.log);
    timeout = in.integer("timeout", kLeastTimeout, kLongestTimeout);
    slerpPerSecond = in.real("slerpPerSecond", 0.0, kLargestSlerpPerSecond);
    rollContribution = in.real("RollContribution", -1.0, 1.0);
    fallbackSpeed = in.real("FallbackSpeed", 0.0, AircraftBounds::MAX_AIRSPEED_KNOTS);
    accSigma = in.sigma("AccSigma");
    magSigma = in.sigma("MagSigma");
    angularSigma = in.sigma("AngularSigma");
    // Every mode number has a meaning (the mode classes cover the int range).
    modeSelected = in.integer("lmodeSelected");
    useGPSFilter = in.integer("UseGPSFilter") != 0;
    maxAcc = in.real("MaxAcc", 0.0, kLargestGain);
    gpsK = in.real("gpsK", 0.0, kLargestGain);
    restAccThreshhold = in.real("restAccThreshhold", 0.0, kLargestGain);
    restGyrThreshhold = in.real("restGyrThreshhold", 0.0, kLargestGain);
    autoCalibFactor = in.real("autoCalibFactor", 0.0, kLargestGain);
    autoCalibRecoveryTime = in.real("autoCalibRecoveryTime", 0.0, kLongestRecoverySeconds);
    configMode = configModeFromName(config ? config->get(section, "configMode") : std::string());
}

ISensor* FlightStateIMUFactory::Create() {
    const FusionMode mode = fusionModeOf(modeSelected, static_cast<int>(getRotationEstimationCount()));
    return new FlightStateIMU(configMode, host.get(), this, timeout, 512, slerpPerSecond, rollContribution,
                              fallbackSpeed, accSigma, magSigma, angularSigma, useGPSFilter, maxAcc, gpsK,
                              mode.modeClass, getRotationEstimationType(mode.estimatorIndex), autoCalibFactor,
                              restAccThreshhold, restGyrThreshhold, autoCalibRecoveryTime);
}

std::string FlightStateIMUFactory::getName() { return name; }

std::vector<ISensorData::Type> FlightStateIMUFactory::getSupportedDataTypes() { return supportedTypes; }

bool FlightStateIMUFactory::isDataTypeSupported(ISensorData::Type type) {
    const int t = static_cast<int>(type);
    return (t >= 0 && t <= 8) || t == 10 || t == 12 || t == 14 || t == 15 || t == 18;
}

unsigned int FlightStateIMUFactory::getRotationEstimationCount() const {
    return static_cast<unsigned int>(estimatorFactories.size());
}

IRotationEstimationFactory* FlightStateIMUFactory::getRotationEstimationFactory(int index) const {
    return index >= 0 && index < static_cast<int>(estimatorFactories.size()) ? estimatorFactories[index].get()
                                                                              : nullptr;
}

IRotationEstimationFactory::Type FlightStateIMUFactory::getRotationEstimationType(int index) const {
    if (IRotationEstimationFactory* factory = getRotationEstimationFactory(index)) return factory->getType();
    return static_cast<IRotationEstimationFactory::Type>(index);
}

std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> FlightStateIMUFactory::createEstimators()
    const {
    std::array<IRotationEstimation*, IRotationEstimationFactory::TYPE_COUNT> estimators{};
    for (unsigned int i = 0; i < getRotationEstimationCount(); ++i) {
        IRotationEstimationFactory* factory = getRotationEstimationFactory(static_cast<int>(i));
        if (!factory) continue;
        const int type = factory->getType();
        if (type >= 0 && type < IRotationEstimationFactory::TYPE_COUNT && !estimators[type])
            estimators[type] = factory->create();
    }
    return estimators;
}
