// The test command's runner (scripts/ctest.sh) on a small CTest project of its
// own: a test that fails once and passes when run again does not fail the run,
// but is named as flaky at the end; a test that fails twice fails the run and
// is not called flaky.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string out;
};

// Configures a project with the given add_test lines and runs ctest.sh on it; the seconds per phase go to
// `phases` when one is given (never to the phase table of a test command this test runs under).
Outcome runScript(const std::string& tests, const std::string& phases = "", TempDir&& project = TempDir()) {
    project.write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\nproject(runner NONE)\nenable_testing()\n" + tests);
    const std::string build = project.path("build");
    const std::string script = std::string(QUARVEN_SOURCE_DIR) + "/scripts/ctest.sh";
    Outcome outcome;
    std::string err;
    outcome.code = runToEnd("/bin/sh",
                            {"-c", "cmake -S '" + project.path() + "' -B '" + build + "' > /dev/null && " +
                                       (phases.empty() ? std::string("env -u QUARVEN_PHASES")
                                                       : "QUARVEN_PHASES='" + phases + "'") +
                                       " bash '" + script + "' '" + build + "' 2"},
                            {}, project, &outcome.out, &err, 120);
    outcome.out += err;
    return outcome;
}

// Fails on its first run only (a mark file in the build folder, the tests' working folder).
const char kShaky[] = "add_test(NAME Shaky.FailsOnce COMMAND sh -c \"test -e once || { touch once; exit 1; }\")\n";
const char kSteady[] = "add_test(NAME Steady.Passes COMMAND true)\n";
const char kBroken[] = "add_test(NAME Broken.AlwaysFails COMMAND false)\n";

}  // namespace

TEST(CtestScript, ARescuedTestIsNamedAsFlakyAndARealFailureIsNot) {
    const struct {
        const char* what;
        std::string tests;
        int code;
        bool flaky;  // Shaky.FailsOnce named as flaky
    } cases[] = {
        {"all pass", std::string(kSteady), 0, false},
        {"one rescued", std::string(kSteady) + kShaky, 0, true},
        {"one rescued, one broken", std::string(kShaky) + kBroken, 1, true},
    };
    for (const auto& c : cases) {
        const Outcome o = runScript(c.tests);
        EXPECT_EQ(o.code, c.code) << c.what << "\n" << o.out;
        EXPECT_EQ(o.out.find("ctest.sh: 1 flaky test(s): failed, then passed when run again alone:\n"
                             "ctest.sh:   Shaky.FailsOnce\n") != std::string::npos,
                  c.flaky)
            << c.what << "\n" << o.out;
        EXPECT_EQ(o.out.find("ctest.sh:   Broken.AlwaysFails"), std::string::npos) << c.what << ": failed twice, no flake";
        if (!c.flaky) {
            EXPECT_EQ(o.out.find("flaky"), std::string::npos) << c.what << "\n" << o.out;
        }
    }
}

// Where a test runs is its label: the unlabelled ones first, side by side, then "own-display", then
// "serial" one at a time; each runs once, and each phase's seconds are stamped for the phase table.
TEST(CtestScript, TestsRunOnceEachInTheirLabelsPhaseAndThePhasesAreStamped) {
    TempDir project;
    const std::string runs = project.path("build/runs");
    const std::string phases = project.path("phases.tsv");
    auto test = [&](const std::string& name, const std::string& label) {
        std::string line = "add_test(NAME " + name + " COMMAND sh -c \"echo " + name + " >> '" + runs + "'\")\n";
        if (!label.empty()) line += "set_tests_properties(" + name + " PROPERTIES LABELS " + label + ")\n";
        return line;
    };
    const Outcome o = runScript(test("Last.Serial", "serial") + test("Own.Display", "own-display") +
                                    test("Plain.First", "") + std::string(kShaky),
                                phases, std::move(project));
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(TempDir::read(runs), "Plain.First\nOwn.Display\nLast.Serial\n") << o.out;
    std::string names;
    const std::string table = TempDir::read(phases);
    for (size_t at = 0; at < table.size();) {
        const size_t tab = table.find('\t', at), end = table.find('\n', at);
        ASSERT_NE(tab, std::string::npos) << table;
        ASSERT_LT(tab, end) << table;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(table[tab + 1]))) << "seconds after the tab: " << table;
        names += table.substr(at, tab - at) + ";";
        at = end + 1;
    }
    EXPECT_EQ(names, "parallel tests;own-display tests;serial tests;reruns;") << table;
}
