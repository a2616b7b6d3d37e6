// The map's options as values: the form's fields follow the keys the map
// writes, each of the kind its value is read as, and the background test.
#include "chart/view/MapOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MapOptions, TheFormsFieldsAreTheWrittenKeysInTheirOrder) {
    const auto keys = MapOptions().toKeys();
    const auto& fields = mapOptionFields();
    ASSERT_EQ(fields.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].first, fields[i].key) << i;
}

TEST(MapOptions, EachFieldHasTheKindItsValueIsReadAs) {
    struct Case {
        const char* key;
        MapOptionField::Kind kind;
        bool labelled;
    } cases[] = {
        {"chartElements", MapOptionField::FLAG, true},   {"airspacesBelow", MapOptionField::WHOLE_NUMBER, true},
        {"textSize", MapOptionField::NUMBER, true},      {"bgType", MapOptionField::TEXT, true},
        {"SensorCount", MapOptionField::WHOLE_NUMBER, false}, {"Sensor1", MapOptionField::WHOLE_NUMBER, false},
    };
    for (const Case& c : cases) {
        const MapOptionField* found = nullptr;
        for (const MapOptionField& f : mapOptionFields())
            if (std::string(f.key) == c.key) found = &f;
        ASSERT_NE(found, nullptr) << c.key;
        EXPECT_EQ(found->kind, c.kind) << c.key;
        EXPECT_EQ(*found->label != '\0', c.labelled) << c.key;
    }
}

TEST(MapOptions, OnlyTheBackgroundNoneLeavesTheTilesOut) {
    MapOptions options;
    for (const char* type : {"auto", "vfr", "ifr", "ifrh", "anything"}) {
        options.bgType = type;
        EXPECT_TRUE(options.hasBackground()) << type;
    }
    options.bgType = "none";
    EXPECT_FALSE(options.hasBackground());
}

} // namespace
