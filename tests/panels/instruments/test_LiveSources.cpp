// Every gauge shows plainly when its values are not live: a source at WRONG,
// no record, or a record not renewed for longer than it stays current.
#include "InstrumentTestSupport.h"

#include "InstrumentProcedures.h"
#include "RoundGauges.h"
#include "panels/instruments/GlideInfoPanel.h"
#include "panels/instruments/GliderPanel.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "panels/instruments/EngineIndicator.h"
#include "panels/instruments/SlipIndicator.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/EngineDecoders.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Engine_Data.h"
#include "support/CurrentAircraft.h"

#include <functional>
#include <set>

using irr::core::rect;

class LiveSourcesTest : public NullInstrumentTest {
protected:
    // Renews every record the gauges read, as a receiver does with each
    // report; the engine buffer is renewed by decoding a datagram of the
    // same bytes again.
    void renewAll() {
        ++stamp;
        for (auto& entry : sensor->records) {
            if (auto* one = dynamic_cast<AOneValueData*>(entry.second.get())) one->timeStamp = stamp;
            if (auto* a = dynamic_cast<Acceleration_Data*>(entry.second.get())) a->timeStamp = stamp;
            if (auto* a = dynamic_cast<Attitude_Data*>(entry.second.get())) a->timeStamp = stamp;
            if (auto* p = dynamic_cast<Position_Data*>(entry.second.get())) p->timeStamp = stamp;
            if (auto* g = dynamic_cast<GPS_Data*>(entry.second.get())) g->timeStamp = stamp;
        }
        const unsigned char engine[ENGINE_BUFFER_LENGTH] = {};
        sensor->record<Engine_Data>(ISensorData::ENGINE).deserialize(engine, ENGINE_BUFFER_LENGTH);
    }
    // Time passes past a record's lifetime, and every record but the quiet
    // type's is renewed.
    void goQuiet(ISensorData::Type quiet) {
        now += LiveSources::kRecordLifetime + 0.1;
        for (auto& entry : sensor->records)
            if (entry.first != quiet) {
                ++stamp;
                if (auto* one = dynamic_cast<AOneValueData*>(entry.second.get())) one->timeStamp = stamp;
                if (auto* p = dynamic_cast<Position_Data*>(entry.second.get())) p->timeStamp = stamp;
                if (auto* g = dynamic_cast<GPS_Data*>(entry.second.get())) g->timeStamp = stamp;
            }
    }
    // Draws the panel once at the clock's time; true when it showed its values as live.
    bool shownLive(WatchedPanel* gauge) {
        gauge->getLiveSources().clock = [this] { return now; };
        dynamic_cast<IPanel*>(gauge)->render(rect<irr::s32>(0, 0, 300, 200));
        return gauge->getLiveSources().isLive();
    }
    bool shownLive(GaugePanel* gauge) {
        gauge->getLiveSources().clock = [this] { return now; };
        gauge->render(rect<irr::s32>(0, 0, 300, 200));
        return gauge->getLiveSources().isLive();
    }
    double now = 100.0;
    uint32_t stamp = 1000;
};

TEST_F(LiveSourcesTest, EveryGaugeMarksAWrongSourceAndARecordThatIsNotRenewed) {
    GaugeMakers gauges = roundGauges(context);
    gauges.emplace_back("slip strip", [&] { return SlipIndicatorFactory(context->panelEnvironment()).Create(); });
    gauges.emplace_back("engine page", [&] { return EngineIndicatorFactory(context->panelEnvironment()).Create(); });
    // The engine page draws (and marks) only the indications of a profile.
    FixedAircraftManager* aircraft = useFixedAircraftManager(context);
    testing::internal::CaptureStdout();
    aircraft->addDefaultProfile();
    testing::internal::GetCapturedStdout();
    aircraft->current = 0;
    for (auto& [name, make] : gauges) {
        std::unique_ptr<IPanel> panel(make());
        auto* gauge = dynamic_cast<GaugePanel*>(panel.get());
        ASSERT_NE(gauge, nullptr) << name;
        sensor->warning = ISensor::GOOD;
        renewAll();
        EXPECT_TRUE(shownLive(gauge)) << name;
        // The source turns WRONG: marked at once, although the record is fresh.
        sensor->warning = ISensor::WRONG;
        renewAll();
        EXPECT_FALSE(shownLive(gauge)) << name;
        sensor->warning = ISensor::MAYBE_WRONG;  // low accuracy is still a value
        renewAll();
        EXPECT_TRUE(shownLive(gauge)) << name;
        sensor->warning = ISensor::GOOD;
        // Records that stop being renewed stay live as long as they are current.
        now += LiveSources::kRecordLifetime;
        EXPECT_TRUE(shownLive(gauge)) << name;
        now += 0.1;
        EXPECT_FALSE(shownLive(gauge)) << name;
        now += 60.0;
        EXPECT_FALSE(shownLive(gauge)) << name;
        // Renewed again: the marking goes.
        renewAll();
        EXPECT_TRUE(shownLive(gauge)) << name;
    }
}

TEST_F(LiveSourcesTest, AMissingRecordOrANewSourceIsWatchedAfresh) {
    LiveSources live({ISensorData::TURN_RATE, ISensorData::ACCELERATION});
    live.clock = [this] { return now; };
    EXPECT_TRUE(live.check(context->sensorManager()));
    sensor->records.erase(ISensorData::ACCELERATION);
    EXPECT_FALSE(live.check(context->sensorManager())) << "one of two types without a record";
    EXPECT_FALSE(live.check(nullptr));
    // Another type list starts over: a record seen first counts as renewed then.
    live.setTypes({ISensorData::TURN_RATE});
    now += 100.0;
    EXPECT_TRUE(live.check(context->sensorManager()));
    now += LiveSources::kRecordLifetime + 0.5;
    EXPECT_FALSE(live.check(context->sensorManager()));
}

TEST_F(LiveSourcesTest, TheAgeIsThatOfTheLeastRecentlyRenewedRecord) {
    LiveSources live({ISensorData::TURN_RATE, ISensorData::ACCELERATION});
    live.clock = [this] { return now; };
    renewAll();
    live.check(context->sensorManager());
    EXPECT_EQ(live.getAge(), 0.0);
    now += 2.0;
    live.check(context->sensorManager());
    EXPECT_DOUBLE_EQ(live.getAge(), 2.0);
    setValue(ISensorData::TURN_RATE, 3.0, ++stamp); // only the turn rate renewed
    now += 3.0;
    EXPECT_FALSE(live.check(context->sensorManager()));
    EXPECT_DOUBLE_EQ(live.getAge(), 5.0);
    sensor->records.erase(ISensorData::ACCELERATION);
    live.check(context->sensorManager());
    EXPECT_LT(live.getAge(), 0.0) << "no record, no age";
}

TEST_F(LiveSourcesTest, AnEngineBufferCountsFromItsFirstBytesAndEachDatagramRenewsIt) {
    LiveSources live({ISensorData::ENGINE});
    live.clock = [this] { return now; };
    Engine_Data& record = sensor->record<Engine_Data>(ISensorData::ENGINE);
    ASSERT_EQ(record.size, 0);
    EXPECT_FALSE(live.check(context->sensorManager())) << "no datagram yet";
    const unsigned char bytes[ENGINE_BUFFER_LENGTH] = {};
    ASSERT_TRUE(record.deserialize(bytes, ENGINE_BUFFER_LENGTH));
    EXPECT_TRUE(live.check(context->sensorManager()));
    // The same bytes again are a new datagram: the record stays live.
    for (int i = 0; i < 3; ++i) {
        now += LiveSources::kRecordLifetime - 0.5;
        ASSERT_TRUE(record.deserialize(bytes, ENGINE_BUFFER_LENGTH));
        EXPECT_TRUE(live.check(context->sensorManager())) << i;
    }
    // Reading the buffer or reserving room is no renewal.
    now += LiveSources::kRecordLifetime + 0.1;
    record.reserve(ENGINE_BUFFER_LENGTH);
    EXPECT_FALSE(live.check(context->sensorManager()));
    // A refused form is none either.
    EXPECT_FALSE(record.deserialize(bytes, -1));
    EXPECT_FALSE(live.check(context->sensorManager()));
    ASSERT_TRUE(record.deserialize(bytes, ENGINE_BUFFER_LENGTH));
    EXPECT_TRUE(live.check(context->sensorManager()));
    // A datagram without bytes empties the buffer: no values at once.
    ASSERT_TRUE(record.deserialize(nullptr, 0));
    EXPECT_FALSE(live.check(context->sensorManager()));
}

TEST_F(LiveSourcesTest, TheMarkingBandLiesAcrossTheMiddle) {
    EXPECT_EQ(noDataBand(rect<irr::s32>(40, 0, 280, 240)), rect<irr::s32>(40, 103, 280, 137));
    EXPECT_EQ(noDataBand(rect<irr::s32>(0, 0, 100, 20)), rect<irr::s32>(0, 4, 100, 16));
    drawNoDataMarking(driver, nullptr, rect<irr::s32>(0, 0, 100, 100));
    drawNoDataMarking(nullptr, nullptr, rect<irr::s32>(0, 0, 100, 100));
}

// The field row and the glide computers were left showing the last guidance
// ("Next LOWI 234° 1 00:00:43") and arrival heights undimmed while every gauge
// said "NO DATA": a value whose sources went quiet is marked the same way.
TEST_F(LiveSourcesTest, FieldsAndGlideComputersAreMarkedWhenTheirSourcesAreNotLive) {
    using Segment = OneSegmentPanel;
    std::set<int> listed;  // every field type has a row below
    auto field = [&](Segment::SegmentType type) {
        listed.insert(type);
        return [this, type] {
            OneSegmentPanelFactory factory(context->panelEnvironment());
            factory.type = type;
            return factory.Create();
        };
    };
    const struct Case {
        const char* name;
        std::function<IPanel*()> make;
        ISensorData::Type quiet;  // the source that goes quiet
        bool plan;                // a leg to guide along
        bool marked;
    } cases[] = {
        {"Bearing on a leg, position quiet", field(Segment::BEARING), ISensorData::POSITION, true, true},
        {"Dist on a leg, position quiet", field(Segment::DISTANCE), ISensorData::POSITION, true, true},
        {"ETE on a leg, position quiet", field(Segment::ETE), ISensorData::POSITION, true, true},
        {"ETA on a leg, position quiet", field(Segment::ETA), ISensorData::POSITION, true, true},
        {"Bearing without a plan: n/A, nothing to mark", field(Segment::BEARING), ISensorData::POSITION, false, false},
        {"Next names the target, which stays true", field(Segment::NEXTWPT), ISensorData::POSITION, true, false},
        {"Track, heading quiet", field(Segment::HEADING), ISensorData::HEADING, false, true},
        {"GS, ground speed quiet", field(Segment::GROUNDSPEED), ISensorData::GROUND_SPEED, false, true},
        {"#Sats, fix quiet", field(Segment::SATCOUNT), ISensorData::GPS, false, true},
        {"OAT, outside temperature quiet", field(Segment::TEMPERATURE_OUTSIDE), ISensorData::TEMPERATURE_OUTSIDE,
         false, true},
        {"UTC keeps the clock", field(Segment::UTC), ISensorData::GPS, true, false},
        // "Alt MSL" showed the 400 m start value unflagged with no altitude received.
        {"Alt MSL, altitude quiet", field(Segment::ALTITUDE), ISensorData::ALTITUDE, false, true},
        {"Alt AGL, altitude quiet", field(Segment::ALTITUDE_AGL), ISensorData::ALTITUDE, false, true},
        {"P.Alt, outside pressure quiet", field(Segment::PRESSURE_ALTITUDE), ISensorData::PRESSURE_OUTSIDE, false,
         true},
        {"Date, fix quiet", field(Segment::DATE), ISensorData::GPS, false, true},
        {"Pos, fix quiet", field(Segment::POSITION), ISensorData::GPS, false, true},
        {"Pin, inside pressure quiet", field(Segment::PRESSURE_INSIDE), ISensorData::PRESSURE_INSIDE, false, true},
        {"Pout, outside pressure quiet", field(Segment::PRESSURE_OUTSIDE), ISensorData::PRESSURE_OUTSIDE, false,
         true},
        {"IAT, inside temperature quiet", field(Segment::TEMPERATURE_INSIDE), ISensorData::TEMPERATURE_INSIDE, false,
         true},
        {"glide field, vertical speed quiet",
         [&] { return GlideInfoPanelFactory(context->panelEnvironment()).Create(); }, ISensorData::VERTICAL_SPEED, false, true},
        {"glide field on a leg, position quiet",
         [&] { return GlideInfoPanelFactory(context->panelEnvironment()).Create(); }, ISensorData::POSITION, true, true},
        {"glide field without a plan, position quiet",
         [&] { return GlideInfoPanelFactory(context->panelEnvironment()).Create(); }, ISensorData::POSITION, false, false},
        {"glide table, ground speed quiet",
         [&] { return GliderPanelFactory(context->panelEnvironment()).Create(); }, ISensorData::GROUND_SPEED, false, true},
        {"glide table on a leg, altitude quiet",
         [&] { return GliderPanelFactory(context->panelEnvironment()).Create(); }, ISensorData::ALTITUDE, true, true},
    };
    EXPECT_EQ(listed.size(), static_cast<size_t>(Segment::SEGMENT_TYPE_COUNT)) << "a field type without a row";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PlannedProcedure> leg(c.plan ? new PlannedProcedure(context->procedureManager()) : nullptr);
        std::unique_ptr<IPanel> panel(c.make());
        auto* watched = dynamic_cast<WatchedPanel*>(panel.get());
        ASSERT_NE(watched, nullptr);
        sensor->warning = ISensor::GOOD;
        renewAll();
        EXPECT_TRUE(shownLive(watched)) << "every source live";
        goQuiet(c.quiet);
        EXPECT_EQ(!shownLive(watched), c.marked);
        // A source reporting its data as wrong is marked at once, fresh or not
        // (the fake sensor's warning holds for all its types alike).
        renewAll();
        sensor->warning = ISensor::WRONG;
        if (c.marked) EXPECT_FALSE(shownLive(watched));
        sensor->warning = ISensor::GOOD;
        renewAll();
        EXPECT_TRUE(shownLive(watched)) << "renewed, the marking goes";
    }
}

// The shown altitude and the pressure altitude are read from one of several
// records; the field follows the one its value comes from now, not a record
// that happens to be renewed beside it.
TEST_F(LiveSourcesTest, AltitudeFieldsFollowTheRecordTheirValueIsReadFrom) {
    using Segment = OneSegmentPanel;
    const struct Case {
        const char* name;
        Segment::SegmentType type;
        bool fallback;   // the altimeter reduces the pressure
        double outside;  // hPa; 0: no usable outside pressure
        ISensorData::Type quiet;
        bool marked;
    } cases[] = {
        {"Alt MSL from the altitude record", Segment::ALTITUDE, false, 950.0, ISensorData::ALTITUDE, true},
        {"Alt MSL from the altitude record, pressure quiet", Segment::ALTITUDE, false, 950.0,
         ISensorData::PRESSURE_OUTSIDE, false},
        {"Alt MSL on the fallback, outside pressure quiet", Segment::ALTITUDE, true, 950.0,
         ISensorData::PRESSURE_OUTSIDE, true},
        {"Alt MSL on the fallback, altitude quiet", Segment::ALTITUDE, true, 950.0, ISensorData::ALTITUDE, false},
        {"Alt MSL on the fallback from the inside pressure", Segment::ALTITUDE, true, 0.0,
         ISensorData::PRESSURE_INSIDE, true},
        {"P.Alt from the outside pressure, inside quiet", Segment::PRESSURE_ALTITUDE, false, 950.0,
         ISensorData::PRESSURE_INSIDE, false},
        {"P.Alt from the inside pressure", Segment::PRESSURE_ALTITUDE, false, 0.0, ISensorData::PRESSURE_INSIDE,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context->sensorManager()->setForceAltimeterFallback(c.fallback);
        setValue(ISensorData::PRESSURE_OUTSIDE, c.outside);
        setValue(ISensorData::PRESSURE_INSIDE, 940.0);
        setValue(ISensorData::ALTITUDE, 400.0);
        OneSegmentPanelFactory factory(context->panelEnvironment());
        factory.type = c.type;
        std::unique_ptr<IPanel> panel(factory.Create());
        auto* watched = dynamic_cast<WatchedPanel*>(panel.get());
        ASSERT_NE(watched, nullptr);
        renewAll();
        EXPECT_TRUE(shownLive(watched)) << "every source live";
        goQuiet(c.quiet);
        EXPECT_EQ(!shownLive(watched), c.marked);
        EXPECT_NE(OneSegmentPanel::texts(context->panelEnvironment(), c.type).value, L"n/A") << "a value is shown";
    }
}

TEST_F(LiveSourcesTest, TheBandIsNeverLowerThanItsText) {
    // A field's area is low: a band of a fourteenth of it would cut the text.
    EXPECT_EQ(noDataBand(rect<irr::s32>(0, 0, 100, 40), 16), rect<irr::s32>(0, 11, 100, 29));
    EXPECT_EQ(noDataBand(rect<irr::s32>(0, 0, 100, 40), 0), rect<irr::s32>(0, 14, 100, 26));
    // Never beyond the area itself.
    EXPECT_EQ(noDataBand(rect<irr::s32>(0, 0, 100, 10), 30), rect<irr::s32>(0, 0, 100, 10));
    // A tall gauge keeps its wider band.
    EXPECT_EQ(noDataBand(rect<irr::s32>(40, 0, 280, 240), 16), rect<irr::s32>(40, 103, 280, 137));
}

// The slip strip is lower than the skin font's "NO DATA": its words stood
// taller than the red band, their glyphs cut at the strip's edges. Every
// area's words fit its band, and a tall gauge keeps the skin's font.
TEST_F(LiveSourcesTest, TheMarkingsWordsFitTheBandOfEveryArea) {
    irr::gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    irr::gui::IGUIFont* skinFont = gui->getSkin()->getFont();
    const irr::s32 skinHeight = static_cast<irr::s32>(skinFont->getDimension(L"NO DATA").Height);
    const struct {
        const char* what;
        irr::s32 height;
    } cases[] = {{"a strip lower than the skin font", skinHeight - 2},
                 {"a strip as low as the skin font", skinHeight},
                 {"a field row", skinHeight + 12},
                 {"a round gauge", 240}};
    for (const auto& c : cases) {
        const rect<irr::s32> area(0, 100, 300, 100 + c.height);
        irr::gui::IGUIFont* font = noDataFont(gui, area);
        ASSERT_NE(font, nullptr) << c.what;
        const irr::s32 text = static_cast<irr::s32>(font->getDimension(L"NO DATA").Height);
        EXPECT_LE(text, noDataBand(area, text).getHeight()) << c.what << ": the words stand taller than the band";
        if (c.height >= skinHeight + 2) EXPECT_EQ(font, skinFont) << c.what;
    }
    EXPECT_EQ(noDataFont(nullptr, rect<irr::s32>(0, 0, 10, 10)), nullptr);
}

// The fixture's clock reaches every watch its test builds, whatever builds
// it: a gauge and a field from their factories. It stands while the test does
// not move it, so a slow frame on a loaded machine ages no record; moved past
// the lifetime, every record ages.
TEST_F(LiveSourcesTest, EveryWatchBuiltInTheTestRunsOnTheFixturesClock) {
    renewAll();
    OneSegmentPanelFactory fields(context->panelEnvironment());
    fields.type = OneSegmentPanel::ALTITUDE;
    const std::vector<std::pair<const char*, std::function<IPanel*()>>> makers = {
        {"altimeter", [this] { return AltimeterFactory(context->panelEnvironment()).Create(); }},
        {"altitude field", [&fields] { return fields.Create(); }},
    };
    for (const auto& maker : makers) {
        SCOPED_TRACE(maker.first);
        std::unique_ptr<IPanel> panel(maker.second());
        auto* watched = dynamic_cast<WatchedPanel*>(panel.get());
        ASSERT_NE(watched, nullptr);
        LiveSources& live = watched->getLiveSources();
        panel->render(rect<irr::s32>(0, 0, 300, 200));
        ASSERT_TRUE(live.isLive());
        testClock += LiveSources::kRecordLifetime - 0.1;
        panel->render(rect<irr::s32>(0, 0, 300, 200));
        EXPECT_TRUE(live.isLive()) << "within the lifetime on the fixture's clock";
        testClock += 0.2;
        panel->render(rect<irr::s32>(0, 0, 300, 200));
        EXPECT_FALSE(live.isLive()) << "past it on the fixture's clock";
        EXPECT_NEAR(live.getAge(), LiveSources::kRecordLifetime + 0.1, 1e-9);
        renewAll();
    }
}
