// The 3D view panel over a partially started Context on the null device, whose
// application home links the repository's media/; a fake host names every
// shader material by a number of its own and may lend a chart store.
#pragma once

#include "chart/store/IChartElementSource.h"
#include "map3d/Map3D.h"
#include "map3d/Map3DFactory.h"
#include "map3d/Map3DHost.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/instruments/InstrumentTestSupport.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>

class FakeMap3DHost : public Map3DHost {
public:
    // Each material name its own type number, so a test sees which one a node got.
    static irr::s32 typeOf(const std::string& name) {
        static const std::map<std::string, irr::s32> types = {
            {"Solid", 0}, {"Aircraft", 31}, {"VertexAlpha", 32}, {"VertexAndTextureColor", 33}, {"Terrain", 34}};
        const auto it = types.find(name);
        return it == types.end() ? 0 : it->second;
    }
    irr::s32 materialType(const std::string& name) const override { return typeOf(name); }
    IChartElementSource* chartStore() const override { return store; }
    std::optional<VSpeeds> currentVSpeeds() const override { return vSpeeds; }
    TerrainShaderCB* terrainShader() const override { return shader; }
    void setProfilePreference(int profile) override { profiles.push_back(profile); }
    // Runs the panels' part of a save on `layout` as the layout editor would:
    // the edit on every section the selectors pick; the answer is `saves`.
    bool applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload) override {
        applied.push_back({selectors, reload});
        std::vector<std::string> names;
        for (const auto& entry : layout.sections) names.push_back(entry.first);
        for (const std::string& name : names) {
            bool match = true;
            for (const auto& s : selectors)
                match = match && (layout.isAvailable(name, s.first) ? layout.get(name, s.first) == s.second
                                                                    : s.second.empty());
            if (match) edit(&layout, name);
        }
        if (onApply) onApply();
        return saves;
    }

    IChartElementSource* store = nullptr;
    std::optional<VSpeeds> vSpeeds; // none: no current aircraft profile
    TerrainShaderCB* shader = nullptr;
    std::vector<int> profiles;
    struct Apply {
        LayoutSelectors selectors;
        bool reload;
    };
    std::vector<Apply> applied;
    IniFile layout;
    bool saves = true;
    // Runs after the edit, where the real editor rebuilds the layout.
    std::function<void()> onApply;
};

class NoElements : public IChartElementSource {
public:
    IChartElement* getChartElement(int) override { return nullptr; }
    IArea* getArea(int) override { return nullptr; }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }
};

// On the null device (Map3DTest) or a real OpenGL one (Map3DPixelTest).
template <class Device>
class Map3DTestOn : public InstrumentTest<Device> {
protected:
    void SetUp() override {
        InstrumentTest<Device>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        auto owned = std::make_unique<FakeMap3DHost>();
        host = owned.get();
        factory = std::make_unique<Map3DFactory>(this->context->panelEnvironment(), std::move(owned));
    }
    void TearDown() override {
        factory.reset();
        InstrumentTest<Device>::TearDown();
    }

    // Keys that switch the flight display overlay off, for tests of the scene beneath it.
    static constexpr const char* kWithoutFlightDisplay =
        "renderSpeedBar = 0\nrenderAltBar = 0\nrenderVSpeedBar = 0\nrenderTrackBar = 0\nrenderBank = 0\n"
        "renderTrueMagHeading = 0\n";

    // A panel of the section's keys, with its scene made as its first frame
    // makes it (made = false: as a layout load leaves it, never shown).
    std::unique_ptr<Map3D> create(const std::string& text, bool made = true) {
        IniFile config;
        config.setFromString(("[P3]\n" + text).c_str());
        factory->loadSetupFromIni(&config, "P3");
        std::unique_ptr<Map3D> panel(static_cast<Map3D*>(factory->Create()));
        if (made) panel->makeScene();
        return panel;
    }

    // Replaces the home's media/ by links to every entry of the repository's
    // media/ but the ones named (paths below media/, one level of folders);
    // extra files may be written into it afterwards.
    void mediaWithout(const std::set<std::string>& leftOut) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(QUARVEN_SOURCE_DIR) / "media", target = this->home.path("media");
        fs::remove(target);
        fs::create_directory(target);
        for (const auto& entry : fs::directory_iterator(source)) {
            const std::string name = entry.path().filename().string();
            if (leftOut.count(name)) continue;
            bool hasLeftOutChild = false;
            for (const std::string& l : leftOut) hasLeftOutChild |= l.rfind(name + "/", 0) == 0;
            if (!hasLeftOutChild) {
                fs::create_symlink(entry.path(), target / name);
                continue;
            }
            fs::create_directory(target / name);
            for (const auto& child : fs::directory_iterator(entry.path()))
                if (!leftOut.count(name + "/" + child.path().filename().string()))
                    fs::create_symlink(child.path(), target / name / child.path().filename());
        }
    }

    // The program's log so far.
    std::string logText() const {
        std::ifstream in(this->context->panelEnvironment().getPath("Logs/log.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FakeMap3DHost* host = nullptr; // owned by the factory
    std::unique_ptr<Map3DFactory> factory;
};

using Map3DTest = Map3DTestOn<NullDeviceTest>;
using Map3DPixelTest = Map3DTestOn<GLDeviceTest>;
