// The level update's progress window on a terminal: one line, rewritten in
// place, with the first line of the window's text and the share done; the
// given test (Ctrl-C) stands for the window's Cancel button. Nothing else of
// the host is used by the update.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "terrain/ITerrainManagerHost.h"

class ConsoleLevelProgress : public ITerrainManagerHost {
public:
    explicit ConsoleLevelProgress(std::function<bool()> cancelRequested) : cancelRequested(std::move(cancelRequested)) {}

    bool renderLevelUpdateProgress(const wchar_t* text, double fraction) override {
        std::wstring first(text);
        first = first.substr(0, first.find(L'\n'));
        const int percent = static_cast<int>(fraction * 100.0 + 0.5);
        std::string line(first.begin(), first.end());
        line += " " + std::to_string(percent < 0 ? 0 : percent > 100 ? 100 : percent) + "%";
        if (line != lastLine) {
            std::fprintf(stderr, "\r%-100s", line.c_str());
            std::fflush(stderr);
            lastLine = line;
        }
        return cancelRequested();
    }
    // Ends the progress line.
    void finish() {
        if (!lastLine.empty()) std::fprintf(stderr, "\n");
        lastLine.clear();
    }

    irr::IrrlichtDevice* getDevice() override { return nullptr; }
    void OnTerrainNodesDelete() override {}
    void OnTerrainMeshExchanged() override {}
    void OnWideTerrainNodesDelete() override {}
    void OnWideTerrainMeshExchanged() override {}
    void OnTerrainImageResult(const void*, const TerrainImageResult&) override {}
    bool getOwnPosition(ChartPosition&) override { return false; }
    bool getOwnAltitude(double&) override { return false; }
    units::LengthUnit getDistanceUnit() override { return units::METRE; }
    int getTerrainDetailLevel() override { return 0; }
    bool isIrrelevantAirspace(const std::string&) override { return false; }
    uint64_t getSystemMemory() override { return 0; }
    unsigned getCPUCoreCount() override { return 1; }
    void showLevelUpdateProgress() override {}
    void hideLevelUpdateProgress() override {}

private:
    std::function<bool()> cancelRequested;
    std::string lastLine;
};
