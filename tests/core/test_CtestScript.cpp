// The test command's runner (scripts/ctest.sh) on a small CTest project of its
// own: a test that fails once and passes when run again does not fail the run,
// but is named as flaky at the end; a test that fails twice fails the run and
// is not called flaky.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome {
    int code = -1;
    std::string out;
};

// Configures a project with the given add_test lines and runs ctest.sh on it.
Outcome runScript(const std::string& tests) {
    TempDir project;
    project.write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\nproject(runner NONE)\nenable_testing()\n" + tests);
    const std::string build = project.path("build");
    const std::string script = std::string(QUARVEN_SOURCE_DIR) + "/scripts/ctest.sh";
    Outcome outcome;
    std::string err;
    outcome.code = runToEnd("/bin/sh",
                            {"-c", "cmake -S '" + project.path() + "' -B '" + build + "' > /dev/null && bash '" +
                                       script + "' '" + build + "' 2"},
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
