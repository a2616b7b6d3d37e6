// One pass of a modal dialog's loop, against a host that records the order of
// what it is asked: events first (all of them, the panels before the dialog),
// then the sensors, then housekeeping, the dialog's hearing of it and the frame.
#include <gtest/gtest.h>

#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/IDialogLoopHost.h"

#include <IEventReceiver.h>

#include <deque>
#include <string>
#include <vector>

namespace {

class RecordingLoopHost : public IDialogLoopHost {
public:
    bool running = true;
    bool active = true;
    int housekeeping = 0;
    std::deque<irr::SEvent> queue;
    std::vector<std::string> calls;

    bool runDevice() override {
        calls.push_back("run");
        return running;
    }
    bool isWindowActive() override { return active; }
    bool takeEvent(irr::SEvent& event) override {
        if (queue.empty()) return false;
        event = queue.front();
        queue.pop_front();
        calls.push_back("panels " + std::to_string(event.UserEvent.UserData1));
        return true;
    }
    void pollSensors() override { calls.push_back("poll"); }
    int yieldAndUpdate() override {
        calls.push_back("yield");
        return housekeeping;
    }
    void drawDialogFrame(const std::function<void()>& overGUI) override {
        calls.push_back("frame");
        if (overGUI) overGUI();
        calls.push_back("overlays");
    }
    void setMessage(void*, const std::wstring&, int, int) override {}

    void post(int tag) {
        irr::SEvent e{};
        e.EventType = irr::EET_USER_EVENT;
        e.UserEvent.UserData1 = tag;
        queue.push_back(e);
    }
};

DialogLoopPass recordingPass(RecordingLoopHost& host) {
    DialogLoopPass pass;
    pass.onEvent = [&host](const irr::SEvent& e) { host.calls.push_back("dialog " + std::to_string(e.UserEvent.UserData1)); };
    pass.onHousekeeping = [&host](int r) { host.calls.push_back("heard " + std::to_string(r)); };
    pass.overGUI = [&host] { host.calls.push_back("preview"); };
    return pass;
}

TEST(DialogLoopPass, TakesEveryQueuedEventThenPollsThenDrawsOneFrameWithTheDialogsDrawingBelowTheOverlays) {
    RecordingLoopHost host;
    host.post(1);
    host.post(2);
    EXPECT_EQ(runDialogLoopPass(host, recordingPass(host)), kDialogNothing);
    const std::vector<std::string> expected = {"run",   "panels 1", "dialog 1", "panels 2", "dialog 2", "poll",
                                               "yield", "heard 0",  "frame",    "preview",  "overlays"};
    EXPECT_EQ(host.calls, expected);
    EXPECT_TRUE(host.queue.empty());
}

TEST(DialogLoopPass, SaysWhatTheHousekeepingSaidAfterTheDialogHeardItBeforeTheFrame) {
    for (const int said : {1, 2}) {
        RecordingLoopHost host;
        host.housekeeping = said;
        EXPECT_EQ(runDialogLoopPass(host, recordingPass(host)), said);
        const std::vector<std::string> expected = {"run", "poll", "yield", "heard " + std::to_string(said), "frame",
                                                   "preview", "overlays"};
        EXPECT_EQ(host.calls, expected);
    }
}

TEST(DialogLoopPass, AStoppedDeviceEndsThePassBeforeAnyEventIsTaken) {
    RecordingLoopHost host;
    host.running = false;
    host.post(1);
    EXPECT_EQ(runDialogLoopPass(host, recordingPass(host)), kDialogDeviceStopped);
    EXPECT_EQ(host.calls, std::vector<std::string>{"run"});
    EXPECT_EQ(host.queue.size(), 1u);
}

TEST(DialogLoopPass, AWindowWithoutTheFocusStillTakesInputAndPollsButNeitherPacesNorDraws) {
    RecordingLoopHost host;
    host.active = false;
    host.housekeeping = 1;
    host.post(3);
    EXPECT_EQ(runDialogLoopPass(host, recordingPass(host)), kDialogNothing);
    const std::vector<std::string> expected = {"run", "panels 3", "dialog 3", "poll"};
    EXPECT_EQ(host.calls, expected);
}

TEST(DialogLoopPass, APassWithoutCallbacksStillDrawsItsFrame) {
    RecordingLoopHost host;
    host.post(4);
    EXPECT_EQ(runDialogLoopPass(host, DialogLoopPass{}), kDialogNothing);
    const std::vector<std::string> expected = {"run", "panels 4", "poll", "yield", "frame", "overlays"};
    EXPECT_EQ(host.calls, expected);
}

// A host with no screen (every default) ends a dialog's loop at once.
class ScreenlessHost : public IDialogLoopHost {
public:
    void setMessage(void*, const std::wstring&, int, int) override {}
};

TEST(DialogLoopPass, AHostWithoutAScreenStopsTheLoopAtOnce) {
    ScreenlessHost host;
    EXPECT_EQ(runDialogLoopPass(host, DialogLoopPass{}), kDialogDeviceStopped);
}

} // namespace
