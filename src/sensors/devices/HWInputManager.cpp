#include "sensors/devices/HWInputManager.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "gui/widgets/DrawFocusGUIElement.h"
#include "sensors/devices/NMEAEventParser.h"
#include "sensors/wire/NMEA_Parser.h"
#include "util/RS232.h"
#include "util/serial.h"
#include "util/utf8.h"

namespace {

constexpr int kBaudRate = 9600;
constexpr int kSentenceTimeoutMs = 5000;

void echo(const void* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

} // namespace

bool readBuiltInFlag(const std::string& value) {
    std::istringstream in(value);
    long number = 0;
    in >> number;
    return !in.fail() && number != 0;
}

unsigned char brightnessLevel(int percent) {
    if (percent <= 0) return 0;
    const float b = static_cast<float>(percent > 100 ? 100 : percent) / 100.0f;
    return static_cast<unsigned char>(static_cast<int>(b * b * 254.0f + 0.5f) + 1);
}

std::string createBRLED(unsigned char level) {
    std::ostringstream out;
    out << "$BRLED," << static_cast<unsigned>(level) << "*";
    const std::string text = out.str();
    out << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << calculateNMEAChecksum(text) << "\r\n";
    return out.str();
}

namespace {

HWInputEnvironment settingsOnly(const std::string& configPath) {
    HWInputEnvironment environment;
    environment.configPath = configPath;
    return environment;
}

} // namespace

HWInputManager::HWInputManager(const std::string& builtInConfigPath)
    : HWInputManager(settingsOnly(builtInConfigPath)) {}

HWInputManager::HWInputManager(HWInputEnvironment env) : environment(std::move(env)), config(environment.configPath) {
    applyConfig();
    nmeaParser = std::make_unique<NMEA_Parser>(NMEA_Parser::TALKER_ANY, kSentenceTimeoutMs);
    irr::IrrlichtDevice* device = environment.device;
    if (!device) return;
    eventParser = std::make_unique<NMEAEventParser>(device, device->getGUIEnvironment(), this);
    nmeaParser->setAdditionalParser(eventParser.get());
    // The root holds the frame; the manager keeps its own reference as well.
    focusFrame = new DrawFocusGUIElement(device->getGUIEnvironment(), environment.drawer, environment.clock);
}

HWInputManager::~HWInputManager() {
    if (nmeaParser) nmeaParser->setAdditionalParser(nullptr);
    if (focusFrame) {
        focusFrame->remove();
        focusFrame->drop();
    }
}

void HWInputManager::applyConfig() {
    autoSelectPreviousSensors = readBuiltInFlag(config.get("", "autoSensors", "0"));
    offerAutoTurnOff = readBuiltInFlag(config.get("", "autoTurnOff", "0"));
    exitReplacedByShutdown = readBuiltInFlag(config.get("", "shutdownForExit", "0"));
    inputPort.reset();
    const std::string port = config.get("", "serialPort", "None");
    auto opened = std::make_unique<RS232>();
    // A port that fails to open stays a closed port: it reads and sends nothing.
    if (port != "None") opened->open(kBaudRate, port, false, false);
    inputPort = std::move(opened);
    setDesiredBrightness(desiredBrightness);
}

void HWInputManager::setDesiredBrightness(int percent) {
    desiredBrightness = static_cast<uint8_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    if (!inputPort) return;
    const std::string sentence = createBRLED(brightnessLevel(percent));
    inputPort->send(reinterpret_cast<const unsigned char*>(sentence.data()), static_cast<unsigned>(sentence.size()));
    echo(sentence.data(), sentence.size());
}

void HWInputManager::update() {
    if (!inputPort) return;
    if (focusFrame && focusFrame->getParent()) {
        const irr::core::list<irr::gui::IGUIElement*>& siblings = focusFrame->getParent()->getChildren();
        if (*siblings.getLast() != focusFrame) focusFrame->getParent()->bringToFront(focusFrame);
    }
    const int count = inputPort->recv(receiveBuffer, kReceiveBufferSize);
    if (count <= 0) return;
    echo(receiveBuffer, static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) nmeaParser->doStep(static_cast<char>(receiveBuffer[i]));
}

void HWInputManager::edit() {
    std::wstring descriptor = L"serialPort,User Input Serial Port: ,None";
    for (const std::string& path : findSerialPorts(environment.serialFolder)) {
        descriptor += L"\\;" + convertUtf8ToWString(path);
        std::printf("found serial port: %s\n", path.c_str());
    }
    descriptor += L",ONE_OF;";
    descriptor += L"autoSensors,Automatically use last sensors on startup,0,BOOLEAN;";
    descriptor += L"autoTurnOff,Offer to turn off compatible zedozudi when power is lost,0,BOOLEAN;";
    descriptor += L"shutdownForExit,Replace exit button by shutdown button,0,BOOLEAN;";
    if (!environment.editSettings || !environment.editSettings(&config, descriptor)) return;
    // A failed save still applies what the pilot chose.
    config.save(environment.configPath);
    applyConfig();
}
