// Every autopilot sentence read by an independent reader (pynmea2, run by
// read_autopilot_sentences.py): each parses with its checksum checked, the
// void ones say invalid, and the example scene's read back to its values.
#include "AutopilotTestSupport.h"

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace {

using namespace aptest;

// A Python that has pynmea2 (Debian's python3-nmea2 lives with the system
// interpreter); empty when none has.
std::string pythonWithPynmea2() {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        const std::string probe = std::string(python) + " -c 'import pynmea2' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return "";
}

TEST(AutopilotSentencesReader, AllSevenParseWithAnIndependentReader) {
    const std::string python = pythonWithPynmea2();
    if (python.empty()) GTEST_SKIP() << "pynmea2 is not installed (Debian: python3-nmea2)";
    std::string lines;
    {
        AutopilotScene scene;
        for (int slot = 0; slot < kAutopilotSlotCount; ++slot) lines += "live\t" + scene.build(slot);
        useNonIntegerCourseValues() = false;
        lines += "courses\t" + scene.build(SLOT_GPAPB);
        useNonIntegerCourseValues() = true;
        for (const char* name : {"EDDF,1", "M\xC3\x9CNCHEN-RIEMS\xC3\x9CX", "\xFF*$"}) {
            scene.vor.ident = name;
            lines += "name\t" + scene.build(SLOT_GPRMB) + "name\t" + scene.build(SLOT_GPAPB);
        }
        scene.fix().latitude = -33.8688, scene.fix().longitude = -151.2093;
        lines += "south-west\t" + scene.build(SLOT_GPRMC) + "south-west\t" + scene.build(SLOT_GPGGA);
    }
    {
        AutopilotScene scene;
        for (int slot = 0; slot < kAutopilotSlotCount; ++slot)
            if (slot != SLOT_GPGGA && slot != SLOT_PGRMZ) lines += "void\t" + scene.build(slot, false);
    }
    TempDir dir;
    const std::string file = dir.write("sentences.txt", lines);
    const std::string command =
        python + " " + QUARVEN_SOURCE_DIR "/tests/sensors/links/read_autopilot_sentences.py " + file;
    EXPECT_EQ(std::system(command.c_str()), 0) << "the reader's complaints are printed above";
}

} // namespace
