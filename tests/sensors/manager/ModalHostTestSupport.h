// The sensor manager's modal screens (set-up window, preset chooser) on an
// EDT_NULL device: a host whose event queue the test fills, frame by frame,
// from a callback that runs after each drawn frame; fake factories that
// accept or decline their set-up form; fake presets that record what they get.
#pragma once

#include "SensorManagerTestSupport.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/manager/IConfigOverride.h"
#include "support/EngineFixtures.h"
#include "util/StringHelpers.h"

#include <irrlicht.h>

#include <deque>

class ModalAppContext : public ICommonAppContext {
public:
    ModalAppContext(irr::IrrlichtDevice* device, std::string home) : device(device), home(std::move(home)) {}
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return drawer; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return nullptr; }
    int getRecommendedButtonWidth() override { return 120; }
    int getRecommendedButtonHeight() override { return buttonHeight; }
    // The product's media, everything else in the test's home.
    std::string getPath(const std::string& path) override {
        if (path.rfind("media/", 0) == 0) return std::string(QUARVEN_SOURCE_DIR) + "/" + path;
        return home + "/" + path;
    }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string& url) override { urls.push_back(url); }

    irr::IrrlichtDevice* device;
    std::string home;
    Drawer2D* drawer = nullptr;
    int buttonHeight = 40;
    std::vector<std::string> urls;  // recorded; no browser is started
};

class ModalHost : public FakeHost {
public:
    // Called after every drawn frame with its number (from 1); posts the next events.
    std::function<void(int)> onFrame;
    // What yieldAndUpdate answers once before drawing the frame of that number (default 0).
    std::map<int, int> housekeeping;
    // A loop still running after this many frames is stopped (the device closes).
    int frameLimit = 300;

    ICommonAppContext* getAppContext() override { return app; }
    bool isPortrait() override { return portrait; }
    int getButtonStyle(const std::string& name) override {
        if (name == "cancellation") return 7001;
        if (name == "confirmation") return 7002;
        return -1;
    }
    bool takeEvent(irr::SEvent& event) override {
        if (events.empty()) return false;
        event = events.front();
        events.pop_front();
        return true;
    }
    int yieldAndUpdate() override {
        if (++yields > 10 * frameLimit) {  // a loop that never draws
            timedOut = true;
            app->getIrrlichtDevice()->closeDevice();
        }
        const auto it = housekeeping.find(frames + 1);
        if (it == housekeeping.end()) return 0;
        const int answer = it->second;
        housekeeping.erase(it);  // said once
        return answer;
    }
    void drawModalFrame() override {
        app->getIrrlichtDevice()->getGUIEnvironment()->drawAll();
        ++frames;
        if (frames >= frameLimit) {
            timedOut = true;
            app->getIrrlichtDevice()->closeDevice();
        }
        if (onFrame) onFrame(frames);
    }
    // A dialog's frame counts as one of the modal frames.
    void drawDialogFrame(const std::function<void()>& overGUI = nullptr) override {
        ++dialogFrames;
        if (overGUI) overGUI();
        drawModalFrame();
    }
    void pollSensors() override {
        ++polls;
        if (onPoll) onPoll();
    }
    void setAttitudeOverlay(bool visible, const irr::core::rect<irr::s32>& rect) override {
        attitudeOverlays.emplace_back(visible, rect);
    }
    void gotoURL(const std::string& address) override { app->urls.push_back(address); }
    void grabResizeLock() override { ++resizeLock; }
    void dropResizeLock() override { --resizeLock; }
    void setBackButton(irr::gui::IGUIButton* button) override { backButtons.push_back(button); }
    void showHelpPage(const std::string& file) override { helpPages.push_back(file); }
    void addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) override {
        trackers.emplace_back(element, name);
    }
    irr::gui::IGUIElement* openWelcomeBox() override {
        ++welcomeBoxes;
        return nullptr;
    }
    void showPlaybackGUI() override { ++playbackShown; }

    // A click on the element as the engine reports it to its parent.
    void click(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE kind = irr::gui::EGET_BUTTON_CLICKED) {
        irr::SEvent e{};
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = kind;
        events.push_back(e);
    }

    ModalAppContext* app = nullptr;
    bool portrait = false;
    // What a dialog's loop asked for: polls (each runs onPoll), its frames, the attitude overlay's switches.
    std::function<void()> onPoll;
    int polls = 0;
    int dialogFrames = 0;
    std::vector<std::pair<bool, irr::core::rect<irr::s32>>> attitudeOverlays;
    std::deque<irr::SEvent> events;
    int frames = 0;
    int yields = 0;
    bool timedOut = false;
    int resizeLock = 0;
    std::vector<irr::gui::IGUIButton*> backButtons;
    std::vector<std::string> helpPages;
    std::vector<std::pair<irr::gui::IGUIElement*, std::string>> trackers;
    int welcomeBoxes = 0;
    int playbackShown = 0;
};

// A factory whose set-up form accepts (writing "port" into its section) or declines.
class FormFactory : public FakeSensorFactory {
public:
    FormFactory(std::string name, std::vector<ISensorData::Type> types, Journal* journal, SensorManager* manager)
        : FakeSensorFactory(std::move(name), std::move(types), journal), manager(manager) {}
    bool setup(IniFile* config, std::string section) override {
        setups.push_back(section);
        windowHiddenDuringSetup = !manager->getSetupWindow()->isVisible();
        if (accept) config->set(section, "port", "4000");
        return accept;
    }
    void OnScreenChanged() override { journal->push_back(name + " screen"); }
    SensorManager* manager;
    bool accept = true;
    std::vector<std::string> setups;
    bool windowHiddenDuringSetup = false;
};

class RecordingPreset : public IConfigOverride {
public:
    RecordingPreset(std::wstring name, bool result) : name(std::move(name)), result(result) {}
    std::wstring getName() override { return name; }
    std::string getWebsiteURL() override { return website; }
    bool isApplicableWebsiteURL() override { return !website.empty(); }
    std::wstring getDescription() override { return L"About " + name; }
    bool OnConfigChosen(IniFile* config) override {
        ++chosen;
        if (during) during();
        config->set("", "chosen", convertWStringToString(name));
        return result;
    }
    std::wstring name;
    bool result;
    std::string website;
    int chosen = 0;
    std::function<void()> during;  // runs inside OnConfigChosen
};

// A sensor manager on a device with the record factories registered, and the
// host, app context and drawer it works through.
template <class Host>
struct ModalManagerPartsWith {
    void startManager(irr::IrrlichtDevice* device) {
        app = std::make_unique<ModalAppContext>(device, host.home.path());
        Drawer2D::initStaticVars();
        drawer = std::make_unique<Drawer2D>(device);
        app->drawer = drawer.get();
        host.app = app.get();
        manager = std::make_unique<SensorManager>(&host);
        auto factories = createSensorDataFactories();
        for (size_t t = 0; t < factories.size(); ++t)
            manager->addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    }
    void stopManager() {
        manager.reset();
        drawer.reset();
    }

    Host host;
    Journal journal;
    std::unique_ptr<ModalAppContext> app;
    std::unique_ptr<Drawer2D> drawer;
    std::unique_ptr<SensorManager> manager;
};

using ModalManagerParts = ModalManagerPartsWith<ModalHost>;

// A manager on an EDT_NULL device of the given size.
class ModalFixture : public NullDeviceTest, protected ModalManagerParts {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        startManager(device);
    }
    void TearDown() override {
        stopManager();
        NullDeviceTest::TearDown();
    }
    // The screen as the driver reports it; the windows are built for it.
    void resize(irr::u32 w, irr::u32 h) { driver->OnResize(irr::core::dimension2d<irr::u32>(w, h)); }
    FormFactory* addFormFactory(const std::string& name, std::vector<ISensorData::Type> types) {
        auto* f = new FormFactory(name, std::move(types), &journal, manager.get());
        manager->addSensorFactory(f);
        return f;
    }
    irr::gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }
    static IniFile config(const std::string& text) {
        IniFile c;
        c.setFromString(text.c_str());
        return c;
    }
    // The message boxes open at the GUI root, oldest first.
    std::vector<CMBox*> boxes() {
        std::vector<CMBox*> out;
        for (irr::gui::IGUIElement* child : env()->getRootGUIElement()->getChildren())
            if (auto* box = dynamic_cast<CMBox*>(child)) out.push_back(box);
        return out;
    }
};
