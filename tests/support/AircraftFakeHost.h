// A host without a screen for the aircraft manager (tests and benchmarks): files below a folder of
// the test, and a record of what the pilot would have been told.
#pragma once

#include <string>
#include <vector>

#include "aircraft/IAircraftHost.h"

class AircraftFakeHost : public IAircraftHost {
public:
    explicit AircraftFakeHost(std::string home) : home(std::move(home)) {}

    std::string getPath(const std::string& relative) override { return home + "/" + relative; }
    void setMessage(void*, const std::wstring& text, int, int) override { messages.push_back(text); }
    void showMessageBox(const std::wstring& text, float, float) override { boxes.push_back(text); }
    void log(const std::string& text) override { logLines.push_back(text); }
    void reloadPanels() override { ++reloads; }

    std::string home;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> boxes;
    std::vector<std::string> logLines;
    int reloads = 0;
};
