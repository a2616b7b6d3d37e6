// The internal-sensors sensor's autopilot output: with the Veltrin box as
// the source and this display in command, the sentences and the autopilot
// line's settings go to the box, which drives the autopilot.
#include <sstream>

#include "core/LeadingNumber.h"
#include "fusion/sensor/FlightStateIMU.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

const wchar_t* const FlightStateIMU::guiCode =
    L"primary,This is the \"display in command\" (responsible for setting flightplan and autopilot "
    L"communication),0,BOOLEAN;baudRate,Baudrate to Autopilot,9600,INT;apDirect,Autopilot directly connected to "
    L"Veltrin,0,BOOLEAN;";

namespace {

// As a stream reads an int: leading blanks skipped, digits up to the first other character, 0 without a number.
int streamInteger(const std::string& text) {
    std::istringstream in(text);
    int value = 0;
    in >> value;
    return value;
}

}  // namespace

void FlightStateIMU::readAutopilotConfig() {
    ASensorWithAutopilot::readAutopilotConfig();
    SensorManager* sensors = environment.sources.sensors;
    if (!sensors) {
        primary = false;
        return;
    }
    const IniFile& config = *sensors->getAutopilotConfig();
    const std::string section = getName();
    primary = streamInteger(config.get(section, "primary", "0")) != 0;
    if (!primary || configMode != VELTRIN || !sensorFusion) return;
    AutopilotBoxSettings settings;
    settings.baudRate = static_cast<uint32_t>(readLeadingUnsigned(config.get(section, "baudRate", "9600")));
    settings.direct = streamInteger(config.get(section, "apDirect", "0")) != 0 ? 1 : 0;
    sensorFusion->doGenericOp(0, GenericOpArgument(settings));
}

void FlightStateIMU::handleAutopilotPackages() {
    if (!primary || configMode != VELTRIN || !sensorFusion) return;
    std::string text;
    for (std::string& sentence : sentences) {
        if (sentence.empty()) continue;
        text += sentence;
        sentence.clear();
    }
    // A frame with nothing due sends nothing.
    if (!text.empty()) sensorFusion->doGenericOp(1, GenericOpArgument(text));
}

std::wstring FlightStateIMU::getSettingsGUICode() { return guiCode + ASensorWithAutopilot::getSettingsGUICode(); }
