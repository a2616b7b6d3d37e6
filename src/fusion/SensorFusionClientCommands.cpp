// The commands of the remote fusion client: the fallback speed, calibration
// events (with the gyro calibration's countdown), the autopilot line
// settings, sentences to pass on and the shutdown request.
#include "fusion/SensorFusionClient.h"

#include <cmath>
#include <limits>

#include "util/PackedWriter.h"

namespace {

// The calibration frame carries its value count in one byte.
constexpr unsigned int kMaxCalibrationValues = 255;

std::string kindPayload(unsigned char kind) { return std::string(1, static_cast<char>(kind)); }

}  // namespace

void SensorFusionClient::setFallbackSpeed(double knots) {
    fallbackSpeed = knots;
    std::string payload = kindPayload(FALLBACK_SPEED);
    PackedWriter(payload).f64(knots);
    commands->send(boxFrame(payload), false);
}

void SensorFusionClient::OnCalibrationEvent(CALIBRATION_EVENT event, double* values, unsigned int count) {
    if (!values) count = 0;
    if (count > kMaxCalibrationValues) count = kMaxCalibrationValues;
    std::string payload = kindPayload(CALIBRATION_COMMAND);
    PackedWriter out(payload);
    out.u8(static_cast<uint8_t>(event));
    out.u8(static_cast<uint8_t>(count));
    for (unsigned int i = 0; i < count; ++i) out.f64(values[i]);
    const bool queued = commands->send(boxFrame(payload), false);
    if (queued && event == GYRO_RATE_CALIBRATION) runCalibrationCountdown();
}

// The pilot must keep the box still while it measures: the screen says so
// and counts down, and nothing else runs meanwhile.
void SensorFusionClient::runCalibrationCountdown() {
    const double start = env.secs();
    do {
        const double elapsed = env.secs() - start;
        const int remaining = static_cast<int>(CALIBRATION_SECONDS - std::round(elapsed));
        env.countdownFrame(L"Gyro rate calibration in progress...\nDo not touch, move or rotate the Veltrin.\n" +
                           std::to_wstring(remaining) + L" seconds remaining...");
        env.sleepMs(COUNTDOWN_STEP_MS);
    } while (env.secs() - start < CALIBRATION_SECONDS);
}

int SensorFusionClient::doGenericOp(unsigned int operation, const GenericOpArgument& argument) {
    switch (operation) {
    case 0: {
        const auto* settings = std::get_if<AutopilotBoxSettings>(&argument);
        if (!settings) return -1;
        std::string payload = kindPayload(AUTOPILOT_SETTINGS);
        PackedWriter out(payload);
        out.u32(settings->baudRate);
        out.u8(settings->direct);
        commands->send(boxFrame(payload), true);
        return 0;
    }
    case 1: {
        const auto* sentences = std::get_if<std::string>(&argument);
        if (!sentences || sentences->size() > std::numeric_limits<uint32_t>::max()) return -1;
        std::string payload = kindPayload(PASS_ON);
        PackedWriter(payload).string(*sentences);
        commands->send(boxFrame(payload), false);
        return 0;
    }
    case 2: {
        std::string payload = kindPayload(SHUTDOWN);
        PackedWriter(payload).zeros(4);
        commands->send(boxFrame(payload), false, SHUTDOWN_WAIT);
        return 0;
    }
    default:
        return -1;
    }
}
