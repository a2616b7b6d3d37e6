// The 3D view's host over the context: the V-speeds of the speed tape are the
// current aircraft profile's, none without one (the tape then uses its own).
#include "ContextFixture.h"

#include "core/ContextMap3DHost.h"
#include "support/CurrentAircraft.h"

TEST_F(ContextTest, TheMap3DHostLendsTheCurrentAircraftsVSpeeds) {
    FixedAircraftManager* aircraft = useFixedAircraftManager(context);
    std::unique_ptr<Map3DHost> host = map3DHostOf(context);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->currentVSpeeds()) << "no profile chosen";

    Aircraft* profile = aircraft->addDefaultProfile();
    profile->Vso = 41, profile->Vs = 45, profile->Vfe = 80, profile->Vno = 120, profile->Vne = 150, profile->Vsse = 70;
    aircraft->current = 0;
    const std::optional<Map3DHost::VSpeeds> speeds = host->currentVSpeeds();
    ASSERT_TRUE(speeds);
    EXPECT_EQ(speeds->Vso, 41);
    EXPECT_EQ(speeds->Vs, 45);
    EXPECT_EQ(speeds->Vfe, 80);
    EXPECT_EQ(speeds->Vno, 120);
    EXPECT_EQ(speeds->Vne, 150);
    EXPECT_EQ(speeds->Vsse, 70);

    aircraft->current = 3;
    EXPECT_FALSE(host->currentVSpeeds()) << "an index that names no profile";
    EXPECT_EQ(map3DHostOf(nullptr), nullptr);
}
