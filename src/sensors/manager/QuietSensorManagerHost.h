// A host that leaves nothing outside the process: no files (paths lead
// nowhere), no messages, no logbook, no shutdown. For the benchmarks and the
// fuzz target, which load sensor set-ups without an application around them.
#pragma once

#include "sensors/manager/ISensorManagerHost.h"

class QuietSensorManagerHost : public ISensorManagerHost {
public:
    std::string getPath(const std::string& relative) override { return "/nonexistent/" + relative; }
    double getSecs() override { return 0.0; }
    void setMessage(void*, const std::wstring&, int, int) override {}
    void removeMessage(void*) override {}
    void log(const std::string& text) override { lastLogLine = text; }
    bool getOwnAircraft(int&, std::string&) override { return false; }
    const units::UnitConverter* getUnitConverter() override { return nullptr; }
    void updateLogbook() override {}
    void OnSensorChanged() override {}
    void processWindowEvents() override {}
    std::string getBatteryRoot() override { return "/nonexistent/"; }
    bool shouldOfferAutoTurnOff() override { return false; }
    void offerTurnOff(const std::function<void()>&) override {}
    void runShutdownCommand() override {}

    std::string lastLogLine;
};
