// The panel shell over a partially started Context on a null device of a
// chosen screen size, with fake panel kinds that write every call they get
// into one shared call log.
#pragma once

#include "core/Context.h"
#include "panels/IPanelFactory.h"
#include "panels/LayoutEditor.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "support/AcceptedPreferences.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

inline std::string rectText(const irr::core::rect<irr::s32>& r) {
    std::ostringstream out;
    out << r.UpperLeftCorner.X << "," << r.UpperLeftCorner.Y << "," << r.LowerRightCorner.X << ","
        << r.LowerRightCorner.Y;
    return out.str();
}

class FakePanel : public IPanel {
public:
    FakePanel(Context* context, std::string name, CallLog* log)
        : IPanel(context->panelEnvironment()), name(std::move(name)), log(log) {}
    ~FakePanel() override { note("deleted"); }

    void OnPageChange() override { note("OnPageChange"); }
    void render(irr::core::rect<irr::s32> target) override { note("render " + rectText(target)); }
    bool renderOnTop(int pass, irr::core::rect<irr::s32>&) override {
        note("top " + std::to_string(pass));
        return onTop ? onTop(pass) : true;
    }
    bool processEvent(irr::SEvent) override {
        note("event");
        return !consumes;
    }
    std::string getName() override { return name; }
    void OnChartChanged() override { note("OnChartChanged"); }
    void OnChartStyleChanged() override { note("OnChartStyleChanged"); }
    void OnProcedureChanged() override { note("OnProcedureChanged"); }
    void OnHideGUI() override { note("OnHideGUI"); }
    void OnTerrainNodesDelete() override { note("OnTerrainNodesDelete"); }
    void OnTerrainMeshExchanged() override { note("OnTerrainMeshExchanged"); }
    void OnWideTerrainNodesDelete() override { note("OnWideTerrainNodesDelete"); }
    void OnWideTerrainMeshExchanged() override { note("OnWideTerrainMeshExchanged"); }
    void OnProcedureNodesDelete() override { note("OnProcedureNodesDelete"); }
    void OnProcedureMeshExchanged() override { note("OnProcedureMeshExchanged"); }
    void applyOptimizedSettings(OptimizedSettings s) override { note("applyOptimizedSettings " + std::to_string(s)); }
    void OnFISDataChanged(bool flag) override { note(std::string("OnFISDataChanged ") + (flag ? "1" : "0")); }
    void processPanelEvent(std::string& event, std::unordered_map<std::string, std::string>& p) override {
        note("panelEvent " + event + " " + p["key"]);
    }

    void note(const std::string& what) { log->push_back(name + " " + what); }

    std::string name;
    CallLog* log;
    bool consumes = false;
    std::function<bool(int)> onTop;
};

// A kind whose panels are named after the kind and their layout section ("A@P3").
class FakeFactory : public IPanelFactory {
public:
    FakeFactory(Context* context, std::string name, CallLog* log)
        : IPanelFactory(context->panelEnvironment()), context(context), name(std::move(name)), log(log) {}

    void loadSetupFromIni(IniFile*, std::string section) override { lastSection = section; }
    bool setup(IniFile*, std::string) override { return true; }
    IPanel* Create() override {
        IPanel* panel = new FakePanel(context, name + "@" + lastSection, log);
        panel->factory = this;
        return panel;
    }
    std::string getName() override { return name; }
    void renderPreview(irr::core::rect<irr::s32> target) override {
        log->push_back("preview " + name + " " + rectText(target));
    }

    Context* context;
    std::string name;
    CallLog* log;
    std::string lastSection;
};

// One panel section of a layout text.
struct Section {
    int kind;
    int page;
    bool portrait;
    double sx, sy, tx, ty;
};

inline std::string layoutText(const std::vector<Section>& sections, const std::string& general = "") {
    std::ostringstream out;
    out << "PanelCount = " << sections.size() << "\n" << general << "\n";
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        out << "[P" << i << "]\nFactoryIndex = " << s.kind << "\nPage = " << s.page
            << "\nPortrait = " << (s.portrait ? 1 : 0) << "\nViewPortSX = " << s.sx << "\nViewPortSY = " << s.sy
            << "\nViewPortTX = " << s.tx << "\nViewPortTY = " << s.ty << "\n";
    }
    return out.str();
}

class PanelShellTest : public ::testing::Test {
protected:
    void SetUp() override { start(1280, 720); }
    void TearDown() override { stop(); }

    void start(irr::u32 width, irr::u32 height) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(width, height);
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        startContext();
    }

    // The context over `device`, in the home, its clocks stepped by `now`.
    void startContext() {
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        program = home.path("quarven");
        context = new Context(device, program.c_str(), false);
        pm = context->panelManager();
        messages = context->messageOverlay();
        editor = context->layoutEditor();
        messages->setMessageClock([this] { return now; });
        editor->setClock([this] { return now; });
    }

    void stop() {
        delete context;
        context = nullptr;
        pm = nullptr;
        messages = nullptr;
        editor = nullptr;
        if (device) {
            device->closeDevice();
            device->drop();
            device = nullptr;
        }
    }

    // Registers kinds "A", "B", ... at positions 0, 1, ...
    void addKinds(int count) {
        for (int i = 0; i < count; ++i) {
            pm->addPanelFactory(new FakeFactory(context, std::string(1, static_cast<char>('A' + i)), &calls));
        }
    }

    // The cockpit's own font, as the demo and the standard set-up choose it (no size offset), with the
    // product's media linked into the home.
    void useCockpitFont() {
        if (!std::filesystem::exists(home.path("media")))
            std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        IniFile fontSettings;
        fontSettings.setFromString("font = Ubuntu\\ (Regular)\n");
        pm->loadFontSettingsFromIni(&fontSettings);
        ASSERT_NE(pm->getFlexibleFont(), nullptr);
    }

    void load(const std::string& text) {
        config.sections.clear();
        config.setFromString(text.c_str());
        pm->loadPanelSettingsFromIni(&config, nullptr, false, false);
    }

    FakePanel* panel(size_t position) { return static_cast<FakePanel*>(pm->getPanels().at(position)); }

    // The calls logged since the last take.
    CallLog take() {
        CallLog out;
        out.swap(calls);
        return out;
    }

    std::string logText() const { return TempDir::read(context->getPath("Logs/") + "log.txt"); }

    static irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, int x, int y) { return mouseEvent(kind, x, y, 0); }
    static irr::SEvent key(irr::EKEY_CODE code) { return keyDownEvent(code); }

    TempDir home;
    std::string program;
    irr::IrrlichtDevice* device = nullptr;
    Context* context = nullptr;
    PanelManager* pm = nullptr;
    MessageOverlay* messages = nullptr;
    LayoutEditor* editor = nullptr;
    IniFile config;
    CallLog calls;
    std::uint32_t now = 100000;
};
