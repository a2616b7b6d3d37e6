// What the sensor presets ask of the application, on an EDT_NULL device:
// the Bluetooth device window, the Veltrin probe (with and without the fake
// box on the loopback net) and its calibration countdown, the device's own
// sensors and the preset icons.
#include "ContextFixture.h"

#include "core/BluetoothDeviceWindow.h"
#include "core/ContextSensorManagerHost.h"
#include "core/VeltrinProbe.h"
#include "fusion/sensor/InternalSensorAvailability.h"
#include "core/VeltrinLink.h"
#include "fusion/SensorFusionClient.h"
#include "gui/widgets/CMBox.h"
#include "support/InputEvents.h"
#include "support/MessageBoxes.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/wire/FusionProtocolParser.h"
#include "sensors/devices/FakeBluetoothPlatform.h"
#include "support/BoxLinkFakes.h"
#include "support/LoopbackPorts.h"
#include "support/ScopedVariables.h"
#include "util/IniFile.h"
#include "util/PackedWriter.h"
#include "util/timing.h"
#include "util/utf8.h"
#include "veltrin-box/FakeVeltrinBox.h"

#include <irrlicht.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PresetServices {

using namespace irr;

namespace {

// The context's host, with each waiting screen written into a journal before it is drawn.
class WaitRecordingHost : public ContextSensorManagerHost {
public:
    WaitRecordingHost(Context* context, std::vector<std::string>& journal)
        : ContextSensorManagerHost(context), journal(journal) {}
    void showState(const std::wstring& text) override {
        journal.push_back("wait " + convertWStringToUtf8String(text));
        ContextSensorManagerHost::showState(text);
    }

private:
    std::vector<std::string>& journal;
};

class PresetServicesTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        // The window layout and the icons are assets.
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
    }
    std::vector<std::wstring> boxes() { return openMessageBoxTexts(device->getGUIEnvironment()->getRootGUIElement()); }
};

TEST_F(PresetServicesTest, TheBluetoothWindowIsBuiltFromItsLayoutWithTheStoredDevice) {
    IniFile ext;
    ext.set("", "btDevice", "Receiver");
    ext.set("", "btAddress", "00:11:22:33:44:55");
    BluetoothDeviceWindow window(context, &ext);
    ASSERT_NE(window.getList(), nullptr);
    for (const char* id : {"bdiscovery", "bok", "bcancel"}) EXPECT_NE(window.getElement(id), nullptr) << id;
    ASSERT_EQ(window.getList()->getItemCount(), 1u);
    EXPECT_STREQ(window.getList()->getListItem(0), L"Receiver | 00:11:22:33:44:55");
    EXPECT_EQ(window.getList()->getSelected(), 0);
    EXPECT_TRUE(window.isOpen());

    // On this platform the check fails with a word to the pilot; the window stays.
    const std::string before = ext.toString();
    window.processEvent(buttonClickEvent(window.getElement("bok")));
    EXPECT_TRUE(window.isOpen());
    EXPECT_FALSE(window.isConnected());
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Unable to connect to: Receiver | 00:11:22:33:44:55"});
    EXPECT_EQ(ext.toString(), before);

    // The search says Bluetooth is not there and empties the list; Ok now names the missing choice.
    window.processEvent(buttonClickEvent(window.getElement("bdiscovery")));
    EXPECT_EQ(window.getList()->getItemCount(), 0u);
    EXPECT_EQ(boxes().back(), L"Error: Bluetooth\u00AE not available or switched off.");
    window.processEvent(buttonClickEvent(window.getElement("bok")));
    EXPECT_EQ(boxes().back(), L"Error: No Bluetooth\u00AE device selected.");

    window.processEvent(buttonClickEvent(window.getElement("bcancel")));
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.isConnected());
    EXPECT_EQ(ext.toString(), before);
}

TEST_F(PresetServicesTest, ASuccessfulCheckStoresTheSelectedDeviceAndCloses) {
    FakeBluetoothPlatform platform;
    IniFile ext;
    ext.set("", "btDevice", "Receiver");
    ext.set("", "btAddress", "AA:BB");
    BluetoothDeviceWindow window(context, &ext);
    ext.set("", "btAddress", "changed meanwhile");
    window.processEvent(buttonClickEvent(window.getElement("bok")));
    EXPECT_EQ(platform.link.count("connect AA:BB"), 1);
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(window.isConnected());
    EXPECT_EQ(ext.get("", "btAddress"), "AA:BB");
    EXPECT_EQ(ext.get("", "btDevice"), "Receiver");
    EXPECT_TRUE(boxes().empty());
}

// Each blocking step is preceded by a frame that says the pilot has to wait:
// the search's own text, and "Please wait..." before the connection check.
TEST_F(PresetServicesTest, TheWaitingScreenIsDrawnBeforeEachBlockingStep) {
    FakeBluetoothPlatform platform;
    platform.found = {BluetoothDevice("GPS-A", "0A"), BluetoothDevice("GPS-B", "0B")};
    std::vector<std::string> journal;
    WaitRecordingHost host(context, journal);
    platform.onSearch = [&] { journal.push_back("search"); };
    platform.link.onEnter = [&] { journal.push_back("socket"); };
    IniFile ext;
    BluetoothDeviceWindow window(context, &ext, &host);
    EXPECT_EQ(window.getList()->getItemCount(), 0u);
    window.processEvent(buttonClickEvent(window.getElement("bdiscovery")));
    EXPECT_EQ(journal, (std::vector<std::string>{"wait Searching for Bluetooth\u00AE devices. Please wait...", "search"}));
    ASSERT_EQ(window.getList()->getItemCount(), 2u);
    EXPECT_STREQ(window.getList()->getListItem(1), L"GPS-B | 0B");
    window.getList()->setSelected(1);
    journal.clear();
    window.processEvent(buttonClickEvent(window.getElement("bok")));
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0], "wait Please wait...");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "socket"), 2) << "connect and close, after the waiting screen";
    EXPECT_TRUE(window.isConnected());
    EXPECT_EQ(ext.get("", "btDevice"), "GPS-B");
    EXPECT_EQ(ext.get("", "btAddress"), "0B");
}

// The probe's box on the loopback net, at the address and ports the core
// reads from the environment, with the record factories of a full start-up.
class VeltrinProbeTest : public PresetServicesTest {
protected:
    void SetUp() override {
        PresetServicesTest::SetUp();
        std::vector<std::unique_ptr<ISensorDataFactory>> factories = createSensorDataFactories();
        for (size_t type = 0; type < factories.size(); ++type)
            context->sensorManager()->addSensorDataFactory(static_cast<ISensorData::Type>(type),
                                                         factories[type].release());
        variables.set("QUARVEN_VELTRIN_ADDRESS", "127.0.0.1");
        variables.set("QUARVEN_VELTRIN_COMMAND_PORT", std::to_string(commandPort));
        variables.set("QUARVEN_VELTRIN_DATA_PORT", std::to_string(dataPort));
        variables.set("QUARVEN_VELTRIN_DISCOVERY_PORT", std::to_string(discoveryPort));
        variables.set("QUARVEN_LINK_BIND_ADDRESS", "127.0.0.1");
    }
    FakeBoxOptions box() const {
        FakeBoxOptions o;
        o.fusionCommandPort = commandPort;
        o.fusionDataPort = dataPort;
        o.discoveryPort = discoveryPort;
        o.radioDataPort = freeUdpPort();
        return o;
    }

    const uint16_t commandPort = freeTcpPort();
    const uint16_t dataPort = freeUdpPort();
    const uint16_t discoveryPort = freeUdpPort();
    ScopedVariables variables;
};

bool fallbackSpeedReceived(const std::vector<FakeVeltrinBox::Received>& frames, double knots) {
    std::string payload(1, '\1');
    PackedWriter(payload).f64(knots);
    const std::vector<unsigned char> wanted = makeSFFrame(std::vector<unsigned char>(payload.begin(), payload.end()));
    for (const auto& f : frames)
        if (f.link == FakeVeltrinBox::FUSION && f.frame == wanted) return true;
    return false;
}

TEST_F(VeltrinProbeTest, WithoutTheBoxThePilotIsToldAndTheClientIsDeleted) {
    ContextSensorManagerHost host(context);
    EXPECT_FALSE(host.probeVeltrin(120.0));
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Veltrin not connected.\nPlease check your wifi settings "
                                                 L"and\nmake sure the Veltrin is turned on."});
    EXPECT_FALSE(udpPortTaken(dataPort)) << "the client is gone with its data socket";
}

TEST_F(VeltrinProbeTest, WithTheBoxTheClientIsKeptAndTheBoxHasTheFallbackSpeed) {
    FakeVeltrinBox veltrin(box());
    SensorFusionClient* client = tryConnectToVeltrin(context, 95.0);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(boxes().empty());
    EXPECT_DOUBLE_EQ(client->getFallbackSpeed(), 95.0);
    EXPECT_EQ(client->getIPAddress(), "127.0.0.1");
    EXPECT_TRUE(veltrin.waitFor([](const auto& f) { return fallbackSpeedReceived(f, 95.0); }, 10));
    EXPECT_TRUE(udpPortTaken(dataPort)) << "the client kept listening";
    delete client;
    EXPECT_TRUE(veltrin.waitFor([](const auto& f) { return !f.empty() && f.back().kind() == 3; }, 5))
        << "unregistered on the way out";

    // The preset's road: the probe's client is deleted once the box answered.
    ContextSensorManagerHost host(context);
    EXPECT_TRUE(host.probeVeltrin(120.0));
    EXPECT_TRUE(veltrin.waitFor([](const auto& f) { return fallbackSpeedReceived(f, 120.0); }, 10));
    EXPECT_FALSE(udpPortTaken(dataPort));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(VeltrinProbeTest, TheGyroCalibrationCountdownRunsOnTheContextsDevice) {
    FakeBoxWorld world;
    const BoxLinkEnvironment fakes = world.environment();
    BoxLinkEnvironment env = boxLinkEnvironmentOf(context);
    env.secs = fakes.secs;
    env.sleepMs = fakes.sleepMs;
    env.makeCommandLink = fakes.makeCommandLink;
    env.makeDatagramPort = fakes.makeDatagramPort;
    std::vector<std::wstring> frames;
    const auto draw = env.countdownFrame;
    env.countdownFrame = [&](const std::wstring& text) {
        frames.push_back(text);
        skipPacing();
        draw(text);
    };
    SensorFusionClient client(env, "127.0.0.1", 8639, 5327, 65536, 2.0);
    world.link->connect();
    const double start = world.clock->now;
    client.OnCalibrationEvent(ISensorFusion::GYRO_RATE_CALIBRATION, nullptr, 0);
    ASSERT_EQ(frames.size(), 30u);
    const std::wstring head = L"Gyro rate calibration in progress...\nDo not touch, move or rotate the Veltrin.\n";
    EXPECT_EQ(frames.front(), head + L"15 seconds remaining...");
    EXPECT_EQ(frames[1], head + L"14 seconds remaining...");
    EXPECT_EQ(frames.back(), head + L"0 seconds remaining...");
    EXPECT_DOUBLE_EQ(world.clock->now - start, 15.0) << "it ends once 15 s have passed";
    EXPECT_TRUE(device->run()) << "the device goes on";
}

// A box client on fake links whose answers the test scripts by the time of
// the call; each call records when it came (program clock) and the device's
// timer, which moves only when the device processes its window events.
struct ScriptedAnswers {
    std::function<bool(double sinceFirstCall)> answer;
    std::function<void(void* owner)> onCall;
    std::vector<double> callSecs;
    std::vector<u32> deviceTimes;
    bool deleted = false;
};

class ScriptedBoxClient : public SensorFusionClient {
public:
    ScriptedBoxClient(const FakeBoxWorld& world, IrrlichtDevice* device, ScriptedAnswers& script)
        : SensorFusionClient(world.environment(), "127.0.0.1", 8639, 5327, 65536, 2.0), device(device),
          script(script) {}
    ~ScriptedBoxClient() override { script.deleted = true; }
    bool Update(std::string&, int&, bool&) override {
        const double now = getSecs();
        script.callSecs.push_back(now);
        script.deviceTimes.push_back(device->getTimer()->getTime());
        if (script.onCall) script.onCall(messageKey());
        return script.answer(now - script.callSecs.front());
    }

private:
    IrrlichtDevice* device;
    ScriptedAnswers& script;
};

class ScriptedVeltrinProbeTest : public PresetServicesTest {
protected:
    void SetUp() override {
        PresetServicesTest::SetUp();
        setVeltrinClientMakerForTesting([this] { return new ScriptedBoxClient(world, device, script); });
        // The engine's timer is shared by every device of the program, and a test before this one may
        // have stopped it: it runs here at its normal speed, and is left afterwards as it was found.
        ITimer* timer = device->getTimer();
        savedSpeed = timer->getSpeed();
        timer->setSpeed(1.0f);
        while (timer->isStopped()) {
            timer->start();
            ++restarts;
        }
    }
    void TearDown() override {
        ITimer* timer = device->getTimer();
        for (int i = 0; i < restarts; ++i) timer->stop();
        timer->setSpeed(savedSpeed);
        setVeltrinClientMakerForTesting(nullptr);
        PresetServicesTest::TearDown();
    }
    // Between two calls the probe waited at least 10 ms and let the device run once.
    void expectPacedCalls() {
        ASSERT_GE(script.callSecs.size(), 2u);
        for (size_t i = 1; i < script.callSecs.size(); ++i) {
            EXPECT_GE(script.callSecs[i] - script.callSecs[i - 1], 0.0095) << "call " << i;
            EXPECT_GT(script.deviceTimes[i], script.deviceTimes[i - 1]) << "no window events before call " << i;
        }
    }

    FakeBoxWorld world;
    ScriptedAnswers script;
    float savedSpeed = 1.0f;
    int restarts = 0;
};

TEST_F(ScriptedVeltrinProbeTest, AnAnswerInTheCallAfterTheDeadlineStillCounts) {
    // Silent for 4 s, then the box answers in the very next call.
    script.answer = [](double since) { return since >= 4.0; };
    std::unique_ptr<SensorFusionClient> client(tryConnectToVeltrin(context, 88.0));
    ASSERT_NE(client, nullptr) << "the late answer was not taken";
    EXPECT_FALSE(script.deleted);
    EXPECT_DOUBLE_EQ(client->getFallbackSpeed(), 88.0);
    EXPECT_TRUE(boxes().empty());
    expectPacedCalls();
    // A pause of 10 ms per call bounds the count over 4 s.
    EXPECT_LE(script.callSecs.size(), 402u);
    EXPECT_GE(script.callSecs.back() - script.callSecs.front(), 4.0);
}

TEST_F(ScriptedVeltrinProbeTest, SilenceEndsAfterFourSecondsWithTheBoxAndNoMessageOfTheClientLeft) {
    MessageOverlay* messages = context->messageOverlay();
    ASSERT_NE(messages, nullptr);
    bool shownWhileWaiting = false;
    script.answer = [](double) { return false; };
    script.onCall = [&](void* owner) {
        messages->setMessage(owner, std::wstring(L"Connecting to the Veltrin box"), 0, 60000);
        if (script.callSecs.size() == 1) {
            messages->render();
            shownWhileWaiting = messages->getMessageBoxText().find(L"Connecting") != std::wstring::npos;
        }
    };
    const double start = getSecs();
    EXPECT_EQ(tryConnectToVeltrin(context, 120.0), nullptr);
    const double took = getSecs() - start;
    EXPECT_TRUE(script.deleted) << "the silent client is deleted";
    EXPECT_GE(took, 4.0);
    EXPECT_LT(took, 6.0);
    expectPacedCalls();
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Error: Veltrin not connected.\nPlease check your wifi settings "
                                                 L"and\nmake sure the Veltrin is turned on."});
    ASSERT_TRUE(shownWhileWaiting) << "the client's message reaches the overlay while it is awaited";
    // The next message on the overlay shows alone: the deleted client's is no longer among them.
    int other = 0;
    messages->setMessage(&other, std::wstring(L"Another sensor's message"), 0, 60000);
    messages->render();
    EXPECT_EQ(messages->getMessageBoxText(), L"Another sensor's message") << "the deleted client's message outlives it";
}

TEST_F(ScriptedVeltrinProbeTest, AnEarlyAnswerEndsTheWaitAtOnce) {
    script.answer = [this](double) { return script.callSecs.size() >= 3; };
    const double start = getSecs();
    std::unique_ptr<SensorFusionClient> client(tryConnectToVeltrin(context, 120.0));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(script.callSecs.size(), 3u);
    EXPECT_LT(getSecs() - start, 2.0);
    expectPacedCalls();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PresetServicesTest, TheDeviceSensorsAreAbsentHereAndMeasuredOnce) {
    ContextSensorManagerHost host(context);
    bool g = true, a = true, m = true, p = true;
    host.checkInternalSensorAvailability(nullptr, g, a, m, p);
    EXPECT_FALSE(g || a || m || p);

    const InternalSensorSet tablet{true, true, false, true};
    setInternalSensorAvailabilityForTesting(&tablet);
    host.checkInternalSensorAvailability(nullptr, g, a, m, p);
    EXPECT_TRUE(g && a && p);
    EXPECT_FALSE(m);
    setInternalSensorAvailabilityForTesting(nullptr);
}

TEST_F(PresetServicesTest, PresetIconsAndBoxesComeFromTheEngine) {
    ContextSensorManagerHost host(context);
    EXPECT_NE(host.getTexture("media/gdl90Icon.png"), nullptr);
    EXPECT_EQ(host.getTexture("media/noSuchIcon.png"), nullptr);
    host.showMessageBox(L"Magnetometer is missing.", 0.75f, 0.75f);
    EXPECT_EQ(boxes(), std::vector<std::wstring>{L"Magnetometer is missing."});
}

}  // namespace

}  // namespace test_PresetServices
