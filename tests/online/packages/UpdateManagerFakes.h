// Fakes of the package manager's surroundings: a server client that records
// its calls, a tile prompt that records its questions, and a host over a
// test's home folder that answers the message boxes (one answer, or a queue
// of them), records overlay messages, opened addresses, terrain pauses,
// reloads and log lines, and writes the index files as plain text.
#pragma once

#include "online/packages/UpdateManager.h"

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "gui/widgets/CMBox.h"
#include "HomeStorage.h"
#include "support/PackageMirror.h"
#include "support/TempDir.h"

#include <irrlicht.h>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace updatefakes {

using namespace irr;

class FakeRPC : public IRPC {
public:
    struct Call {
        std::string method;
        std::string firstParam;
        IRemoteProcedureCaller* caller;
        unsigned int callerId;
        std::vector<std::string> names;  // the strings of an array second parameter
    };
    bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                             IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) override {
        std::string first;
        if (!params.empty() && params[0]->getType() == IRPCValue::STRING_TYPE) first = static_cast<StringValue*>(params[0])->value;
        std::vector<std::string> names;
        if (params.size() > 1 && params[1]->getType() == IRPCValue::ARRAY_TYPE)
            for (IRPCValue* v : static_cast<ArrayValue*>(params[1])->elements)
                if (v->getType() == IRPCValue::STRING_TYPE) names.push_back(static_cast<StringValue*>(v)->value);
        calls.push_back({method, first, caller, callerId, names});
        if (deleteParams)
            for (IRPCValue* v : params) delete v;
        return true;
    }
    void registerCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void unregisterCallReceiver(const std::string&, IRemoteProcedureCallReceiver*) override {}
    void removeProcedureCaller(IRemoteProcedureCaller* caller) override { removed.push_back(caller); }
    void update() override {}
    std::vector<Call> calls;
    std::vector<IRemoteProcedureCaller*> removed;
};

class FakeTileUI : public ITileUpdateUI {
public:
    explicit FakeTileUI(std::vector<bool>& asked) : asked(asked) {}
    void dirtyCheckEtc(bool ask) override { asked.push_back(ask); }
    void Update() override {}
    std::vector<bool>& asked;
};

// The home folder, the server client and, when given, a device whose message
// box the host answers (answer: EGET_MESSAGEBOX_YES or _NO) on its first pass.
class FakeHost : public IUpdateManagerHost {
public:
    FakeHost(const TempDir& home, FakeRPC& rpc, IrrlichtDevice* device = nullptr, gui::EGUI_EVENT_TYPE answer = gui::EGET_MESSAGEBOX_YES)
        : home(home), rpc(rpc), device(device), answer(answer) {}
    IrrlichtDevice* getDevice() override { return device; }
    std::string getPath(const std::string& path) override { return home.path(path); }
    std::string getDeviceId() override { return "device-1"; }
    IRPC* getRPC() override { return realRPC ? realRPC : &rpc; }
    BlockingProcedureCaller* getBlockingCaller() override { return nullptr; }
    PackageStorage getPackageStorage() override { return homeStorage(home.path()); }
    DownloadSettings getDownloadSettings() override {
        DownloadSettings settings;
        settings.caFile = testcerts::caFile();
        settings.idleMs = idleMs;
        return settings;
    }
    bool runDevice() override { return device && device->run(); }
    bool takeEvent(SEvent& event) override {
        ++passes;
        if (queued.size() > 0) return popQueued(event);
        if (answered && answers.empty()) return false;
        if (CMBox* box = findBox(device->getGUIEnvironment()->getRootGUIElement())) {
            {
                boxText = box->getTextElement() ? box->getTextElement()->getText() : L"";
                boxTexts.push_back(boxText);
                event.EventType = EET_GUI_EVENT;
                event.GUIEvent.EventType = answer;
                if (!answers.empty()) {
                    event.GUIEvent.EventType = answers.front();
                    answers.pop_front();
                }
                event.GUIEvent.Caller = box;
                event.GUIEvent.Element = nullptr;
                answered = true;
                // As the box's own button does: it goes once answered.
                box->grab();
                box->remove();
                answeredBoxes.push_back(box);
                return true;
            }
        }
        return false;
    }
    void drawDialogFrame(const std::function<void()>& = nullptr) override { ++frames; }
    // The question box, also below a modal screen.
    static CMBox* findBox(gui::IGUIElement* element) {
        if (CMBox* box = dynamic_cast<CMBox*>(element)) return box->isVisible() ? box : nullptr;
        for (gui::IGUIElement* child : element->getChildren())
            if (CMBox* box = findBox(child)) return box;
        return nullptr;
    }
    void setMessage(void* owner, const std::wstring& text, int, int durationMs) override {
        messages.push_back({owner, text, durationMs});
    }
    void gotoURL(const std::string& address) override { opened.push_back(address); }
    int getWebCachePort() override { return webCachePort; }
    int getWebCacheHTTPSPort() override { return webCacheHTTPSPort; }
    int yieldAndUpdate() override {
        if (onYield) onYield();
        return 0;
    }
    bool writeBackgroundFile(const std::string& path, const std::string& vendor, const std::string& type,
                             const std::vector<int>& indices) override {
        std::string text = vendor + " " + type;
        for (int i : indices) text += " " + std::to_string(i);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return true;
    }
    void writeTerrainIndexFile(const std::string& path, const std::vector<int>& indices) override {
        std::string text;
        for (int i : indices) text += std::to_string(i) + "\n";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    void pauseTerrainLoader(bool pause) override { terrainPauses.push_back(pause); }
    void reloadInstalledData() override { ++reloads; }
    void reloadPanels(const std::function<void()>& whileUnloaded) override {
        ++panelReloads;
        if (whileUnloaded) whileUnloaded();
    }
    int getButtonRowHeight() override { return 60; }
    void log(const std::string& text) override { logged += text; }
    // Hands the queued events out before anything else.
    bool popQueued(SEvent& event) {
        event = queued.front();
        queued.pop_front();
        return true;
    }
    struct Message {
        void* owner;
        std::wstring text;
        int durationMs;
    };
    std::vector<Message> messages;
    std::vector<std::string> opened;
    std::deque<gui::EGUI_EVENT_TYPE> answers;
    std::deque<SEvent> queued;
    std::vector<std::wstring> boxTexts;
    std::vector<bool> terrainPauses;
    int reloads = 0;
    int panelReloads = 0;
    IRPC* realRPC = nullptr;  // a real client in place of the recording one
    int webCachePort = -1;
    uint32_t idleMs = 5;  // the download thread's pause before every look at its queue
    int webCacheHTTPSPort = 443;
    std::function<void()> onYield;
    std::string logged;

    const TempDir& home;
    FakeRPC& rpc;
    IrrlichtDevice* device;
    gui::EGUI_EVENT_TYPE answer;
    bool answered = false;
    int passes = 0;
    int frames = 0;
    std::wstring boxText;
    std::vector<CMBox*> answeredBoxes;
    ~FakeHost() override {
        for (CMBox* box : answeredBoxes) box->drop();
    }
};

inline std::unique_ptr<UpdateManager> makeManager(FakeHost* host, std::vector<bool>& asked) {
    return std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(asked), std::unique_ptr<IUpdateManagerHost>(host));
}


}  // namespace updatefakes
