// The external input device: a panel of buttons and rotary encoders with
// dimmable lighting on a serial line at 9600 baud. The manager reads
// "data/builtInConfig.ini", opens the configured port, feeds every byte it
// receives to an NMEA parser whose hook turns the device's sentences into
// input for the GUI, sends the lighting level whenever the brightness is set,
// keeps the focus frame drawn over every other GUI element and offers the
// "Built In Settings" form. The same file carries what the rest of the
// program asks it: whether the last sensors are used at start-up, whether
// to offer turning off when power is lost, whether exit becomes shutdown.
#pragma once

#include <irrlicht.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "util/IniFile.h"
#include "util/timing.h"

class Drawer2D;
class DrawFocusGUIElement;
class NMEAEventParser;
class NMEA_Parser;
class RS232;

// What the manager uses of the application; the core fills it.
struct HWInputEnvironment {
    // The full path of "data/builtInConfig.ini".
    std::string configPath;
    // The engine device whose GUI the device works; null for the settings
    // alone (no focus frame, no events).
    irr::IrrlichtDevice* device = nullptr;
    // Draws the focus frame.
    Drawer2D* drawer = nullptr;
    // Where the form looks for serial ports.
    std::string serialFolder = "/dev";
    // Runs the settings form over the unnamed section of the file until the
    // pilot closes it; true after Ok (the file in memory holds the rows).
    std::function<bool(IniFile* file, const std::wstring& descriptor)> editSettings;
    // The program clock in seconds: the focus frame's fade.
    std::function<double()> clock = getSecs;
};

class HWInputManager {
public:
    explicit HWInputManager(HWInputEnvironment environment);
    // The settings alone, from the file at builtInConfigPath.
    explicit HWInputManager(const std::string& builtInConfigPath);
    ~HWInputManager();
    HWInputManager(const HWInputManager&) = delete;
    HWInputManager& operator=(const HWInputManager&) = delete;

    // Takes the settings in memory: the three flags, the port reopened
    // ("None" opens none; a port that fails to open stays closed and silent)
    // and the current brightness sent again.
    void applyConfig();
    // The "Built In Settings" form; Ok saves the file and applies it.
    void edit();
    // Once per frame: keeps the focus frame last and parses what the port holds.
    void update();

    // Clamped to 0 ... 100 and sent, also when unchanged.
    void setDesiredBrightness(int percent);
    int getDesiredBrightness() const { return desiredBrightness; }

    bool shouldAutoSelectPreviousSensors() const { return autoSelectPreviousSensors; }
    // Whether to offer switching the device off when external power is lost.
    bool shouldOfferAutoTurnOff() const { return offerAutoTurnOff; }
    // Whether the menu's exit entry becomes a shutdown entry.
    bool replaceExitByShutdown() const { return exitReplacedByShutdown; }

    // Null without an engine device.
    DrawFocusGUIElement* getFocusFrame() const { return focusFrame; }
    NMEAEventParser* getEventParser() const { return eventParser.get(); }
    NMEA_Parser* getSentenceParser() const { return nmeaParser.get(); }
    const IniFile& getConfig() const { return config; }
    // The program clock the focus frame fades by.
    double clockSecs() const { return environment.clock ? environment.clock() : getSecs(); }

    // Bytes read per frame at most; more waiting are read in later frames.
    static constexpr unsigned kReceiveBufferSize = 512;

private:
    HWInputEnvironment environment;
    std::unique_ptr<RS232> inputPort;
    std::unique_ptr<NMEA_Parser> nmeaParser;
    std::unique_ptr<NMEAEventParser> eventParser;
    // The GUI root holds it too; this reference keeps it valid should the
    // GUI be cleared before the manager goes.
    DrawFocusGUIElement* focusFrame = nullptr;
    IniFile config;
    bool autoSelectPreviousSensors = false;
    bool offerAutoTurnOff = false;
    bool exitReplacedByShutdown = false;
    uint8_t desiredBrightness = 50;
    unsigned char receiveBuffer[kReceiveBufferSize] = {};
};

// A setting of the built-in settings file: a decimal number, non-zero for
// true; text without a number, a missing key or file read as false.
bool readBuiltInFlag(const std::string& value);

// The lighting level of a brightness in percent: 0 for 0 or less, else 1 ... 255
// growing with the square of the brightness.
unsigned char brightnessLevel(int percent);
// The device's lighting sentence: "$BRLED,<level>*<checksum>\r\n".
std::string createBRLED(unsigned char level);
