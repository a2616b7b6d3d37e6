// A chart store with no packages in the given folder, into which tests save
// the pilot's own elements (negative ids) for the map to draw.
#pragma once

#include "chart/store/ChartElementFactorySet.h"
#include "chart/store/ExtendedChart.h"

#include <filesystem>
#include <memory>
#include <string>

namespace rendertest {

class OwnElementStore {
public:
    explicit OwnElementStore(const std::string& folder) {
        std::filesystem::create_directories(folder);
        ChartStoreSetup setup;
        setup.home = folder;
        setup.factories = factories.get();
        store = std::make_unique<ExtendedChart>(setup);
    }
    ExtendedChart* get() const { return store.get(); }

private:
    ChartElementFactorySet factories;
    std::unique_ptr<ExtendedChart> store;
};

} // namespace rendertest
