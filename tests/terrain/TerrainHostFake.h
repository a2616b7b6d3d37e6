// A recording terrain host: the device it is given, the notifications and
// image results in order, and a scripted own position and altitude.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "terrain/ITerrainManagerHost.h"

struct RecordingTerrainHost : ITerrainManagerHost {
    irr::IrrlichtDevice* device = nullptr;
    std::vector<std::string> events;
    std::vector<std::pair<const void*, TerrainImageResult>> images;
    std::function<void(const void*)> onImage;
    bool hasPosition = false, hasAltitude = false;
    ChartPosition position;
    double altitude = 0.0;
    int positionReads = 0;
    units::LengthUnit unit = units::METRE;
    int detail = 1;

    irr::IrrlichtDevice* getDevice() override { return device; }
    void OnTerrainNodesDelete() override { events.push_back("OnTerrainNodesDelete"); }
    void OnTerrainMeshExchanged() override { events.push_back("OnTerrainMeshExchanged"); }
    void OnWideTerrainNodesDelete() override { events.push_back("OnWideTerrainNodesDelete"); }
    void OnWideTerrainMeshExchanged() override { events.push_back("OnWideTerrainMeshExchanged"); }
    void OnTerrainImageResult(const void* requester, const TerrainImageResult& result) override {
        images.emplace_back(requester, result);
        if (onImage) onImage(requester);
    }
    bool getOwnPosition(ChartPosition& p) override {
        ++positionReads;
        p = position;
        return hasPosition;
    }
    bool getOwnAltitude(double& metres) override {
        metres = altitude;
        return hasAltitude;
    }
    units::LengthUnit getDistanceUnit() override { return unit; }
    int getTerrainDetailLevel() override { return detail; }
    bool isIrrelevantAirspace(const std::string&) override { return false; }
    uint64_t getSystemMemory() override { return 1ull << 32; }
    unsigned getCPUCoreCount() override { return 2; }
    void showLevelUpdateProgress() override { events.push_back("showLevelUpdateProgress"); }
    void hideLevelUpdateProgress() override { events.push_back("hideLevelUpdateProgress"); }

    void fly(const ChartPosition& p, double metres) {
        hasPosition = hasAltitude = true;
        position = p;
        altitude = metres;
    }
};

