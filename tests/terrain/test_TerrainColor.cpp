// The shader-free terrain colour: the worked examples, then a table across sea
// level, lowland, the colour stops, the warning band's edges, the overlay and
// degenerate limits, checked against an independent reference of the formula
// (tools/terrain-color-reference.py).
#include "terrain/TerrainColor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct Case {
    float a, h, m, M;
    bool warning, overlay, shader;
};

std::string describe(const Case& c) {
    std::ostringstream out;
    out << "a " << c.a << " h " << c.h << " m " << c.m << " M " << c.M << " warning " << c.warning << " overlay "
        << c.overlay << " shader " << c.shader;
    return out.str();
}

TEST(TerrainColorTest, WorkedExamples) {
    struct Row {
        Case c;
        unsigned alpha, red, green, blue;
    } const rows[] = {
        // Brown towards grey, no band.
        {{2000, 500, 500, 1000, true, false, true}, 255, 80, 64, 30},
        // Grey under the band, 20 m below the reference altitude: red.
        {{1000, 980, 500, 1000, true, false, true}, 255, 239, 50, 50},
        // Sea level is water at full brightness whatever the limits.
        {{5000, 0, 100, 200, true, false, true}, 255, 0, 80, 145},
        {{5000, 0, -3000, 9000, false, false, true}, 255, 0, 80, 145},
        // The overlay shows the sea and nothing else far below the aircraft.
        {{5000, 0, 500, 1000, true, true, true}, 128, 0, 80, 145},
    };
    for (const Row& r : rows) {
        const irr::video::SColor c = calcTerrainColor(r.c.a, r.c.h, r.c.m, r.c.M, r.c.warning, r.c.overlay, r.c.shader);
        EXPECT_EQ(c.getAlpha(), r.alpha) << describe(r.c);
        EXPECT_EQ(c.getRed(), r.red) << describe(r.c);
        EXPECT_EQ(c.getGreen(), r.green) << describe(r.c);
        EXPECT_EQ(c.getBlue(), r.blue) << describe(r.c);
    }
}

TEST(TerrainColorTest, WarningBandEdges) {
    // Grey terrain (r above the grey stop) so that the band's addition shows plainly.
    const float m = 500, M = 1000, h = 990;
    const auto at = [&](float clearance, bool overlay = false) {
        return calcTerrainColor(h + clearance, h, m, M, true, overlay, true);
    };
    const irr::video::SColor plain = calcTerrainColor(h + 1000, h, m, M, true, false, true);
    EXPECT_EQ(plain.getRed(), plain.getGreen()) << "grey without the band";
    // Red at 30 m and below, also where the terrain reaches above the aircraft.
    for (float clearance : {30.0f, 20.0f, 0.0f, -50.0f}) {
        const irr::video::SColor c = at(clearance);
        EXPECT_GT(c.getRed(), 2 * c.getGreen()) << clearance << " m";
        EXPECT_EQ(c.getGreen(), c.getBlue()) << clearance << " m: only the red addition";
    }
    // Yellow at the band's lower edge, plain one metre further down.
    const irr::video::SColor yellow = at(183.0f);
    EXPECT_EQ(yellow.getRed(), yellow.getGreen());
    EXPECT_GT(yellow.getGreen(), 4 * yellow.getBlue());
    EXPECT_EQ(at(184.0f).color, plain.color);
    // Shading: the green part rises steadily across the band.
    unsigned previous = 0;
    for (float clearance = 30.0f; clearance <= 183.0f; clearance += 17.0f) {
        EXPECT_GE(at(clearance).getGreen(), previous) << clearance << " m";
        previous = at(clearance).getGreen();
    }
    // The overlay: the band at 192, land outside it invisible.
    EXPECT_EQ(at(100.0f, true).getAlpha(), 192u);
    EXPECT_EQ(at(500.0f, true).getAlpha(), 0u);
}

TEST(TerrainColorTest, DegenerateInputIsDefined) {
    // Equal limits off sea level: black, opaque (or with the overlay's alpha).
    for (const Case& c : {Case{1000, 400, 500, 500, true, false, true}, Case{1000, 400, 0, 0, false, false, true},
                          Case{1000, 400, 500, 500, true, true, true}, Case{NAN, NAN, NAN, NAN, true, false, true},
                          Case{1000, 400, INFINITY, INFINITY, true, false, true}}) {
        const irr::video::SColor col = calcTerrainColor(c.a, c.h, c.m, c.M, c.warning, c.overlay, c.shader);
        EXPECT_EQ(col.getRed(), 0u) << describe(c);
        EXPECT_EQ(col.getGreen(), 0u) << describe(c);
        EXPECT_EQ(col.getBlue(), 0u) << describe(c);
    }
    // Equal limits at sea level still give water.
    EXPECT_EQ(calcTerrainColor(1000, 0, 0, 0, true, false, true).color, irr::video::SColor(255, 0, 80, 145).color);
    // Far outside every range the components clamp, never wrap.
    const irr::video::SColor huge = calcTerrainColor(0, 1e9f, 500, 1000, true, false, true);
    EXPECT_EQ(huge.getAlpha(), 255u);
    EXPECT_LE(huge.getRed(), 255u);
}

// Debian's Python comes first, as for the other reference tests.
std::string python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

TEST(TerrainColorTest, AgreesWithTheReferenceAcrossTheTable) {
    std::vector<Case> cases;
    // Sea level, lowland and the stops for half ranges below 400 m, between
    // 400 and 500 m and above 500 m, with and without the 305 m rule.
    for (float d : {100.0f, 304.0f, 306.0f, 399.0f, 450.0f, 501.0f, 2000.0f})
        for (float fraction : {0.0f, 0.05f, 0.3f, 0.4f, 0.55f, 0.7f, 0.8f, 0.95f, 1.0f}) {
            const float M = 400.0f + d, m = M - d;
            const float h = fraction * M;
            cases.push_back({M + 5000, h, m, M, true, false, true});
            cases.push_back({M + 5000, h, m, M, false, false, true});
        }
    // Low terrain: the dimmer brightness rule below 150 m.
    for (float h : {0.0f, 0.00005f, 10.0f, 60.0f, 120.0f}) cases.push_back({5000, h, 60, 120, true, false, true});
    // The warning band's edges and the muted band of a driver without shaders.
    for (float e : {-300.0f, -184.0f, -183.0f, -30.0f, -29.0f, 0.0f, 29.9f, 30.0f, 30.1f, 100.0f, 182.9f, 183.0f,
                    183.1f, 184.0f, 500.0f})
        for (int flags = 0; flags < 8; ++flags)
            cases.push_back({1200 + e, 1200, 800, 1400, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0});
    // Degenerate limits.
    cases.push_back({1000, 400, 500, 500, true, false, true});
    cases.push_back({1000, 400, 500, 500, true, true, true});
    cases.push_back({1000, 0, 500, 500, true, true, true});
    cases.push_back({1000, 300, 500, 1000, true, false, true}); // below the middle height

    TempDir dir;
    const std::string input = dir.path("cases.txt");
    {
        std::ofstream out(input);
        out.precision(9);
        for (const Case& c : cases)
            out << c.a << ' ' << c.h << ' ' << c.m << ' ' << c.M << ' ' << c.warning << ' ' << c.overlay << ' '
                << c.shader << '\n';
    }
    const std::string command =
        python() + " " QUARVEN_SOURCE_DIR "/tools/terrain-color-reference.py < " + input;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << command;

    std::istringstream in(output);
    for (const Case& c : cases) {
        unsigned alpha = 0, red = 0, green = 0, blue = 0;
        ASSERT_TRUE(in >> alpha >> red >> green >> blue) << "the reference stopped at " << describe(c);
        const irr::video::SColor col = calcTerrainColor(c.a, c.h, c.m, c.M, c.warning, c.overlay, c.shader);
        EXPECT_EQ(col.color, irr::video::SColor(alpha, red, green, blue).color)
            << describe(c) << ": got " << col.getAlpha() << ' ' << col.getRed() << ' ' << col.getGreen() << ' '
            << col.getBlue() << ", reference " << alpha << ' ' << red << ' ' << green << ' ' << blue;
    }
}

} // namespace
