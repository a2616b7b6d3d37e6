#include "sensors/devices/LevilSensor.h"

#include <cmath>

#include "util/StringHelpers.h"
#include "util/angles.h"
#include "util/matrix.h"

namespace {

// The sentence's values are tenths of a degree (per second), and thousandths of g.
constexpr double kTenths = 10.0;
constexpr double kMetresPerSecondSquaredPerMilliG = 0.00981;

} // namespace

LevilSensor::LevilSensor(const std::string& path, int bufferSize, int timeoutMs, int baudRate, MilliClock clock)
    : ASerialReceiver("LevilSensor at: ", path, bufferSize, timeoutMs, baudRate, std::move(clock)) {}

bool LevilSensor::Update() {
    const int n = readLine();
    if (n < 1) return false;
    const uint32_t readMs = clock();
    for (int i = 0; i < n; ++i)
        if (parser.parse(static_cast<char>(bytes()[i])) && takeSentence(readMs)) newData = true;
    if (newData) {
        lastSentenceMs = readMs;
        sentenceTaken = true;
    }
    return newData;
}

bool LevilSensor::takeSentence(uint32_t readMs) {
    if (parser.getName() != "$RPYL" || parser.getValueCount() != 8) return false;
    if (convertStringTo<int>(parser.getValue(6)) != 0) return false;
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = convertStringTo<double>(parser.getValue(i));
    const double roll = v[0] / kTenths, pitch = v[1] / kTenths, heading = v[2] / kTenths;
    const double direction = v[3] / kTenths / kDegreesPerRadian;
    const double g = v[5] * kMetresPerSecondSquaredPerMilliG;

    attitudeData.matrix = createYawMatrix(heading / kDegreesPerRadian) * createPitchMatrix(-pitch / kDegreesPerRadian) *
                          createRollMatrix(-roll / kDegreesPerRadian);
    attitudeData.reset = 0;
    accelerationData.x = g * std::sin(direction);
    accelerationData.y = -g * std::cos(direction);
    accelerationData.z = 0.0;
    headingData.value = heading;
    turnRateData.value = v[4] / kTenths;
    attitudeData.timeStamp = accelerationData.timeStamp = headingData.timeStamp = turnRateData.timeStamp = readMs;
    return true;
}

ISensorData* LevilSensor::getData(ISensorData::Type type) {
    switch (type) {
    case ISensorData::ATTITUDE: return &attitudeData;
    case ISensorData::HEADING: return &headingData;
    case ISensorData::ACCELERATION: return &accelerationData;
    case ISensorData::TURN_RATE: return &turnRateData;
    default: return nullptr;
    }
}

std::vector<ISensorData::Type> LevilSensor::supportedTypes() {
    return {ISensorData::ATTITUDE, ISensorData::ACCELERATION, ISensorData::HEADING, ISensorData::TURN_RATE};
}

bool LevilSensor::isConnected() const { return sentenceTaken && isCurrent(lastSentenceMs); }

ISensor::WarningLevel LevilSensor::getWarning(ISensorData::Type) { return isConnected() ? MAYBE_WRONG : WRONG; }

std::string LevilSensor::getSensorDetails() {
    return isConnected() ? "Warning: Sensor data integrity can not be determined." : "Error: Device not connected.";
}
