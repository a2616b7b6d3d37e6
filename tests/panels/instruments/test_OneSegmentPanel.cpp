#include "InstrumentProcedures.h"
#include "InstrumentTestSupport.h"

#include "core/ContextSensorManagerHost.h"
#include "core/SystemManager.h"
#include "panels/ButtonTexture.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/OneSegmentPanel.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "terrain/TerrainFixture.h"

#include <chrono>
#include <thread>

using irr::core::rect;
using irr::video::SColor;
using Segment = OneSegmentPanel;

class OneSegmentTest : public NullInstrumentTest {
protected:
    std::wstring value(Segment::SegmentType type) { return Segment::texts(context->panelEnvironment(), type).value; }
    std::wstring caption(Segment::SegmentType type) {
        return Segment::texts(context->panelEnvironment(), type).caption;
    }
    GPS_Data& fix() { return sensor->record<GPS_Data>(ISensorData::GPS); }
    void utc(int h, int m, int s) {
        fix().timeAvailable = 1;
        fix().hour = h, fix().minute = m, fix().second = s;
    }
};

TEST_F(OneSegmentTest, ProcedureFieldsWithTheNullAndAFakeProcedure) {
    // The null procedure of an empty plan: no target, so no bearing, whatever its own bearing reads.
    for (double bearing : {0.0, 123.0}) {
        context->procedureManager()->getNullProcedure()->bearing = bearing;
        EXPECT_EQ(value(Segment::BEARING), L"n/A") << bearing;
    }
    EXPECT_EQ(value(Segment::ETE), L"n/A");
    EXPECT_EQ(value(Segment::ETA), L"n/A");
    EXPECT_EQ(value(Segment::DISTANCE), L"n/A");
    EXPECT_EQ(value(Segment::NEXTWPT), L"-");
    EXPECT_EQ(caption(Segment::NEXTWPT), L"Next");

    PlannedProcedure planned(context->procedureManager());
    IProcedure& p = planned.procedure;
    struct Bearing {
        double bearing;
        const wchar_t* text;
    } bearings[] = {{359.6, L"360\u00b0"}, {12.49, L"12\u00b0"}, {-0.4, L"0\u00b0"}, {-0.6, L"n/A"}};
    for (const Bearing& b : bearings) {
        p.bearing = b.bearing;
        EXPECT_EQ(value(Segment::BEARING), b.text) << b.bearing;
    }
    struct Ete {
        int seconds;
        const wchar_t* ete;
    } etes[] = {{45296, L"12:34:56"}, {5, L"00:00:05"}, {360000, L"100:00:00"}, {0, L"00:00:00"}, {-1, L"n/A"}};
    for (const Ete& e : etes) {
        p.ete = e.seconds;
        EXPECT_EQ(value(Segment::ETE), e.ete) << e.seconds;
    }
    // ETA across midnight.
    utc(23, 30, 0);
    p.ete = 3600;
    EXPECT_EQ(value(Segment::ETA), L"00:30:00");
    p.ete = 5;
    EXPECT_EQ(value(Segment::ETA), L"23:30:05");
    struct Length {
        double nm;
        uint32_t unit;
        const wchar_t* text;
    } lengths[] = {{10, 3, L"10"}, {10, 2, L"19"}, {0, 3, L"0"}, {-1e-9, 3, L"0"}, {-1e-7, 3, L"n/A"}, {2.5, 3, L"3"}};
    for (const Length& l : lengths) {
        p.length = l.nm;
        setUnit(units::DISTANCE, l.unit);
        EXPECT_EQ(value(Segment::DISTANCE), l.text) << l.nm;
    }
    p.locationType = 2;
    EXPECT_EQ(value(Segment::NEXTWPT), L"-") << "no chart store: no element";
}

// North is a track like any other; only a missing heading record reads "n/A".
TEST_F(OneSegmentTest, TheTrackReadsNorthAsZeroAndNothingWithoutAHeading) {
    setValue(ISensorData::HEADING, 0.0);
    EXPECT_EQ(value(Segment::HEADING), L"0\u00b0");
    sensor->records.erase(ISensorData::HEADING);
    EXPECT_EQ(value(Segment::HEADING), L"n/A");
}

TEST_F(OneSegmentTest, SensorFieldsWithUnitsAndRoundingHalvesAwayFromZero) {
    setValue(ISensorData::HEADING, 123.5);
    EXPECT_EQ(value(Segment::HEADING), L"124\u00b0");
    EXPECT_EQ(caption(Segment::HEADING), L"Track");

    setValue(ISensorData::GROUND_SPEED, 100.0);
    setUnit(units::SPEED, 2);
    EXPECT_EQ(value(Segment::GROUNDSPEED), L"100");
    setUnit(units::SPEED, 3);
    EXPECT_EQ(value(Segment::GROUNDSPEED), L"185");

    setValue(ISensorData::ALTITUDE, 1000.0);
    setUnit(units::ALTITUDE, 1);
    EXPECT_EQ(value(Segment::ALTITUDE), L"3281");
    setUnit(units::ALTITUDE, 0);
    EXPECT_EQ(value(Segment::ALTITUDE), L"1000");
    EXPECT_EQ(caption(Segment::ALTITUDE), L"Alt MSL:");
    context->screenMetrics().portrait = true;
    EXPECT_EQ(caption(Segment::ALTITUDE), L"MSL:");
    EXPECT_EQ(caption(Segment::ALTITUDE_AGL), L"AGL:");
    context->screenMetrics().portrait = false;
    EXPECT_EQ(caption(Segment::ALTITUDE_AGL), L"Alt AGL:");
    EXPECT_EQ(value(Segment::ALTITUDE_AGL), L"n/A") << "no terrain store";

    struct Temperature {
        double celsius;
        uint32_t unit;
        const wchar_t* text;
    } temperatures[] = {{20, 1, L"68"}, {20, 0, L"20"}, {-0.5, 0, L"-1"}, {0.5, 0, L"1"},
                        {-273.15, 0, L"-273"}, {-273.2, 0, L"n/A"}};
    for (const Temperature& t : temperatures) {
        setValue(ISensorData::TEMPERATURE_OUTSIDE, t.celsius);
        setUnit(units::TEMPERATURE, t.unit);
        EXPECT_EQ(value(Segment::TEMPERATURE_OUTSIDE), t.text) << t.celsius;
    }
    EXPECT_EQ(caption(Segment::TEMPERATURE_OUTSIDE), L"OAT [\u00b0C]");
    EXPECT_EQ(caption(Segment::TEMPERATURE_INSIDE), L"IAT [\u00b0C]");

    struct Pressure {
        double hPa;
        uint32_t unit;
        const wchar_t* text;
    } pressures[] = {{1013.25, 0, L"29.92"}, {1013.25, 1, L"1013"}, {0.0, 1, L"n/A"}};
    for (const Pressure& p : pressures) {
        setValue(ISensorData::PRESSURE_INSIDE, p.hPa);
        setUnit(units::PRESSURE, p.unit);
        EXPECT_EQ(value(Segment::PRESSURE_INSIDE), p.text) << p.hPa << " " << p.unit;
    }
    EXPECT_EQ(caption(Segment::PRESSURE_INSIDE), L"Pin [mbar]");
    EXPECT_EQ(caption(Segment::PRESSURE_OUTSIDE), L"Pout [mbar]");
    setValue(ISensorData::PRESSURE_OUTSIDE, 1013.25);
    EXPECT_EQ(value(Segment::PRESSURE_ALTITUDE), L"0");
}

TEST_F(OneSegmentTest, SatelliteFieldsAndTimes) {
    utc(1, 2, 3);
    EXPECT_EQ(value(Segment::UTC), L"01:02:03");
    fix().dateAvailable = 1;
    fix().month = 3, fix().day = 7, fix().year = 24;
    EXPECT_EQ(value(Segment::DATE), L"03/07/24");
    fix().dateAvailable = 0;
    EXPECT_EQ(value(Segment::DATE), L"n/A");
    EXPECT_EQ(value(Segment::POSITION), L"n/A");
    fix().positionAvailable = 1;
    fix().latitude = 47.5, fix().longitude = 8.25;
    EXPECT_EQ(value(Segment::POSITION), fix().calcLatitudeString() + L"\n" + fix().calcLongitudeString());
    fix().satellites = -1;
    EXPECT_EQ(value(Segment::SATCOUNT), L"-");
    fix().satellites = 7;
    EXPECT_EQ(value(Segment::SATCOUNT), L"7");
    sensor->records.erase(ISensorData::GPS);
    EXPECT_EQ(value(Segment::SATCOUNT), L"n/A");
}

TEST_F(OneSegmentTest, TypeLoadingColoursAndPreviews) {
    OneSegmentPanelFactory factory(context->panelEnvironment());
    IniFile layout;
    struct Case {
        const char* word;
        Segment::SegmentType type;
    } cases[] = {{"ETA", Segment::ETA},
                 {"PRESSURE_ALTITUDE_INSIDE", Segment::PRESSURE_ALTITUDE},
                 {"heading", Segment::PRESSURE_ALTITUDE},
                 {"", Segment::PRESSURE_ALTITUDE},
                 {"ALTITUDE_AGL", Segment::ALTITUDE_AGL},
                 {"SATCOUNT", Segment::SATCOUNT}};
    for (const Case& c : cases) {
        layout.set("P5", "Type", c.word);
        factory.loadSetupFromIni(&layout, "P5");
        EXPECT_EQ(factory.type, c.type) << c.word;
    }
    EXPECT_EQ(factory.color, SColor(255, 0, 0, 0)) << "missing colour keys read 0, opaque";
    layout.set("P5", "Color.B", "128");
    factory.loadSetupFromIni(&layout, "P5");
    EXPECT_EQ(factory.color, SColor(255, 0, 0, 128));
    EXPECT_EQ(Segment::captionColor(factory.color), SColor(255, 255, 255, 127));
    EXPECT_EQ(Segment::previewCaption(Segment::PRESSURE_INSIDE), L"P [hPa]");
    EXPECT_EQ(Segment::previewCaption(Segment::PRESSURE_OUTSIDE), L"P [hPa]");
    EXPECT_EQ(Segment::previewCaption(Segment::TEMPERATURE_INSIDE), L"Temp");
    EXPECT_EQ(Segment::previewCaption(Segment::GROUNDSPEED), L"GS: (Kts)");
    EXPECT_EQ(Segment::previewCaption(Segment::ALTITUDE_AGL), L"Alt: (AGL)");
    factory.renderPreview(rect<irr::s32>(0, 0, 120, 60));
}

TEST_F(OneSegmentTest, TheSharedFrameLivesAsLongAsTheLastField) {
    OneSegmentPanelFactory factory(context->panelEnvironment());
    std::unique_ptr<IPanel> first(factory.Create());
    std::unique_ptr<IPanel> second(factory.Create());
    ButtonTexture* frame = Segment::frame();
    ASSERT_NE(frame, nullptr);
    first.reset();
    EXPECT_EQ(Segment::frame(), frame) << "the other field still draws";
    second->render(rect<irr::s32>(0, 0, 120, 60));
    second.reset();
    EXPECT_EQ(Segment::frame(), nullptr);
}

// The height above ground from the running terrain manager: the context's
// own, over the home's terrain folder with a level valley floor of 612 m.
TEST_F(OneSegmentTest, HeightAboveGroundFromTheTerrainUnderTheAircraft) {
    const ChartPosition valley{10.5, 47.5};
    {
        TerrainManager store(context->systemManager()->getTerrainPath() + "Terrain", TerrainManager::WORLD_TREE, 1,
                             [](const std::string&) {});
        ASSERT_TRUE(writeLevelTilesDownTo(store, valley, 612));
    }
    context->openChartStore(nullptr);
    TerrainManager* terrain = context->panelEnvironment().terrainManager();
    ASSERT_NE(terrain, nullptr);
    setUnit(units::ALTITUDE, units::METRE);
    setValue(ISensorData::ALTITUDE, 2000.0);
    // Without a position the terrain under the aircraft is unknown.
    std::unique_ptr<ISensorData> kept = std::move(sensor->records.at(ISensorData::POSITION));
    sensor->records.erase(ISensorData::POSITION);
    terrain->Update();
    EXPECT_EQ(value(Segment::ALTITUDE_AGL), L"n/A");
    sensor->records[ISensorData::POSITION] = std::move(kept);
    auto& position = sensor->record<Position_Data>(ISensorData::POSITION);
    position.longitude = valley.longitude;
    position.latitude = valley.latitude;
    position.timeStamp = 1000;
    // The hand-overs run on the program clock, every 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (value(Segment::ALTITUDE_AGL) == L"n/A" && std::chrono::steady_clock::now() < deadline) {
        terrain->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const struct {
        double metres;
        uint32_t unit;
        const wchar_t* text;
    } cases[] = {{2000, units::METRE, L"1390"}, {612, units::METRE, L"0"}, {2000, units::FOOT, L"4550"},
                 {600, units::METRE, L"-10"}};
    for (const auto& c : cases) {
        setValue(ISensorData::ALTITUDE, c.metres);
        setUnit(units::ALTITUDE, c.unit);
        EXPECT_EQ(value(Segment::ALTITUDE_AGL), c.text) << c.metres;
    }
    // The autopilot's PGRMH sentence takes the same terrain height.
    const AutopilotSources sources = autopilotSourcesOf(context);
    ASSERT_TRUE(sources.terrainElevation);
    const std::optional<double> ground = sources.terrainElevation();
    ASSERT_TRUE(ground.has_value());
    EXPECT_DOUBLE_EQ(*ground, 612.0);
    // Memory pressure through the context: the paused thread's tile cache shrinks
    // by a tenth (the store's caches emptied meanwhile), and the thread goes on.
    context->OnMustFreeMemory();
    EXPECT_EQ(terrain->getTileCache().getCapacity(), 19);
    while (terrain->isThreadPaused() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(terrain->isThreadPaused());
}
