// An aircraft manager whose profiles the test or the test driver sets, and the
// helper that puts one in place of a context's stand-in manager.
#pragma once

#include <memory>
#include <vector>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "core/Context.h"
#include "util/IniFile.h"

class FixedAircraftManager : public AircraftManager {
public:
    FixedAircraftManager() = default;

    int getCurrentAircraftIndex() override { return current; }
    Aircraft* getAircraft(int index) override {
        return index >= 0 && index < static_cast<int>(profiles.size()) ? profiles[index].get() : nullptr;
    }

    // Appends a profile with the default engine set, read through a profile file
    // of its own (which `file`, when given, receives), and returns it.
    Aircraft* addDefaultProfile(IniFile* file = nullptr) {
        IniFile own;
        profiles.push_back(std::make_unique<Aircraft>(file ? file : &own, "A" + std::to_string(profiles.size())));
        return profiles.back().get();
    }

    std::vector<std::unique_ptr<Aircraft>> profiles;
    int current = -1;
};

// Replaces the context's aircraft manager; the context deletes the new one.
inline FixedAircraftManager* useFixedAircraftManager(Context* context) {
    auto* manager = new FixedAircraftManager();
    context->setAircraftManager(std::unique_ptr<AircraftManager>(manager));
    return manager;
}
