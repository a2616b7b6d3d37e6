#include "online/stats/AppTracker.h"
#include "online/stats/AppTrackerData.h"

#include "TrackerFakes.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const std::string kId = "dev-1";

class AppTrackerTest : public NullDeviceTest {
protected:
    AppTrackerTest() { std::filesystem::create_directories(dir.path("data")); }
    std::unique_ptr<AppTracker> start(const std::string& version = "V-1") {
        return std::make_unique<AppTracker>(&rpc, device, file(), kId, version, clock.clock());
    }
    std::string file() const { return dir.path("data/statistics.ini"); }
    IniFile saved() const { return IniFile(file()); }
    const std::string& savedKey(const std::string& key) const {
        static IniFile ini;
        ini = saved();
        return ini.get(kId, key);
    }
    // One frame: the GUI is drawn (tracking children mark themselves), then the tracker updates.
    void frame(AppTracker& tracker) {
        device->getGUIEnvironment()->drawAll();
        tracker.update();
    }

    TempDir dir;
    RecordingRPC rpc;
    SteppedClock clock;
};

TEST_F(AppTrackerTest, FirstStartPushesTheDefaultsAndSavesThem) {
    auto tracker = start();
    ASSERT_EQ(rpc.calls.size(), 1u);
    EXPECT_EQ(rpc.calls[0].method, "pushAppTrackerData");
    EXPECT_EQ(rpc.calls[0].caller, nullptr);
    const ObjectValue& pushed = rpc.last();
    EXPECT_EQ(pushed.members.size(), 10u);
    EXPECT_EQ(stringMember(pushed, "id"), kId);
    EXPECT_EQ(stringMember(pushed, "appVersion"), "V-1");
    EXPECT_EQ(stringMember(pushed, "os"), "Linux");
    EXPECT_EQ(longMember(pushed, "startCount"), 1);
    EXPECT_EQ(longMember(pushed, "totalUsageTime"), 0);
    EXPECT_EQ(longMember(pushed, "longestUsageTime"), 0);
    EXPECT_EQ(longMember(pushed, "lastUsageUnixTime"), static_cast<long>(clock.wall));
    EXPECT_EQ(stringMember(pushed, "lastVisibleGUIElements"), "");
    EXPECT_TRUE(fieldsMember(pushed).empty());
    EXPECT_EQ(savedKey("startCount"), "1");
    EXPECT_EQ(savedKey("os"), "Linux");
    EXPECT_FALSE(tracker->getData().dirty);
}

TEST_F(AppTrackerTest, ActiveTimeAccumulatesAcrossRunsAndKeepsTheLongestRun) {
    {
        auto tracker = start();
        clock.wall += 100;
    }  // the running interval closes at shutdown and is pushed
    EXPECT_EQ(savedKey("totalUsageTime"), "100");
    EXPECT_EQ(savedKey("longestUsageTime"), "100");
    {
        // Inactive at start: nothing counts until an update sees the window active.
        clock.active = false;
        auto tracker = start();
        clock.wall += 500;
        tracker->update();
        clock.active = true;
        tracker->update();
        clock.wall += 20;
        clock.active = false;
        tracker->update();
        clock.active = true;
        tracker->update();
        clock.wall += 10;
    }
    EXPECT_EQ(savedKey("totalUsageTime"), "130");
    EXPECT_EQ(savedKey("longestUsageTime"), "100") << "a shorter run leaves the longest unchanged";
    EXPECT_EQ(savedKey("startCount"), "2");
    {
        // The wall clock set back during an interval counts it as nothing.
        auto tracker = start();
        clock.wall -= 3600;
    }
    EXPECT_EQ(savedKey("totalUsageTime"), "130");
    EXPECT_EQ(savedKey("startCount"), "3");
}

TEST_F(AppTrackerTest, UnsentChangesArePushedOnlyAfterMoreThanSixtySeconds) {
    clock.mono = 10;
    auto tracker = start();
    const size_t atStart = rpc.calls.size();
    clock.active = false;
    tracker->update();  // the interval closes: dirty since 10
    EXPECT_TRUE(tracker->getData().dirty);
    clock.mono = 40;
    tracker->setDirty();  // a later change does not restart the wait
    tracker->update();
    clock.mono = 70;
    tracker->update();
    EXPECT_EQ(rpc.calls.size(), atStart) << "60 seconds exactly is not more than 60";
    clock.mono = 70.5;
    tracker->update();
    ASSERT_EQ(rpc.calls.size(), atStart + 1);
    EXPECT_FALSE(tracker->getData().dirty);
    clock.mono = 500;
    tracker->update();
    EXPECT_EQ(rpc.calls.size(), atStart + 1) << "nothing unsent, nothing pushed";
}

TEST_F(AppTrackerTest, ShutdownWithNothingUnsentNeitherPushesNorSaves) {
    clock.active = false;
    auto tracker = start();
    const size_t atStart = rpc.calls.size();
    std::filesystem::remove(file());
    tracker.reset();
    EXPECT_EQ(rpc.calls.size(), atStart);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(AppTrackerTest, TrailNamesEachChangeOfTheScreenOnView) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    auto tracker = start();
    irr::gui::IGUIElement* a = gui->addStaticText(L"a", irr::core::rect<irr::s32>(0, 0, 50, 50));
    irr::gui::IGUIElement* b = gui->addStaticText(L"b", irr::core::rect<irr::s32>(0, 0, 50, 50));
    tracker->addGUIElementTracker("A", a);
    tracker->addGUIElementTracker("B", b);
    tracker->addGUIElementTracker("none", nullptr);
    b->setVisible(false);
    for (int i = 0; i < 1000; ++i) frame(*tracker);
    a->setVisible(false);
    frame(*tracker);
    b->setVisible(true);
    frame(*tracker);
    EXPECT_EQ(tracker->getData().lastVisibleGUIElements, " A - B");
    EXPECT_TRUE(tracker->getData().dirty);

    // The last recorded screen destroyed, nothing tracked drawn afterwards.
    b->remove();
    frame(*tracker);
    EXPECT_EQ(tracker->getData().lastVisibleGUIElements, " A - B -");

    // The tracker's end takes its children away; the screen stays.
    a->grab();
    tracker.reset();
    EXPECT_TRUE(a->getChildren().empty());
    a->remove();
    a->drop();
}

TEST_F(AppTrackerTest, TheNextStartSendsThePreviousTrailThenClearsIt) {
    irr::gui::IGUIElement* a = device->getGUIEnvironment()->addStaticText(L"a", irr::core::rect<irr::s32>(0, 0, 5, 5));
    {
        auto tracker = start();
        tracker->addGUIElementTracker("A", a);
        frame(*tracker);
    }
    auto tracker = start();
    EXPECT_EQ(stringMember(rpc.last(), "lastVisibleGUIElements"), " A");
    EXPECT_EQ(tracker->getData().lastVisibleGUIElements, "");
}

TEST_F(AppTrackerTest, AdditionalFieldsGrowWithEmptyEntriesAndSameValuesChangeNothing) {
    auto tracker = start();
    tracker->setAdditionalField(5, "1", false);
    EXPECT_EQ(tracker->getData().additionalFields, (std::vector<std::string>{"", "", "", "", "", "1"}));
    EXPECT_FALSE(tracker->getData().dirty);
    tracker->setAdditionalField(5, "1", true);
    EXPECT_FALSE(tracker->getData().dirty) << "the same text is no change";
    EXPECT_EQ(tracker->getAdditionalField(99), "");
    EXPECT_EQ(tracker->getData().additionalFields.size(), 6u) << "reading beyond the list does not grow it";
    tracker->setAdditionalField(2, "x", true);
    EXPECT_TRUE(tracker->getData().dirty);
    tracker->pushToServerAndSave();
    EXPECT_EQ(savedKey("additionalFields.size"), "6");
    EXPECT_EQ(savedKey("additionalFields[5]"), "1");
    EXPECT_EQ(fieldsMember(rpc.last()), (std::vector<std::string>{"", "", "x", "", "", "1"}));
}

TEST_F(AppTrackerTest, VersionAndSystemFromTheFileAreReplacedAndOtherSectionsSurvive) {
    dir.write("data/statistics.ini", "[" + kId + "]\nappVersion = Old-1.0\nos = Other\nstartCount = 7\n"
                                     "[other-device]\nstartCount = 42\n");
    auto tracker = start("New-2.0");
    EXPECT_EQ(stringMember(rpc.last(), "appVersion"), "New-2.0");
    EXPECT_EQ(stringMember(rpc.last(), "os"), "Linux");
    EXPECT_EQ(longMember(rpc.last(), "startCount"), 8);
    EXPECT_EQ(saved().get("other-device", "startCount"), "42");
}

// --- the record alone -------------------------------------------------------

AppTrackerData sampleRecord() {
    AppTrackerData data("dev-9");
    data.appVersion = "Quarven-3.2";
    data.os = "Linux";
    data.longestUsageTime = 18446744073709551615ull;
    data.totalUsageTime = 1234;
    data.startCount = 4294967295u;
    data.lastUsageUnixTime = 1700000000;
    data.lastUsageTime = "Tue, 14 Nov 2023 22:13:20 UTC";
    data.lastVisibleGUIElements = " SensorConfig - Prefs";
    data.additionalFields = {"", "3", "multi\nline = [x]"};
    return data;
}

TEST(AppTrackerData, RecordSurvivesTheFileTextRoundTrip) {
    const AppTrackerData written = sampleRecord();
    IniFile out;
    written.writeToIni(&out);
    IniFile in;
    in.setFromString(out.toString().c_str());
    AppTrackerData read("dev-9");
    EXPECT_TRUE(read.readFromIni(&in));
    EXPECT_EQ(read.appVersion, written.appVersion);
    EXPECT_EQ(read.longestUsageTime, written.longestUsageTime);
    EXPECT_EQ(read.totalUsageTime, written.totalUsageTime);
    EXPECT_EQ(read.startCount, written.startCount);
    EXPECT_EQ(read.lastUsageUnixTime, written.lastUsageUnixTime);
    EXPECT_EQ(read.lastUsageTime, written.lastUsageTime);
    EXPECT_EQ(read.lastVisibleGUIElements, written.lastVisibleGUIElements);
    EXPECT_EQ(read.additionalFields, written.additionalFields);

    AppTrackerData otherDevice("dev-8");
    otherDevice.startCount = 5;
    EXPECT_TRUE(otherDevice.readFromIni(&in));
    EXPECT_EQ(otherDevice.startCount, 0u) << "a missing section gives the defaults";
}

TEST(AppTrackerData, CSVAndRPCForms) {
    AppTrackerData data = sampleRecord();
    data.additionalFields = {"7"};
    EXPECT_EQ(data.calcCSVLine(), "dev-9,Quarven-3.2,Linux,18446744073709551615,1234,4294967295,1700000000,"
                                  "Tue, 14 Nov 2023 22:13:20 UTC, SensorConfig - Prefs,7\r\n");
    std::unique_ptr<ObjectValue> object(AppTrackerData::create(data));
    EXPECT_EQ(longMember(*object, "longestUsageTime"), -1) << "the same 64 bits in a long";
    EXPECT_EQ(longMember(*object, "startCount"), 4294967295l) << "widened without sign";
    EXPECT_EQ(fieldsMember(*object), std::vector<std::string>{"7"});
    data.additionalFields.clear();
    data.lastUsageTime = "x";
    EXPECT_EQ(data.calcCSVLine(), "dev-9,Quarven-3.2,Linux,18446744073709551615,1234,4294967295,1700000000,x, "
                                  "SensorConfig - Prefs\r\n");
}

TEST(AppTrackerData, DamagedValuesReadAsDefaultsWithinBounds) {
    struct Case {
        const char* name;
        std::string section;
        uint32_t startCount;
        uint64_t totalUsageTime;
        std::vector<std::string> fields;
        bool clean;
    };
    const std::vector<Case> cases = {
        {"plain", "startCount = 3\ntotalUsageTime = 9\n", 3, 9, {}, true},
        {"letters", "startCount = abc\ntotalUsageTime = 9\n", 0, 9, {}, false},
        {"number then text", "startCount = 12x\n", 12, 0, {}, true},
        {"negative does not wrap", "startCount = -3\ntotalUsageTime = -1\n", 0, 0, {}, false},
        {"beyond 32 bits", "startCount = 4294967296\n", 0, 0, {}, false},
        {"beyond 64 bits", "totalUsageTime = 99999999999999999999999\n", 0, 0, {}, false},
        {"count beyond the keys", "additionalFields.size = 5\nadditionalFields[0] = a\nadditionalFields[1] = b\n",
         0, 0, {"a", "b"}, false},
        {"huge count", "additionalFields.size = 4000000000\nadditionalFields[0] = a\n", 0, 0, {"a"}, false},
        {"count below the keys", "additionalFields.size = 1\nadditionalFields[0] = a\nadditionalFields[1] = b\n",
         0, 0, {"a"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini;
        ini.setFromString(("[d]\n" + c.section).c_str());
        AppTrackerData data("d");
        data.additionalFields = {"stale"};
        EXPECT_EQ(data.readFromIni(&ini), c.clean);
        EXPECT_EQ(data.startCount, c.startCount);
        EXPECT_EQ(data.totalUsageTime, c.totalUsageTime);
        EXPECT_EQ(data.additionalFields, c.fields);
    }
    // Every key present but the count: the count caps what is read.
    IniFile many;
    many.sections["d"]["additionalFields.size"] = "1000000";
    for (int i = 0; i < 1500; ++i) many.sections["d"]["additionalFields[" + std::to_string(i) + "]"] = "v";
    AppTrackerData data("d");
    EXPECT_FALSE(data.readFromIni(&many));
    EXPECT_EQ(data.additionalFields.size(), AppTrackerData::maxAdditionalFields);
}

TEST_F(AppTrackerTest, DamagedFileIsRewrittenWithTheDefaults) {
    dir.write("data/statistics.ini", "[" + kId + "]\nstartCount = garbage\nadditionalFields.size = 99999999\n");
    auto tracker = start();
    EXPECT_EQ(savedKey("startCount"), "1");
    EXPECT_EQ(savedKey("additionalFields.size"), "0");
}

}  // namespace
