// The search box's own position in the program: the default position
// sensor's record only while that sensor has usable data, so that no
// distance or nearest list is measured from the placeholder's default record.
#include "core/ContextAssembly.h"

#include "navigation/PlanTestSupport.h"
#include "util/ChartPosition.h"

#include <gtest/gtest.h>

namespace {

using namespace plantest;

class OwnPositionTest : public ::testing::Test, public PlanSetup {};

TEST_F(OwnPositionTest, OnlyASensorWithUsableDataGivesThePosition) {
    ChartPosition position{1.0, 2.0};
    EXPECT_FALSE(readOwnPosition(nullptr, position)) << "no sensor manager";

    useSensors({}, {}); // the placeholder sensor is the default of every type
    EXPECT_FALSE(readOwnPosition(&sensors, position)) << "its default record is no position";
    EXPECT_EQ(position.longitude, 1.0);

    useOwnShip(11.3, 47.2, 1000.0, 100.0, 90.0);
    ASSERT_TRUE(readOwnPosition(&sensors, position));
    EXPECT_DOUBLE_EQ(position.longitude, 11.3);
    EXPECT_DOUBLE_EQ(position.latitude, 47.2);
}

} // namespace
