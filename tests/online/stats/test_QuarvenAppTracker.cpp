#include "online/stats/QuarvenAppTracker.h"

#include "TrackerFakes.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class QuarvenAppTrackerTest : public NullDeviceTest {
protected:
    std::unique_ptr<QuarvenAppTracker> start() {
        return std::make_unique<QuarvenAppTracker>(&rpc, device, dir.path("statistics.ini"), "dev", clock.clock());
    }
    TempDir dir;
    RecordingRPC rpc;
    SteppedClock clock;
};

TEST_F(QuarvenAppTrackerTest, CountersGrowTheFieldsAndCountFromWhatTheyHold) {
    struct Case {
        QuarvenAppTracker::AdditionalField field;
        std::string before;  // the field's text before, when set
        std::string after;
        size_t size;
    };
    const std::vector<Case> cases = {
        {QuarvenAppTracker::REFRESH_COURSE, "", "1", 3},
        {QuarvenAppTracker::SETUP_EXIT, "", "1", 28},
        {QuarvenAppTracker::LOGBOOK, "12x", "13", 17},
        {QuarvenAppTracker::LOGBOOK, "abc", "1", 17},
        {QuarvenAppTracker::NEW_PROCEDURE, "9223372036854775807", "9223372036854775807", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto tracker = start();
        if (!c.before.empty()) tracker->setAdditionalField(c.field, c.before, false);
        tracker->incrementField(c.field, false);
        EXPECT_EQ(tracker->getAdditionalField(c.field), c.after);
        EXPECT_EQ(tracker->getData().additionalFields.size(), c.size);
        for (unsigned int i = 0; i < c.field; ++i) EXPECT_EQ(tracker->getAdditionalField(i), "");
        EXPECT_FALSE(tracker->getData().dirty);
        tracker.reset();
        std::remove(dir.path("statistics.ini").c_str());
    }
}

TEST_F(QuarvenAppTrackerTest, CountsReachTheFileAndServerAtShutdownAndGrowAcrossStarts) {
    dir.write("statistics.ini", "[dev]\nappVersion = Quarven-1.0\n");
    {
        auto tracker = start();
        EXPECT_EQ(stringMember(rpc.last(), "appVersion"), "Quarven-3.2");
        tracker->incrementField(QuarvenAppTracker::MENU_WINDOW, false);
        tracker->incrementField(QuarvenAppTracker::MENU_WINDOW, false);
        clock.wall += 5;
    }
    EXPECT_EQ(fieldsMember(rpc.last())[QuarvenAppTracker::MENU_WINDOW], "2");
    {
        auto tracker = start();
        tracker->incrementField(QuarvenAppTracker::MENU_WINDOW, false);
        EXPECT_EQ(tracker->getAdditionalField(QuarvenAppTracker::MENU_WINDOW), "3");
    }
    IniFile saved(dir.path("statistics.ini"));
    EXPECT_EQ(saved.get("dev", "additionalFields[9]"), "3");
    EXPECT_EQ(saved.get("dev", "appVersion"), "Quarven-3.2");
}

}  // namespace
