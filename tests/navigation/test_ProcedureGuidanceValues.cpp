#include "PlanTestSupport.h"

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"

#include <gtest/gtest.h>

TEST(ProcedureGuidanceValues, TheNullProcedureKeepsTheDefaults) {
    plantest::RecordingPlanHost host;
    ProcedureManager manager(&host);
    IProcedure* null = manager.getNullProcedure();
    EXPECT_EQ(null->getLocationType(), 0);
    EXPECT_EQ(null->getLocationChartIndex(), 0);
    EXPECT_FALSE(null->checkAltitude || null->checkCourse || null->checkGroundSpeed);
    EXPECT_FALSE(null->getAltitudeWarning() || null->getCourseWarning() || null->getGroundSpeedWarning());
    EXPECT_EQ(null->getLength(), -1.0) << "no remaining length";
    EXPECT_EQ(null->getETE(), -1) << "no estimate";
    EXPECT_EQ(null->getBearing(), 0.0);
    // Without a sensor manager nothing can make the bearing magnetic.
    null->bearing = 271.0;
    EXPECT_EQ(null->getDesiredBearing(nullptr), 271.0);
}
