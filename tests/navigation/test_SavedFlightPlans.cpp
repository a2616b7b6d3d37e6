// The saved flight plans in "data/fpl.ini" of a temporary home: the keys each
// plan gets, loading a plan back, the exchange text, names of any text, and
// the pilot's plans kept through damaged files, failed saves and empty imports.
#include "PlanTestSupport.h"
#include "support/TempDir.h"

#include "navigation/DirectProcedureFactory.h"
#include "navigation/NullProcedure.h"
#include "navigation/NullProcedureFactory.h"
#include "navigation/ProcedureFactories.h"
#include "util/utf8.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

using namespace plantest;

// The common keys every procedure writes (without "ownType", which only chart elements have).
// A file's bytes; empty for a folder or anything else that is no readable file.
std::string bytesOf(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? TempDir::read(path) : std::string();
}

const std::vector<std::string> kCommonSuffixes = {
    "altitudeTolerance", "checkAltitude",     "checkCourse",       "checkGroundSpeed", "locpos.latitude",
    "locpos.longitude",  "loctype",           "name",              "positionTolerance", "speedTolerance",
    "targetAltitude",    "targetGroundSpeed", "targetTurnRate"};

class SavedPlansTest : public ::testing::Test, public PlanSetup {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.path("data"));
        restart();
    }
    // A new flight plan over the home, with the factories in the context's order.
    void restart() {
        plan.reset();
        host.home = home.path() + "/";
        host.logLines.clear();
        plan = std::make_unique<ProcedureManager>(&host);
        plan->addProcedureFactory(new NullProcedureFactory());
        plan->addProcedureFactory(new DirectProcedureFactory(&host));
        plan->addProcedureFactory(new HoldingProcedureFactory(&host));
        plan->addProcedureFactory(new ApproachProcedureFactory(&host));
        plan->addProcedureFactory(new InterceptProcedureFactory(&host));
        useOwnShip(11.0, 47.0, 1000.0, 100.0, 0.0);
    }
    IProcedureFactory* direct() { return plan->getProcedureFactory(1); }
    DirectProcedure* legTo(double lon, double lat) { return new DirectProcedure(ChartPosition{lon, lat}, direct()); }
    std::string file() const { return home.path("data/fpl.ini"); }
    std::vector<double> plannedLatitudes() {
        std::vector<double> latitudes;
        for (IProcedure* p : plan->getProcedures()) latitudes.push_back(p->locationPosition.latitude);
        return latitudes;
    }
    std::wstring overlay() {
        for (const auto& m : host.messages) return m.second.text;
        return std::wstring();
    }
    std::string said() { return convertWStringToUtf8String(overlay()); }

    TempDir home;
};

TEST_F(SavedPlansTest, EachProcedureKindWritesItsKeysIntoThePlansSection) {
    struct Kind {
        const char* name;
        std::function<IProcedure*()> make;
    };
    const std::vector<Kind> kinds = {
        {"Direct", [&] { return legTo(11.5, 47.5); }},
        {"Unspecified", [&] { return plan->getProcedureFactory(0)->Create(); }},
    };
    for (const Kind& kind : kinds) {
        plan->deleteAllProcedures();
        plan->addProcedure(kind.make());
        plan->addProcedure(kind.make());
        ASSERT_TRUE(plan->insertFlightPlan("Home"));
        std::set<std::string> expected = {"cnt"};
        for (int i = 0; i < 2; ++i)
            for (const std::string& suffix : kCommonSuffixes)
                expected.insert("proc[" + std::to_string(i) + "]." + suffix);
        std::set<std::string> keys;
        for (const auto& entry : plan->getSavedFlightPlans()->getSection("Home")) keys.insert(entry.first);
        EXPECT_EQ(keys, expected) << kind.name;
        EXPECT_EQ(plan->getSavedFlightPlans()->get("Home", "cnt"), "2") << kind.name;
        EXPECT_EQ(plan->getSavedFlightPlans()->get("Home", "proc[1].name"), kind.name);
    }
    // Nothing is on disk before the save, and the section survives it.
    EXPECT_FALSE(std::filesystem::exists(file()));
    ASSERT_TRUE(plan->saveFlightPlans());
    EXPECT_EQ(IniFile(file()).get("Home", "proc[0].name"), "Unspecified");
}

TEST_F(SavedPlansTest, SavingAgainDropsTheOldKeysAndLoadingStartsWithTheFirstProcedure) {
    for (double lat : {47.1, 47.2, 47.3}) plan->addProcedure(legTo(11.0, lat));
    plan->setCurrentProcedure(1);
    ASSERT_TRUE(plan->insertFlightPlan("Home"));
    EXPECT_EQ(plan->getSavedFlightPlans()->get("Home", "cnt"), "3");
    plan->deleteCurrentProcedure();
    ASSERT_TRUE(plan->insertFlightPlan("Home"));
    EXPECT_EQ(plan->getSavedFlightPlans()->get("Home", "cnt"), "2");
    EXPECT_FALSE(plan->getSavedFlightPlans()->isAvailable("Home", "proc[2].name"));
    ASSERT_TRUE(plan->saveFlightPlans());

    restart();
    plan->addProcedure(legTo(12.0, 48.0));
    host.clear();
    plan->retrieveFlightPlan("Home");
    EXPECT_EQ(plannedLatitudes(), (std::vector<double>{47.1, 47.3}));
    EXPECT_EQ(plan->getCurrentProcedure(), plan->getProcedures().front());
    EXPECT_FALSE(plan->getCurrentProcedure()->courseList.empty()) << "the course lists are recomputed";
    EXPECT_GE(host.changes(), 2) << "emptied, then loaded";

    plan->retrieveFlightPlan("Nowhere");
    EXPECT_EQ(plan->getProcedureCount(), 0) << "an unknown name gives an empty plan";
    EXPECT_EQ(plan->getCurrentProcedure(), plan->getNullProcedure());
}

TEST_F(SavedPlansTest, EntriesOfUnknownOrNotYetRebuildableKindsAreSkipped) {
    // What a later program version, or another kind, may have written.
    const std::string text = "[Trip]\ncnt = 5\n"
                             "proc[0].name = Direct\nproc[0].locpos.latitude = 47.1\nproc[0].loctype = 1\n"
                             "proc[1].name = Glider Tow\nproc[1].locpos.latitude = 47.2\n"
                             "proc[2].name = Approach\nproc[2].locpos.latitude = 47.3\n"
                             "proc[3].locpos.latitude = 47.4\n"
                             "proc[4].name = Direct\nproc[4].locpos.latitude = 47.5\nproc[4].loctype = 1\n";
    ASSERT_TRUE(plan->importData(text, true));
    plan->retrieveFlightPlan("Trip");
    EXPECT_EQ(plannedLatitudes(), (std::vector<double>{47.1, 47.5}));
}

TEST_F(SavedPlansTest, ACutShortFileAndAHugeCountLoadWhatIsThereInOrder) {
    for (double lat : {47.1, 47.2, 47.3}) plan->addProcedure(legTo(11.0, lat));
    ASSERT_TRUE(plan->insertFlightPlan("Home"));
    std::string text = plan->exportData();
    // Cut inside the last procedure, after its name (keys are in byte order: "name" before "positionTolerance").
    text = text.substr(0, text.find("proc[2].positionTolerance"));
    struct Case {
        const char* label;
        std::string text;
    } cases[] = {{"cut short", text},
                 {"huge count", "[Home]\ncnt = 99999999999999999\nproc[0].name = Direct\nproc[0].loctype = 1\n"
                                "proc[0].locpos.latitude = 47.1\nproc[7].name = Direct\nproc[7].loctype = 1\n"
                                "proc[7].locpos.latitude = 47.7\n"},
                 {"count below the procedures", "[Home]\ncnt = 1\nproc[0].name = Direct\nproc[0].loctype = 1\n"
                                                "proc[0].locpos.latitude = 47.1\nproc[1].name = Direct\n"},
                 {"a number past 32 bits", "[Home]\ncnt = 4294967297\nproc[0].name = Direct\nproc[0].loctype = 1\n"
                                           "proc[0].locpos.latitude = 47.1\nproc[4294967296].name = Direct\n"},
                 {"no count", "[Home]\nproc[0].name = Direct\n"},
                 {"negative count", "[Home]\ncnt = -3\nproc[0].name = Direct\n"}};
    const std::vector<std::vector<double>> expected = {{47.1, 47.2, 47.3}, {47.1, 47.7}, {47.1}, {47.1}, {}, {}};
    for (size_t c = 0; c < std::size(cases); ++c) {
        home.write("data/fpl.ini", cases[c].text);
        restart();
        plan->retrieveFlightPlan("Home");
        EXPECT_EQ(plannedLatitudes(), expected[c]) << cases[c].label;
    }
}

// A saved leg at no place on the earth is left out with the plan's name in
// the message: a NaN read as 0 was a leg to 0 N 0 E, 91 and 540 degrees and
// 1e308 were taken as they were. The plan's other legs load.
TEST_F(SavedPlansTest, ALegAtNoPlaceOnTheEarthIsLeftOutAndNamed) {
    const struct {
        const char* latitude;
        const char* longitude;
    } cases[] = {{"nan", "11"}, {"47", "inf"}, {"-inf", "11"}, {"91", "11"}, {"47", "540"},
                 {"1e308", "11"}, {"47", "-1e308"}, {"47.1abc", "11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
        home.write("data/fpl.ini", std::string("[Alps Trip]\ncnt = 3\n") +
                                       "proc[0].name = Direct\nproc[0].loctype = 1\nproc[0].locpos.latitude = 47.1\n"
                                       "proc[1].name = Direct\nproc[1].loctype = 1\nproc[1].locpos.latitude = " +
                                       c.latitude + "\nproc[1].locpos.longitude = " + c.longitude +
                                       "\nproc[2].name = Direct\nproc[2].loctype = 1\nproc[2].locpos.latitude = 47.3\n");
        restart();
        plan->retrieveFlightPlan("Alps Trip");
        EXPECT_EQ(plannedLatitudes(), (std::vector<double>{47.1, 47.3}));
        EXPECT_NE(said().find("The flight plan \"Alps Trip\": its leg 2 lies at no place on the earth"),
                  std::string::npos)
            << said();
    }
    // The edges of the earth are places on it, in either longitude convention.
    home.write("data/fpl.ini", "[Poles]\ncnt = 2\nproc[0].name = Direct\nproc[0].loctype = 1\n"
                               "proc[0].locpos.latitude = -90\nproc[0].locpos.longitude = 359.5\n"
                               "proc[1].name = Direct\nproc[1].loctype = 1\nproc[1].locpos.latitude = 90\n"
                               "proc[1].locpos.longitude = -180\n");
    restart();
    plan->retrieveFlightPlan("Poles");
    EXPECT_EQ(plannedLatitudes(), (std::vector<double>{-90.0, 90.0}));
}

TEST_F(SavedPlansTest, MergeKeepsStoredPlansReplaceTakesExactlyTheText) {
    plan->addProcedure(legTo(11.0, 47.1));
    ASSERT_TRUE(plan->insertFlightPlan("Home"));
    ASSERT_TRUE(plan->insertFlightPlan("Stay"));
    ASSERT_TRUE(plan->saveFlightPlans());
    const std::string text = "[Home]\ncnt = 0\nother = key\n[Away]\ncnt = 0\n";

    ASSERT_TRUE(plan->importData(text, true));
    IniFile* saved = plan->getSavedFlightPlans();
    EXPECT_EQ(saved->get("Home", "cnt"), "1") << "the stored Home stays";
    EXPECT_FALSE(saved->isAvailable("Home", "other"));
    EXPECT_TRUE(saved->isSectionAvailable("Away"));
    EXPECT_TRUE(saved->isSectionAvailable("Stay"));
    EXPECT_EQ(IniFile(file()).toString(), saved->toString()) << "written at once";

    const std::string before = TempDir::read(file());
    ASSERT_TRUE(plan->importData(text, false));
    IniFile expected;
    expected.setFromString(text.c_str());
    EXPECT_EQ(plan->getSavedFlightPlans()->toString(), expected.toString());
    EXPECT_EQ(IniFile(file()).toString(), expected.toString());
    EXPECT_EQ(TempDir::read(file() + ".bak"), before) << "the replaced plans are kept";
    EXPECT_EQ(plan->getProcedureCount(), 1) << "the present plan is not touched";
}

TEST_F(SavedPlansTest, ExportThenImportGivesTheSamePlans) {
    for (double lat : {47.1, 47.2}) plan->addProcedure(legTo(11.25, lat));
    ASSERT_TRUE(plan->insertFlightPlan("One"));
    plan->deleteCurrentProcedure();
    ASSERT_TRUE(plan->insertFlightPlan("Two"));
    const std::string text = plan->exportData();

    TempDir other;
    std::filesystem::create_directories(other.path("data"));
    host.home = other.path() + "/";
    restart();
    host.home = other.path() + "/";
    ASSERT_TRUE(plan->importData(text, false));
    EXPECT_EQ(plan->exportData(), text);
    plan->retrieveFlightPlan("One");
    EXPECT_EQ(plannedLatitudes(), (std::vector<double>{47.1, 47.2}));
}

TEST_F(SavedPlansTest, AnImportWithoutAPlanReplacesNothing) {
    plan->addProcedure(legTo(11.0, 47.1));
    ASSERT_TRUE(plan->insertFlightPlan("Home"));
    ASSERT_TRUE(plan->saveFlightPlans());
    const std::string before = TempDir::read(file());
    for (const char* text : {"", "; nothing\n", "cnt = 3\n", "\x01\x02garbage"}) {
        host.messages.clear();
        EXPECT_FALSE(plan->importData(text, false)) << text;
        EXPECT_TRUE(plan->getSavedFlightPlans()->isSectionAvailable("Home")) << text;
        EXPECT_EQ(TempDir::read(file()), before) << text;
        EXPECT_NE(said().find("hold no plan"), std::string::npos) << said();
    }
    EXPECT_FALSE(std::filesystem::exists(file() + ".bak"));
    // Merging nothing adds nothing and keeps the plans.
    EXPECT_TRUE(plan->importData("", true));
    EXPECT_TRUE(plan->getSavedFlightPlans()->isSectionAvailable("Home"));
}

TEST_F(SavedPlansTest, NamesOfAnyTextRoundTripButAnEmptyNameIsRefused) {
    const std::vector<std::string> names = {"Home]", "a = b", "#hash", ";semi", "two\nlines", " blanks around ",
                                            "[Away]", "back\\slash", "Gr\xc3\xbcn"};
    for (size_t i = 0; i < names.size(); ++i) {
        plan->deleteAllProcedures();
        plan->addProcedure(legTo(11.0, 47.0 + 0.01 * static_cast<double>(i + 1)));
        ASSERT_TRUE(plan->insertFlightPlan(names[i])) << names[i];
    }
    for (const char* refused : {"", " ", "\t \n"}) {
        EXPECT_FALSE(plan->insertFlightPlan(refused)) << "[" << refused << "]";
        EXPECT_FALSE(plan->getSavedFlightPlans()->isSectionAvailable(refused));
    }
    ASSERT_TRUE(plan->saveFlightPlans());
    restart();
    EXPECT_EQ(plan->getSavedFlightPlans()->sections.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        plan->retrieveFlightPlan(names[i]);
        ASSERT_EQ(plan->getProcedureCount(), 1) << names[i];
        EXPECT_DOUBLE_EQ(plan->getCurrentProcedure()->locationPosition.latitude, 47.0 + 0.01 * (i + 1)) << names[i];
    }
}

TEST_F(SavedPlansTest, ADamagedFileIsReportedAndKeptUntilTheFirstSaveKeepsItAside) {
    struct Case {
        const char* label;
        std::function<void()> damage;
        const char* reason;
        bool canBeKept; // its bytes can be kept aside, so the save goes ahead
        bool needsNonRoot;
    };
    static const char kBinary[] = "cnt = 1\n\x00\x7f\x01\xff[Home]\n";
    const std::string binary(kBinary, sizeof kBinary - 1);
    const std::vector<Case> cases = {
        {"binary", [&] { home.write("data/fpl.ini", binary); }, "holds binary data", true, false},
        {"unreadable", [&] {
             home.write("data/fpl.ini", "[Home]\ncnt = 0\n");
             chmod(file().c_str(), 0);
         }, "cannot be read (Permission denied)", true, true},
        {"a folder", [&] { std::filesystem::create_directories(file() + "/inside"); }, "is a folder", false, false},
        {"a link loop", [&] { std::filesystem::create_symlink(file(), file()); }, "cannot be read (Too many levels",
         false, false},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && geteuid() == 0) continue; // permissions do not stop root
        std::filesystem::remove_all(home.path("data"));
        std::filesystem::create_directories(home.path("data"));
        c.damage();
        const std::string bytes = bytesOf(file());
        restart();
        host.messages.clear();
        plan->Update(false);
        EXPECT_NE(said().find(file()), std::string::npos) << c.label << ": " << said();
        EXPECT_NE(said().find(c.reason), std::string::npos) << c.label << ": " << said();
        ASSERT_FALSE(host.logLines.empty()) << c.label;
        EXPECT_NE(host.logLines.back().find(c.reason), std::string::npos) << c.label;
        EXPECT_TRUE(plan->getSavedFlightPlans()->sections.empty()) << c.label;
        // Loading, inserting and a refused import leave the file as it is.
        plan->retrieveFlightPlan("Home");
        plan->addProcedure(legTo(11.0, 47.1));
        ASSERT_TRUE(plan->insertFlightPlan("Mine"));
        plan->importData("", false);
        EXPECT_EQ(bytesOf(file()), bytes) << c.label;

        const bool saved = plan->saveFlightPlans();
        EXPECT_EQ(saved, c.canBeKept) << c.label;
        if (c.canBeKept) {
            chmod((file() + ".bak").c_str(), 0600);
            EXPECT_EQ(bytesOf(file() + ".bak"), bytes) << c.label;
            EXPECT_EQ(IniFile(file()).get("Mine", "cnt"), "1") << c.label;
            EXPECT_NE(said().find("kept as " + file() + ".bak"), std::string::npos) << said();
        } else {
            EXPECT_NE(said().find("not saved"), std::string::npos) << c.label << ": " << said();
            EXPECT_TRUE(plan->getSavedFlightPlans()->isSectionAvailable("Mine")) << "kept in memory";
        }
    }
}

TEST_F(SavedPlansTest, ASaveIntoAFolderThatRefusesItIsReportedAndThePlansStay) {
    struct Case {
        const char* label;
        std::function<void()> lock;
        const char* reason;
        bool needsNonRoot;
    } cases[] = {
        {"read-only data/", [&] { chmod(home.path("data").c_str(), 0555); }, "Permission denied", true},
        {"a file in place of data/", [&] {
             std::filesystem::remove_all(home.path("data"));
             home.write("data", "not a folder");
         }, "Not a directory", false},
    };
    for (const Case& c : cases) {
        if (c.needsNonRoot && geteuid() == 0) continue; // permissions do not stop root
        std::filesystem::remove_all(home.path("data"));
        std::filesystem::create_directories(home.path("data"));
        restart();
        plan->addProcedure(legTo(11.0, 47.1));
        ASSERT_TRUE(plan->insertFlightPlan("Home"));
        c.lock();
        host.messages.clear();
        EXPECT_FALSE(plan->saveFlightPlans()) << c.label;
        chmod(home.path("data").c_str(), 0755);
        EXPECT_NE(said().find("could not be saved to " + file()), std::string::npos) << c.label << ": " << said();
        EXPECT_NE(said().find(c.reason), std::string::npos) << c.label << ": " << said();
        EXPECT_NE(host.logLines.back().find("could not be saved"), std::string::npos) << c.label;
        EXPECT_TRUE(plan->getSavedFlightPlans()->isSectionAvailable("Home")) << c.label;
    }
}

} // namespace
