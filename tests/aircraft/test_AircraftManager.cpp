// The aircraft manager on real files: the first start, loading what a damaged
// file still holds, deleting with renumbering, saving that keeps a damaged
// file aside, replace and merge imports with their engine sections, export,
// and a save killed midway that never leaves a mixed file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/AircraftFakeHost.h"
#include "support/KilledChild.h"
#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "sensors/IEngineSensorIndication.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

namespace fs = std::filesystem;

namespace {
const std::string kData = std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AircraftManagerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();  // each indication tells what it loads
        fs::create_directories(home.path() + "/data");
    }
    void TearDown() override {
        if (capturing) testing::internal::GetCapturedStdout();
    }
    // Ends the capture, so that what follows (a skip's reason, which the test command reads) is printed.
    void stopCapture() {
        testing::internal::GetCapturedStdout();
        capturing = false;
    }
    bool capturing = true;

    std::string file() const { return home.path() + "/data/aircrafts.ini"; }
    void install(const std::string& fixture) { fs::copy_file(kData + fixture, file()); }
    std::unique_ptr<AircraftManager> open() {
        auto fake = std::make_unique<AircraftFakeHost>(home.path());
        host = fake.get();
        return std::make_unique<AircraftManager>(std::move(fake));
    }
    std::vector<std::string> names(AircraftManager& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.getAircraftCount(); ++i) out.push_back(m.getAircraft(i)->name);
        return out;
    }

    TempDir home;
    AircraftFakeHost* host = nullptr;
};
}  // namespace

TEST_F(AircraftManagerFiles, TheFirstStartGivesOneDefaultProfileInUse) {
    install("first-start.ini");
    auto m = open();
    ASSERT_EQ(m->getAircraftCount(), 1);
    EXPECT_EQ(m->getCurrentAircraftIndex(), 0);
    Aircraft* a = m->getAircraft(m->getCurrentAircraftIndex());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Default");
    EXPECT_EQ(a->Vso, 45);
    EXPECT_EQ(a->Vbg, 60);
    EXPECT_DOUBLE_EQ(a->inverseGlideRatio, 9.35);
    EXPECT_TRUE(host->logLines.empty());
}

TEST_F(AircraftManagerFiles, MissingFileOrIndexGivesNoProfileInUse) {
    {
        auto m = open();
        EXPECT_EQ(m->getAircraftCount(), 0);
        EXPECT_EQ(m->getCurrentAircraftIndex(), 0);
        EXPECT_EQ(m->getAircraft(0), nullptr);
    }
    install("three-profiles.ini");
    IniFile edited(file());
    edited.set("", "currentAircraft", "5");
    ASSERT_TRUE(edited.save(file()));
    auto m = open();
    EXPECT_EQ(m->getCurrentAircraftIndex(), 5);
    for (int i : {-1, 3, 5}) EXPECT_EQ(m->getAircraft(i), nullptr) << i;
    ASSERT_TRUE(m->saveAircrafts(true));
    EXPECT_EQ(IniFile(file()).get("", "currentAircraft"), "5");
}

TEST_F(AircraftManagerFiles, DeletingRenumbersAndTakesTheEngineSectionsAlong) {
    install("three-profiles.ini");
    auto m = open();
    ASSERT_EQ(names(*m), (std::vector<std::string>{"D-EAAA", "D-EBBB", "D-KCCC"}));
    EXPECT_EQ(m->getCurrentAircraftIndex(), 2);
    for (int bad : {-1, 3}) m->removeAircraft(bad);
    m->removeAircraft(1);
    ASSERT_TRUE(m->saveAircrafts(true));
    IniFile saved(file());
    EXPECT_EQ(saved.get("", "aircraftCount"), "2");
    EXPECT_EQ(saved.get("A0", "Name"), "D-EAAA");
    EXPECT_EQ(saved.get("A1", "Name"), "D-KCCC");
    EXPECT_EQ(saved.get("A1", "engineSensorLink"), "300");
    EXPECT_FALSE(saved.isSectionAvailable("A2"));
    for (const auto& s : saved.sections) EXPECT_NE(s.first.rfind("200.", 0), 0u) << s.first;
    EXPECT_EQ(saved.get("100.CounterSensor0", "name"), "RPM one");
    EXPECT_EQ(saved.get("300.CounterSensor0", "name"), "RPM three");
    // Reading it again gives the same profiles with their own indications.
    auto again = open();
    EXPECT_EQ(names(*again), (std::vector<std::string>{"D-EAAA", "D-KCCC"}));
    EXPECT_EQ(again->getAircraft(1)->indications[16]->getName(), L"RPM\nthree");
}

TEST_F(AircraftManagerFiles, ADamagedFileLoadsWhatIsReadableAndIsKeptAsideBeforeTheFirstSave) {
    install("damaged.ini");
    const std::string before = readAll(file());
    auto m = open();
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Kept", "Also kept"}));
    EXPECT_EQ(m->getAircraft(0)->Vso, 44);
    EXPECT_EQ(m->getAircraft(1)->Vso, 0);
    EXPECT_EQ(m->getCurrentAircraftIndex(), 0);
    EXPECT_EQ(host->logLines.size(), 1u);
    // Nothing is written until the pilot confirms a change.
    EXPECT_EQ(readAll(file()), before);
    ASSERT_TRUE(m->saveAircrafts(true));
    EXPECT_EQ(readAll(file() + ".bak"), before);
    IniFile saved(file());
    EXPECT_EQ(saved.get("", "aircraftCount"), "2");
    EXPECT_EQ(saved.get("A1", "Name"), "Also kept");
    // A second save replaces the file only: the kept copy stays the damaged one.
    ASSERT_TRUE(m->saveAircrafts(true));
    EXPECT_EQ(readAll(file() + ".bak"), before);
    EXPECT_FALSE(fs::exists(file() + ".bak.1"));
}

TEST_F(AircraftManagerFiles, AFailedSaveIsToldAndKeepsTheOldFile) {
    install("three-profiles.ini");
    const std::string before = readAll(file());
    auto m = open();
    m->removeAircraft(0);
    // The folder cannot take the temporary file any more.
    fs::permissions(home.path() + "/data", fs::perms::owner_read | fs::perms::owner_exec);
    if (access((home.path() + "/data").c_str(), W_OK) == 0) {
        fs::permissions(home.path() + "/data", fs::perms::owner_all);
        stopCapture();
        GTEST_SKIP() << "folder permissions do not stop root (a user who writes into read-only folders)";
    }
    EXPECT_FALSE(m->saveAircrafts(true));
    fs::permissions(home.path() + "/data", fs::perms::owner_all);
    EXPECT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(readAll(file()), before);
}

TEST_F(AircraftManagerFiles, ReplaceImportTakesExactlyTheImportedProfiles) {
    install("three-profiles.ini");
    auto m = open();
    std::string why;
    ASSERT_TRUE(m->importData(readAll(kData + "other-home-export.ini"), false, &why));
    EXPECT_EQ(names(*m), (std::vector<std::string>{"D-EBBB", "D-MNEW"}));
    EXPECT_EQ(m->getCurrentAircraftIndex(), 1);
    EXPECT_EQ(host->reloads, 1);
    IniFile saved(file());
    EXPECT_FALSE(saved.isSectionAvailable("100.AnalogSensor0"));
    EXPECT_FALSE(saved.isSectionAvailable("A2"));
    EXPECT_EQ(saved.get("900.CounterSensor0", "name"), "Foreign RPM");
    EXPECT_EQ(saved.get("A0", "L1"), "Mayday|Squawk 7700");
}

TEST_F(AircraftManagerFiles, MergeImportAddsNewProfilesAndNewChecklistsOnly) {
    install("three-profiles.ini");
    auto m = open();
    ASSERT_TRUE(m->importData(readAll(kData + "other-home-export.ini"), true));
    EXPECT_EQ(names(*m), (std::vector<std::string>{"D-EAAA", "D-EBBB", "D-KCCC", "D-MNEW"}));
    EXPECT_EQ(m->getCurrentAircraftIndex(), 2);  // the local choice stays
    Aircraft* bbb = m->getAircraft(1);
    ASSERT_EQ(bbb->getCheckListCount(), 3);
    EXPECT_EQ(bbb->checkLists[0].items, std::vector<std::string>{"Brakes"});  // the local "Start" stays
    EXPECT_EQ(bbb->checkLists[2].name, "Emergency");
    EXPECT_EQ(bbb->checkLists[2].items, (std::vector<std::string>{"Mayday", "Squawk 7700"}));
    EXPECT_EQ(bbb->engineSensorLink, "200");
    EXPECT_EQ(bbb->Vne, 160);
    // The new profile brings no foreign engine sections: a fresh link with the defaults.
    Aircraft* added = m->getAircraft(3);
    EXPECT_EQ(added->Vso, 30);
    EXPECT_NE(added->engineSensorLink, "900");
    IniFile saved(file());
    EXPECT_FALSE(saved.isSectionAvailable("900.CounterSensor0"));
    EXPECT_EQ(saved.get("A3", "engineSensorLink"), added->engineSensorLink);
    EXPECT_TRUE(saved.isSectionAvailable(added->engineSensorLink + ".CounterSensor0"));
    EXPECT_EQ(saved.get("100.CounterSensor0", "name"), "RPM one");
    // Merging the same text again adds nothing.
    ASSERT_TRUE(m->importData(readAll(kData + "other-home-export.ini"), true));
    EXPECT_EQ(m->getAircraftCount(), 4);
    EXPECT_EQ(m->getAircraft(1)->getCheckListCount(), 3);
}

TEST_F(AircraftManagerFiles, AnImportWithoutProfilesChangesNothing) {
    install("three-profiles.ini");
    const std::string before = readAll(file());
    auto m = open();
    for (bool merge : {false, true}) {
        for (const char* text : {"", "garbage\n[x]\ny = 1\n", "aircraftCount = 3\n", "aircraftCount = 0\n[A0]\nName = x\n"}) {
            std::string why;
            EXPECT_FALSE(m->importData(text, merge, &why)) << text;
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(m->getAircraftCount(), 3);
        }
    }
    EXPECT_EQ(readAll(file()), before);
    EXPECT_EQ(host->reloads, 0);
}

TEST_F(AircraftManagerFiles, AnExportReadsBackTheSame) {
    install("three-profiles.ini");
    auto m = open();
    m->getAircraft(0)->name = "Renamed, unsaved";
    const std::string text = m->exportData();
    EXPECT_EQ(IniFile(file()).get("A0", "Name"), "D-EAAA");  // the disk is not written
    TempDir other;
    fs::create_directories(other.path() + "/data");
    auto fake = std::make_unique<AircraftFakeHost>(other.path());
    AircraftManager there(std::move(fake));
    ASSERT_TRUE(there.importData(text, false));
    EXPECT_EQ(there.exportData(), text);
    EXPECT_EQ(there.getAircraft(0)->name, "Renamed, unsaved");
}

TEST_F(AircraftManagerFiles, ASaveKilledMidwayLeavesTheOldFileOrTheNewOne) {
    install("three-profiles.ini");
    const bool killed = killWhileWorking([&](const std::function<void()>& ready) {
        auto m = open();
        for (unsigned n = 0;; ++n) {
            // Two whole states, each far larger than one write.
            m->getAircraft(0)->name = n % 2 ? "odd" : "even";
            for (auto& list : m->getAircraft(1)->checkLists) list.items.assign(200 + n % 2, std::string(50, 'x'));
            m->saveAircrafts(true);
            if (n == 20) ready();  // the child is saving in its loop
        }
    });
    ASSERT_TRUE(killed);
    IniFile left(file());
    const std::string name = left.get("A0", "Name");
    EXPECT_TRUE(name == "odd" || name == "even") << name;
    EXPECT_EQ(left.get("", "aircraftCount"), "3");
    const std::string items = left.get("A1", "L1");
    const size_t count = std::count(items.begin(), items.end(), '|') + 1;
    EXPECT_EQ(count, name == "odd" ? 201u : 200u);
    EXPECT_EQ(left.get("A2", "Name"), "D-KCCC");
    // The killed save's temporary file is cleared at the next start.
    IniFile::removeSaveLeftovers(home.path() + "/data");
    auto m = open();
    EXPECT_EQ(m->getAircraftCount(), 3);
}
