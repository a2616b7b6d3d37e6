// The demo set-up's pages as a pilot meets them: the moving map joins the
// panels above it without a band of bare background between them (the field
// row once ended 27 px above the map, and symbols were cut on a straight line
// there).
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Area {
    std::string section, kind;
    int page;
    bool portrait;
    double left, top, right, bottom;
};

std::vector<Area> demoPanels() {
    const IniFile config(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    const int count = std::atoi(config.get("", "PanelCount").c_str());
    std::vector<Area> areas;
    for (int i = 0; i < count; ++i) {
        const std::string s = "P" + std::to_string(i);
        auto number = [&](const char* key) { return std::atof(config.get(s, key).c_str()); };
        areas.push_back({s, config.get(s, "FactoryName"), std::atoi(config.get(s, "Page").c_str()),
                         config.get(s, "Portrait") == "1", number("ViewPortSX"), number("ViewPortSY"),
                         number("ViewPortTX"), number("ViewPortTY")});
    }
    return areas;
}

}  // namespace

TEST(DemoLayout, TheMapJoinsThePanelsAboveItWithoutABand) {
    const std::vector<Area> areas = demoPanels();
    int maps = 0;
    for (const Area& map : areas) {
        if (map.kind != "2D-Map" || map.top <= 0.0) continue;
        ++maps;
        // Just above the map's top edge, across its columns, another panel of the page lies.
        const double y = map.top - 0.002;
        for (int step = 1; step < 20; ++step) {
            const double x = map.left + (map.right - map.left) * step / 20.0;
            bool covered = false;
            for (const Area& other : areas)
                covered |= &other != &map && other.page == map.page && other.portrait == map.portrait &&
                           other.left <= x && x < other.right && other.top <= y && y < other.bottom;
            EXPECT_TRUE(covered) << map.section << (map.portrait ? " (portrait)" : " (landscape)")
                                 << ": bare rows above the map at x = " << x;
        }
    }
    EXPECT_GT(maps, 0) << "no map below other panels in the demo set-up";
}

// Page 0 shows the vertical profile in both orientations: across the whole width of the map, joined to its
// lower edge and reaching down to the end of the page, so it covers no instrument and leaves no bare band.
TEST(DemoLayout, TheVerticalProfileLiesBelowTheMapOfPageZeroInBothOrientations) {
    const std::vector<Area> areas = demoPanels();
    for (const bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        const Area* map = nullptr;
        const Area* profile = nullptr;
        for (const Area& a : areas) {
            if (a.page != 0 || a.portrait != portrait) continue;
            if (a.kind == "2D-Map") map = &a;
            if (a.kind == "SideViewPanel") profile = &a;
        }
        ASSERT_NE(map, nullptr);
        ASSERT_NE(profile, nullptr);
        EXPECT_DOUBLE_EQ(profile->left, map->left);
        EXPECT_DOUBLE_EQ(profile->right, map->right);
        EXPECT_DOUBLE_EQ(profile->top, map->bottom);
        EXPECT_DOUBLE_EQ(profile->bottom, 1.0);
        // The map keeps most of its height: the profile takes at most a third of the two.
        EXPECT_LE(profile->bottom - profile->top, (profile->bottom - map->top) / 3.0);
        for (const Area& other : areas) {
            if (&other == profile || other.page != 0 || other.portrait != portrait) continue;
            const bool overlaps = other.left < profile->right && profile->left < other.right &&
                                  other.top < profile->bottom && profile->top < other.bottom;
            EXPECT_FALSE(overlaps) << other.section << " (" << other.kind << ") lies under the profile";
        }
    }
}
