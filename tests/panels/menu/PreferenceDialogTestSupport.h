// A preferences dialog host on an EDT_NULL device: a home in a temporary
// folder with the product's media linked in, the GUI's events queued as the
// program's event queue would hold them, and every call the dialog makes
// recorded. A pass's housekeeping answer and what happens during it are the
// test's to script.
#pragma once

#include "gui/widgets/ICommonAppContext.h"
#include "panels/menu/PreferenceDialogHost.h"
#include "support/TempDir.h"

#include <irrlicht.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class PreferenceTestApp : public ICommonAppContext {
public:
    PreferenceTestApp(irr::IrrlichtDevice* device, std::string home) : device(device), home(std::move(home)) {}
    EventReceiver* getEventReceiver() override { return nullptr; }
    Drawer2D* getDrawer() override { return nullptr; }
    irr::IrrlichtDevice* getIrrlichtDevice() override { return device; }
    FlexibleFont* getFlexibleFont() override { return nullptr; }
    int getRecommendedButtonWidth() override { return 100; }
    int getRecommendedButtonHeight() override { return 50; }
    std::string getPath(const std::string& path) override { return home + "/" + path; }
    void setSoftInputVisibility(bool) override {}
    void gotoURL(const std::string&) override {}

    irr::IrrlichtDevice* device;
    std::string home;
};

// Queues what reaches the program's receiver: the GUI events of the dialog's elements.
class QueueReceiver : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        queue.push_back(event);
        return false;
    }
    std::deque<irr::SEvent> queue;
};

class RecordingPreferenceHost : public PreferenceDialogHost {
public:
    RecordingPreferenceHost(irr::IrrlichtDevice* device, const TempDir& home) : app(device, home.path()) {
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        std::filesystem::create_directories(home.path("data"));
        device->setEventReceiver(&receiver);
    }

    ICommonAppContext* getAppContext() override { return &app; }
    bool runDevice() override { return !deviceStopped; }
    bool takeEvent(irr::SEvent& event) override {
        if (receiver.queue.empty()) return false;
        event = receiver.queue.front();
        receiver.queue.pop_front();
        return true;
    }
    int yieldAndUpdate() override {
        ++passes;
        if (duringPass) duringPass();
        const int answer = nextHousekeeping;
        nextHousekeeping = 0;
        return answer;
    }
    void setMessage(void*, const std::wstring&, int, int) override {}
    int getButtonStyle(const std::string& name) override { return name == "confirmation" ? 7 : -1; }
    bool isPortrait() override { return portrait; }
    void showMessageBox(const std::wstring& text, float width, float height) override {
        boxes.push_back(text);
        boxSize = {width, height};
    }

    void setMenuVisible(bool visible) override { calls.push_back(visible ? "menu shown" : "menu hidden"); }
    void applyPreferences(int style, int profile) override {
        calls.push_back("apply style " + std::to_string(style) + " profile " + std::to_string(profile));
    }
    void trackWindow(const std::string& name, irr::gui::IGUIElement*) override { calls.push_back("track " + name); }
    void recordProfileChoice(const std::string& name) override { profileChoices.push_back(name); }
    void log(const std::string& line) override { logLines.push_back(line); }

    PreferenceTestApp app;
    QueueReceiver receiver;
    bool deviceStopped = false;
    bool portrait = false;
    int nextHousekeeping = 0;
    int passes = 0;
    std::function<void()> duringPass;
    std::vector<std::wstring> boxes;
    std::pair<float, float> boxSize{0.0f, 0.0f};
    std::vector<std::string> calls;
    std::vector<std::string> profileChoices;
    std::vector<std::string> logLines;
};
