// The seven autopilot sentences on a fake sensor and a fake leg: each one's
// live text, its void or empty form for each missing input, the caps, the
// target names, the heading to steer, and every checksum worked out anew.
#include "AutopilotTestSupport.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "sensors/links/ASensorWithAutopilot.h"
#include "sensors/links/NMEAFieldWriters.h"
#include "sensors/wire/NMEA_Parser.h"

namespace {

using namespace aptest;

const auto& kSlotNames = ASensorWithAutopilot::autopilotPackageNames;


TEST(AutopilotSentences, EachSlotsLiveTextOnTheExampleScene) {
    AutopilotScene scene;
    for (int slot = 0; slot < kAutopilotSlotCount; ++slot)
        EXPECT_EQ(scene.build(slot), sentence(kLiveBodies[slot])) << kSlotNames[slot];
    // The format's own example, checksum included.
    EXPECT_EQ(scene.build(SLOT_GPRMC, true, ""), "$GPRMC,123519.45,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,,*3E");
    useNonIntegerCourseValues() = false;
    EXPECT_EQ(scene.build(SLOT_GPAPB), sentence("$GPAPB,A,A,0.50,R,N,V,V,040,T,INN,045,T,060,T*"));
    useNonIntegerCourseValues() = true;
    EXPECT_EQ(scene.build(SLOT_GPRMB, true, "\n"), sentence(kLiveBodies[SLOT_GPRMB], "\n")) << "the sensor's own end";
}

TEST(AutopilotSentences, TheVoidSentencesCarryTheirChecksums) {
    EXPECT_EQ(voidGPXTE, "$GPXTE,V,A,0,L,N*57");
    AutopilotScene scene;
    scene.plan->deleteAllProcedures();
    std::string xte = scene.build(SLOT_GPXTE);
    EXPECT_EQ(xte, std::string("$GPXTE,V,A,0,L,N*57\x0D\x0A"));
    // Each void sentence and the place of its status field.
    const std::pair<const std::string*, size_t> voids[] = {
        {&voidGPRMC, 13}, {&voidGPRMB, 6}, {&voidGPXTE, 6}, {&voidGPAPB, 6}, {&voidPGRMH, 6}};
    EXPECT_EQ(&voidAutopilotSentence(SLOT_GPRMC), &voidGPRMC);
    EXPECT_EQ(&voidAutopilotSentence(SLOT_GPRMB), &voidGPRMB);
    EXPECT_EQ(&voidAutopilotSentence(SLOT_GPXTE), &voidGPXTE);
    EXPECT_EQ(&voidAutopilotSentence(SLOT_GPAPB), &voidGPAPB);
    EXPECT_EQ(&voidAutopilotSentence(SLOT_PGRMH), &voidPGRMH);
    EXPECT_EQ(voidAutopilotSentence(SLOT_GPGGA), "");
    EXPECT_EQ(voidAutopilotSentence(SLOT_PGRMZ), "");
    for (const auto& v : voids) {
        const std::string body = v.first->substr(0, v.first->size() - 2);
        EXPECT_EQ(*v.first, sentence(body, "")) << *v.first;
        EXPECT_EQ(body.substr(v.second, 3), ",V,") << "the status field says invalid: " << *v.first;
    }
}

// Which slots lose their live text when an input is missing: the others stay live.
struct MissingInput {
    const char* what;
    std::function<void(AutopilotScene&)> take;
    bool fixValid;
    std::set<int> voided;
};

const std::set<int> kAll = {0, 1, 2, 3, 4, 5, 6};
const std::set<int> kGuidance = {SLOT_GPRMB, SLOT_GPXTE, SLOT_GPAPB, SLOT_PGRMH};

const std::vector<MissingInput> kMissingInputs = {
    {"fix not usable (warning level or flags)", [](AutopilotScene&) {}, false, kAll},
    {"no fix record", [](AutopilotScene& s) { s.own->records.erase(ISensorData::GPS); }, true, kAll},
    {"a fix position that is no number",
     [](AutopilotScene& s) { s.fix().latitude = std::nan(""); }, true, kAll},
    {"no sensor manager", [](AutopilotScene& s) { s.sources.sensors = nullptr; }, true, kAll},
    {"no plan (null procedure)", [](AutopilotScene& s) { s.plan->deleteAllProcedures(); }, true, kGuidance},
    {"no flight plan at all", [](AutopilotScene& s) { s.sources.plan = nullptr; }, true, kGuidance},
    {"no ground-speed record", [](AutopilotScene& s) { s.own->records.erase(ISensorData::GROUND_SPEED); }, true,
     {SLOT_GPRMB, SLOT_PGRMH}},
    {"no vertical-speed record", [](AutopilotScene& s) { s.own->records.erase(ISensorData::VERTICAL_SPEED); }, true,
     {SLOT_PGRMH}},
    {"no altitude record", [](AutopilotScene& s) { s.own->records.erase(ISensorData::ALTITUDE); }, true,
     {SLOT_PGRMH}},
    {"vertical speed WRONG",
     [](AutopilotScene& s) { s.own->warnings[ISensorData::VERTICAL_SPEED] = ISensor::WRONG; }, true, {SLOT_PGRMH}},
    {"altitude WRONG", [](AutopilotScene& s) { s.own->warnings[ISensorData::ALTITUDE] = ISensor::WRONG; }, true,
     {SLOT_PGRMH}},
};

TEST(AutopilotSentences, EachMissingInputVoidsItsSentencesOnly) {
    for (const MissingInput& c : kMissingInputs) {
        AutopilotScene scene;
        c.take(scene);
        for (int slot = 0; slot < kAutopilotSlotCount; ++slot) {
            const std::string text = scene.build(slot, c.fixValid);
            if (!c.voided.count(slot))
                EXPECT_EQ(text, sentence(kLiveBodies[slot])) << c.what << ": " << kSlotNames[slot];
            else if (!voidAutopilotSentence(slot).empty())
                EXPECT_EQ(text, voidAutopilotSentence(slot) + "\r\n") << c.what << ": " << kSlotNames[slot];
            else
                EXPECT_EQ(text, "") << c.what << ": " << kSlotNames[slot] << " has no void form";
        }
    }
}

TEST(AutopilotSentences, AVerticalSpeedMaybeWrongStillGuides) {
    AutopilotScene scene;
    scene.own->warnings[ISensorData::VERTICAL_SPEED] = ISensor::MAYBE_WRONG;
    scene.own->warnings[ISensorData::ALTITUDE] = ISensor::MAYBE_WRONG;
    EXPECT_EQ(scene.build(SLOT_PGRMH), sentence(kLiveBodies[SLOT_PGRMH]));
}

TEST(AutopilotSentences, CrossTrackAndDistanceAreCapped) {
    AutopilotScene scene;
    scene.leg->crossTrack = 12.3;
    scene.leg->steerRight = false;
    // 25 degrees of latitude south: some 1500 NM.
    scene.leg->steerPosition = ChartPosition{11.5166667, 48.1173 - 25.0};
    EXPECT_EQ(scene.build(SLOT_GPRMB),
              sentence("$GPRMB,A,9.99,L,---,INN,2307.0380,N,01131.0000,E,999.9,045.2,100.0,V*"));
    EXPECT_EQ(scene.build(SLOT_GPXTE), sentence("$GPXTE,A,A,9.99,L,N*"));
    scene.leg->crossTrack = 9.994;
    EXPECT_EQ(scene.build(SLOT_GPXTE), sentence("$GPXTE,A,A,9.99,L,N*"));
}

// Target names: the characters that would break the framing become "-";
// GPRMB's waypoint field holds 15 bytes, GPAPB's the whole name.
struct NameCase {
    std::string ident;
    std::string rmb;
    std::string apb;
};

const std::vector<NameCase> kNames = {
    {"EDDF,1", "EDDF-1", "EDDF-1"},
    {"A$B*C\nD\rE", "A-B-C-D-E", "A-B-C-D-E"},
    {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOPQRST"},
    {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    // "Ü" takes bytes 15 and 16: the cut leaves it out rather than halve it.
    {"MUENCHEN-RIEMS\xC3\x9C" "X", "MUENCHEN-RIEMS", "MUENCHEN-RIEMS\xC3\x9C" "X"},
    {"M\xC3\x9CNCHEN", "M\xC3\x9CNCHEN", "M\xC3\x9CNCHEN"},
};

TEST(AutopilotSentences, TargetNamesAreCleanedAndCutInGPRMBOnly) {
    for (const NameCase& c : kNames) {
        AutopilotScene scene;
        scene.vor.ident = c.ident;
        EXPECT_EQ(scene.build(SLOT_GPRMB),
                  sentence("$GPRMB,A,0.50,R,---," + c.rmb + ",4817.0380,N,01131.0000,E,010.0,045.2,100.0,V*"))
            << c.ident;
        EXPECT_EQ(scene.build(SLOT_GPAPB), sentence("$GPAPB,A,A,0.50,R,N,V,V,040.0,T," + c.apb + ",045.2,T,060.2,T*"))
            << c.ident;
    }
    AutopilotScene scene;
    scene.chart.elements.clear();
    EXPECT_EQ(scene.build(SLOT_GPXTE), sentence("$GPXTE,A,A,0.50,R,N*"));
    EXPECT_NE(scene.build(SLOT_GPAPB).find(",T,USER-WPT,"), std::string::npos) << "a target the store lacks";
}

TEST(AutopilotSentences, ChecksumsOfNamesAboveAsciiAreTwoDigits) {
    // Characters above 0x7F count as signed bytes in the parser's sum; only
    // its low eight bits are written.
    for (const char* name : {"\xC3\x9C", "\xFF\xFE", "\x80"}) {
        AutopilotScene scene;
        scene.vor.ident = name;
        const std::string apb = scene.build(SLOT_GPAPB, true, "");
        const std::string body = apb.substr(0, apb.size() - 2);
        EXPECT_EQ(apb.substr(apb.size() - 2), checksumOf(body)) << apb;
    }
}

TEST(AutopilotSentences, GPGGAAndPGRMZLimitsAndRounding) {
    struct Case {
        int satellites;
        double hdop, altitude, undulation;
        std::string gga, rmz;
    };
    const std::vector<Case> cases = {
        {120, 0.8, 304.8, 47.3, "1,99,1.0,304.8,M,47.3,M,,*", "1000,f,3*"},
        {-3, 2.46, -0.2, -12.04, "1,0,2.5,-0.2,M,-12.0,M,,*", "-1,f,3*"},
        {12, 1.0, 0.15, 0.0, "1,12,1.0,0.1,M,0.0,M,,*", "0,f,3*"},
        {5, std::nan(""), std::nan(""), 47.3, "1,5,,,M,47.3,M,,*", ",f,3*"},
    };
    for (const Case& c : cases) {
        AutopilotScene scene;
        scene.fix().satellites = c.satellites;
        scene.fix().hdop = c.hdop;
        scene.fix().altitude = c.altitude;
        scene.undulation = c.undulation;
        EXPECT_EQ(scene.build(SLOT_GPGGA), sentence("$GPGGA,123519.45,4807.0380,N,01131.0000,E," + c.gga)) << c.gga;
        EXPECT_EQ(scene.build(SLOT_PGRMZ), sentence("$PGRMZ," + c.rmz)) << c.rmz;
    }
}

TEST(AutopilotSentences, PGRMHLimitsAndNoDivisionByZero) {
    struct Case {
        const char* what;
        std::function<void(AutopilotScene&)> set;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"deviations beyond the limits", [](AutopilotScene& s) { s.leg->altitudeDeviation = 1500.0; },
         "$PGRMH,A,500,999,-1000,83,600,60,42*"},
        {"deviations beyond the limits, low", [](AutopilotScene& s) { s.leg->altitudeDeviation = -1500.0; },
         "$PGRMH,A,500,-999,1000,83,600,60,42*"},
        {"at the steer point",
         [](AutopilotScene& s) { s.leg->steerPosition = ChartPosition{s.fix().longitude, s.fix().latitude}; },
         "$PGRMH,A,500,-50,600,0,600,60,42*"},
        {"standing", [](AutopilotScene& s) { s.own->record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).value = 0.0; },
         "$PGRMH,A,500,-50,600,0,600,60,42*"},
        {"terrain unknown", [](AutopilotScene& s) { s.terrain.reset(); }, "$PGRMH,A,500,-50,600,83,,60,42*"},
        {"no terrain source", [](AutopilotScene& s) { s.sources.terrainElevation = nullptr; },
         "$PGRMH,A,500,-50,600,83,,60,42*"},
        {"below the terrain: cut toward zero", [](AutopilotScene& s) { s.terrain = 304.8 + 20.0; },
         "$PGRMH,A,500,-50,600,83,0,60,42*"},
        {"descending, steer course near 360",
         [](AutopilotScene& s) {
             s.own->record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value = -3.81;
             s.leg->steerCourse = 359.6;
         },
         "$PGRMH,A,-750,-50,600,83,600,60,360*"},
    };
    for (const Case& c : cases) {
        AutopilotScene scene;
        c.set(scene);
        EXPECT_EQ(scene.build(SLOT_PGRMH), sentence(c.body)) << c.what;
    }
}

// A leg of the test's values, for the heading to steer.
struct SteerCase {
    const char* what;
    double plannedSpeed, crossTrack;
    bool right;
    double bearing, legBearing;
    double expected;
};

const std::vector<SteerCase> kSteerCases = {
    {"on the course", 120, 0.0, true, 90, 90, 90},
    {"course right, 0.5 NM at 120 kt: 15 degrees", 120, 0.5, true, 90, 90, 105},
    {"course left, same", 120, 0.5, false, 90, 90, 75},
    {"twice the speed halves it", 240, 0.5, true, 90, 90, 97.5},
    {"far off: limited to 30", 120, 3.0, true, 90, 90, 120},
    {"far off left: limited to -30", 60, 3.0, false, 90, 90, 60},
    {"the bearing beyond the correction wins", 120, 0.5, true, 100, 90, 115},
    {"a bearing inside the correction keeps the correction", 120, 0.5, true, 80, 90, 105},
    {"the bearing offset is limited to 30", 120, 0.5, true, 170, 90, 120},
    {"across north", 120, 0.5, false, 5, 5, 350},
    {"across north, right", 120, 1.0, true, 350, 350, 20},
    {"planned speed 0 takes the limit", 0, 0.2, true, 90, 90, 120},
    {"planned speed 0 on the course", 0, 0.0, true, 90, 90, 90},
    {"negative planned speed, left", -50, 0.2, false, 90, 90, 60},
};

TEST(AutopilotSentences, HeadingToSteer) {
    for (const SteerCase& c : kSteerCases) {
        plantest::FixedCourse leg({});
        leg.targetGroundSpeed = c.plannedSpeed;
        leg.crossTrack = c.crossTrack;
        leg.steerRight = c.right;
        leg.bearing = c.bearing;
        leg.closestBearing = c.legBearing;
        const double h = calcHeadingToSteer(leg);
        EXPECT_NEAR(h, c.expected, 1e-9) << c.what;
        EXPECT_GE(h, 0.0) << c.what;
        EXPECT_LT(h, 360.0) << c.what;
    }
}

TEST(AutopilotSentences, NoNanOrInfReachesASentence) {
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    for (double v : bad) {
        AutopilotScene scene;
        scene.fix().groundSpeed = v;
        scene.fix().groundTrack = v;
        scene.fix().altitude = v;
        scene.fix().hdop = v;
        scene.undulation = v;
        scene.leg->crossTrack = v;
        scene.leg->bearing = v;
        scene.leg->steerCourse = v;
        scene.leg->altitudeDeviation = v;
        scene.leg->targetGroundSpeed = v;
        scene.leg->steerAltitude = v;
        scene.own->record<GroundSpeed_Data>(ISensorData::GROUND_SPEED).value = v;
        scene.own->record<VerticalSpeed_Data>(ISensorData::VERTICAL_SPEED).value = v;
        scene.terrain = v;
        for (int slot = 0; slot < kAutopilotSlotCount; ++slot) {
            const std::string text = scene.build(slot, true, "");
            std::string lower = text;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(lower.find("nan"), std::string::npos) << text;
            EXPECT_EQ(lower.find("inf"), std::string::npos) << text;
            EXPECT_EQ(text.substr(text.size() - 2), checksumOf(text.substr(0, text.size() - 2))) << text;
        }
    }
}

// Our GPRMC and GPGGA read back through the cockpit's own NMEA parser give
// the fix to the written precision.
TEST(AutopilotSentences, GPRMCAndGPGGAReadBackThroughTheParser) {
    const double positions[][2] = {{48.1173, 11.5166667}, {-33.8688, 151.2093}, {-0.5, -8.25}, {64.1466, -21.9426}};
    for (const auto& p : positions) {
        AutopilotScene scene;
        scene.fix().latitude = p[0];
        scene.fix().longitude = p[1];
        NMEA_Parser parser(NMEA_Parser::TALKER_GP, 1000, [] { return 0.0; });
        int taken = 0;
        for (int slot : {SLOT_GPGGA, SLOT_GPRMC})
            for (char c : scene.build(slot)) taken += parser.doStep(c);
        taken += parser.doStep('$');
        EXPECT_EQ(taken, 2);
        const GPS_Data read = parser.getGPSData();
        const double minute = 1.0 / 60.0 * 0.00005;
        EXPECT_NEAR(read.latitude, p[0], minute + 1e-12);
        EXPECT_NEAR(read.longitude, p[1], minute + 1e-12);
        EXPECT_NEAR(read.altitude, 304.8, 0.05 + 1e-9);
        EXPECT_NEAR(read.groundSpeed, 22.4, 0.05 + 1e-9);
        EXPECT_NEAR(read.groundTrack, 84.4, 0.05 + 1e-9);
        EXPECT_EQ(read.hour, 12);
        EXPECT_EQ(read.minute, 35);
        EXPECT_EQ(read.second, 19);
        EXPECT_EQ(read.day, 23);
        EXPECT_EQ(read.month, 3);
        EXPECT_TRUE(read.positionAvailable);
    }
}

} // namespace
