// The base of sensor kinds without a settings page: its name, its types in
// the order given, the flag of each type, and a set-up that asks nothing.
#include <gtest/gtest.h>

#include "sensors/manager/NoSetupGUISensorFactory.h"
#include "util/IniFile.h"

namespace {

class BareFactory : public NoSetupGUISensorFactory {
public:
    using NoSetupGUISensorFactory::NoSetupGUISensorFactory;
    ISensor* Create() override { return nullptr; }
};

TEST(NoSetupGUISensorFactory, NameTypesAndTheirFlags) {
    struct Row {
        std::vector<ISensorData::Type> types;
    };
    const Row rows[] = {
        {{ISensorData::ACCELERATION, ISensorData::GPS, ISensorData::PRESSURE_OUTSIDE}},
        {{ISensorData::WIDEBAND, ISensorData::GPS}},
        {{}},
        // Numbers outside the table are kept in the list but flag nothing.
        {{ISensorData::HEADING, static_cast<ISensorData::Type>(23), static_cast<ISensorData::Type>(30)}},
    };
    for (const Row& row : rows) {
        BareFactory factory(row.types, "Some device");
        EXPECT_EQ(factory.getName(), "Some device");
        EXPECT_EQ(factory.getSupportedDataTypes(), row.types) << "in the order given";
        for (int t = 0; t < ISensorData::TYPE_COUNT + 2; ++t) {
            const auto type = static_cast<ISensorData::Type>(t);
            bool listed = false;
            for (ISensorData::Type given : row.types) listed = listed || given == type;
            EXPECT_EQ(factory.isDataTypeSupported(type), listed && t < ISensorData::TYPE_COUNT) << t;
        }
    }
}

TEST(NoSetupGUISensorFactory, TheSetUpAsksNothingAndReadsNothing) {
    BareFactory factory({ISensorData::GPS}, "Some device");
    IniFile settings;
    settings.set("S1", "key", "value");
    const std::string before = settings.toString();
    factory.loadSetupFromIni(&settings, "S1");
    EXPECT_TRUE(factory.setup(&settings, "S1"));
    EXPECT_TRUE(factory.setup(nullptr, ""));
    EXPECT_EQ(settings.toString(), before);
}

} // namespace
