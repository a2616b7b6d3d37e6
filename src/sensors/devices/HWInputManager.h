// The external input and brightness device; filled in with the external
// devices. Its settings file "data/builtInConfig.ini" also carries what the
// rest of the program asks it: whether the last sensors are used at start-up.
#pragma once

#include <string>

class HWInputManager {
public:
    // builtInConfigPath: the full path of "data/builtInConfig.ini".
    explicit HWInputManager(const std::string& builtInConfigPath);

    void update();
    // Whether to offer switching the device off when external power is lost.
    bool shouldOfferAutoTurnOff();
    // Whether the previous sensor set-up is taken at start-up without offering the presets.
    bool shouldAutoSelectPreviousSensors() const { return autoSelectPreviousSensors; }

private:
    bool autoSelectPreviousSensors = false;
};

// A setting of the built-in settings file: a decimal number, non-zero for
// true; text without a number, a missing key or file read as false.
bool readBuiltInFlag(const std::string& value);
