// The flight planning mode's position simulation on a null device with a
// fixture chart package: the records a chosen location writes, the heading
// and altitude texts, the location dialog driven by queued events (Start,
// Cancel, a screen change), the automatic first dialog and the message
// without chart data, the recent list and the ground speed from the profile.
#include "chart/store/ChartStoreTestSupport.h"
#include "sensors/manager/ModalHostTestSupport.h"

#include <cmath>

#include "chart/store/SearchBoxHandler.h"
#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/links/PositionSimulationSensor.h"
#include "sensors/links/PositionSimulationSensorFactory.h"
#include "util/matrix.h"

using namespace irr;

namespace {

// The dialog's frames count as the host's modal frames; a screen change runs
// the framework's rebuild before it is reported.
class SimulationHost : public ModalHost {
public:
    void drawPanelsDialogFrame() override { drawModalFrame(); }
    int yieldAndUpdate() override {
        const int answer = ModalHost::yieldAndUpdate();
        if (answer == 1 && onScreenChange) onScreenChange();
        return answer;
    }
    std::function<void()> onScreenChange;
};

class PositionSimulationTest : public storetest::TempHome, protected ModalManagerPartsWith<SimulationHost> {
protected:
    void SetUp() override {
        TempHome::SetUp();
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        p.WindowSize = core::dimension2du(1280, 720);
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        startManager(device);
        host.onScreenChange = [this] { sensor->OnScreenChanged(); };
    }
    void TearDown() override {
        sensor.reset();
        stopManager();
        chart.reset();
        if (device) device->drop();
        TempHome::TearDown();
    }

    // ids: 0 LOWI/INNSBRUCK, 1 INN/INNSBRUCK VOR, 2 NOSE
    void installPackage() {
        auto lowi = storetest::airport("LOWI", 11.35, 47.26);
        lowi->name = "INNSBRUCK";
        addPackage("A", lowi, storetest::vor("INN", "INNSBRUCK VOR", 11.4, 47.3), storetest::waypoint("NOSE", 11.0, 47.0));
    }
    void makeSensor() {
        chart = openStore();
        PositionSimulationSensor::Environment env;
        env.host = &host;
        env.chart = [this] { return chart.get(); };
        env.makeSearchBox = [this] {
            SearchBoxHandler::Host h;
            h.chart = [this] { return chart.get(); };
            h.recentFile = home + "/recent";
            h.device = device;
            return std::make_unique<SearchBoxHandler>(h);
        };
        env.aircraftVno = [this] { return vno; };
        env.log = [this](const std::string& line) { logs.push_back(line); };
        env.milliSecs = [] { return 4242u; };
        sensor = std::make_unique<PositionSimulationSensor>(manager.get(), env);
        ASSERT_NE(sensor->getWindow(), nullptr) << (logs.empty() ? "" : logs.back());
    }

    template <class T>
    T* widget(const char* id) {
        return dynamic_cast<T*>(sensor->getElement(id));
    }
    // Queues what a pilot does: a text typed into the location box, the first
    // result picked, heading and altitude typed, Start.
    void queueTyping(gui::IGUIEditBox* box, const wchar_t* text) {
        box->setText(text);
        host.click(box, gui::EGET_EDITBOX_CHANGED);
    }
    void queueChoice(const wchar_t* search, const wchar_t* heading, const wchar_t* altitude) {
        host.onFrame = [this, search, heading, altitude](int frame) {
            if (frame == 1) queueTyping(widget<gui::IGUIEditBox>("edest"), search);
            if (frame != 2) return;
            widget<gui::IGUIListBox>("ldest")->setSelected(0);
            host.click(widget<gui::IGUIListBox>("ldest"), gui::EGET_LISTBOX_CHANGED);
            queueTyping(widget<gui::IGUIEditBox>("eheading"), heading);
            queueTyping(widget<gui::IGUIEditBox>("ealtitude"), altitude);
            host.click(widget<gui::IGUIButton>("bstart"));
        };
    }
    std::vector<CMBox*> boxes() {
        std::vector<CMBox*> out;
        for (gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (auto* box = dynamic_cast<CMBox*>(child)) out.push_back(box);
        return out;
    }
    std::wstring boxText(CMBox* box) {
        std::wstring all;
        std::function<void(gui::IGUIElement*)> walk = [&](gui::IGUIElement* e) {
            if (e->getType() == gui::EGUIET_STATIC_TEXT) all += e->getText();
            for (gui::IGUIElement* c : e->getChildren()) walk(c);
        };
        walk(box);
        return all;
    }
    double value(ISensorData::Type type) { return static_cast<AOneValueData*>(sensor->getData(type))->value; }
    const Position_Data& position() { return *static_cast<Position_Data*>(sensor->getData(ISensorData::POSITION)); }
    const GPS_Data& gps() { return *static_cast<GPS_Data*>(sensor->getData(ISensorData::GPS)); }

    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ExtendedChart> chart;
    std::unique_ptr<PositionSimulationSensor> sensor;
    std::optional<double> vno = 120.0;
    std::vector<std::string> logs;
};

} // namespace

TEST(PositionSimulationTexts, HeadingAndAltitudeTexts) {
    const struct {
        const wchar_t* text;
        int heading;
    } headings[] = {{L"370", 10}, {L"-90", 270}, {L"abc", 0}, {L"090abc", 90}, {L"  45", 45},
                    {L"", 0},     {L"360", 0},   {L"359", 359}, {L"12.9", 12}, {nullptr, 0}};
    for (const auto& c : headings)
        EXPECT_EQ(PositionSimulationSensor::headingFromText(c.text), c.heading) << (c.text ? c.text : L"(null)");
    const struct {
        const wchar_t* text;
        double metresPerUnit;
        int metres;
    } altitudes[] = {{L"1000", 0.3048, 305}, {L"1000", 1.0, 1000}, {L"-500", 0.3048, -152},
                     {L"5", 0.5, 3},         {L"-5", 0.5, -3},     {L"ft", 0.3048, 0},
                     {L"4500ft", 0.3048, 1372}, {L" 7 ", 1.0, 7}};
    for (const auto& c : altitudes)
        EXPECT_EQ(PositionSimulationSensor::altitudeFromText(c.text, c.metresPerUnit), c.metres) << c.text;
}

TEST_F(PositionSimulationTest, SetSimulationWritesTheFiveRecordsAndTheSatelliteFix) {
    makeSensor();
    for (std::optional<double> profile : {std::optional<double>(120.0), std::optional<double>()}) {
        vno = profile;
        sensor->setSimulation(ChartPosition{11.35, 47.26}, 250, 1372);
        EXPECT_EQ(position().longitude, 11.35);
        EXPECT_EQ(position().latitude, 47.26);
        EXPECT_EQ(value(ISensorData::HEADING), 250.0);
        EXPECT_EQ(value(ISensorData::ALTITUDE), 1372.0);
        EXPECT_EQ(value(ISensorData::GROUND_SPEED), profile ? 120.0 : 0.0) << "Vno, and 0 without a profile";
        const Matrix3x3 level = createYawMatrix(250 / 57.29577950560105);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(static_cast<Attitude_Data*>(sensor->getData(ISensorData::ATTITUDE))->matrix.m[i], level.m[i]);
        EXPECT_EQ(gps().longitude, position().longitude);
        EXPECT_EQ(gps().latitude, position().latitude);
        EXPECT_EQ(gps().altitude, value(ISensorData::ALTITUDE));
        EXPECT_EQ(gps().groundTrack, value(ISensorData::HEADING));
    }
    // A simulated position never passes for a live one.
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        EXPECT_EQ(sensor->getWarning(static_cast<ISensorData::Type>(t)), ISensor::WRONG) << t;
        EXPECT_FALSE(sensor->lastTimeUpdated(static_cast<ISensorData::Type>(t))) << t;
    }
    EXPECT_EQ(position().timeStamp, 4242u) << "stamped: the map takes no position stamped 0";
    EXPECT_EQ(gps().timeStamp, 4242u);
    EXPECT_EQ(static_cast<AOneValueData*>(sensor->getData(ISensorData::HEADING))->timeStamp, 4242u);
    EXPECT_STREQ(sensor->getCalibLabelOverride(), L"Location");
    EXPECT_EQ(sensor->getName(), "Position Simulation");
}

TEST_F(PositionSimulationTest, StartWithInnsbruckInFeetAndTheRecentList) {
    installPackage();
    host.units->defaultUnits[units::ALTITUDE] = 1;  // feet
    makeSensor();
    queueChoice(L"LOWI", L"370", L"4500");
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_FALSE(host.timedOut);
    // The dialog opens from inside a sensor's Update: no poll may enter the sensors again meanwhile,
    // and its frames keep the cockpit's panels drawn under it.
    EXPECT_EQ(host.polls, 0);
    EXPECT_EQ(host.dialogFrames, 0);
    EXPECT_EQ(host.frames, 3) << "Start in the second frame, then one more frame";
    EXPECT_NEAR(position().longitude, 11.35, 1e-9);
    EXPECT_NEAR(position().latitude, 47.26, 1e-9);
    EXPECT_EQ(value(ISensorData::HEADING), 10.0);
    EXPECT_EQ(value(ISensorData::ALTITUDE), 1372.0) << "4500 ft";
    EXPECT_EQ(value(ISensorData::GROUND_SPEED), 120.0);
    EXPECT_FALSE(sensor->getWindow()->isVisible()) << "hidden again";
    EXPECT_EQ(sensor->getSearchBox()->readRecent(), std::vector<int>{0});
    EXPECT_NE(std::wstring(widget<gui::IGUIStaticText>("textaltitude")->getText()).find(L"ft"), std::wstring::npos);
}

TEST_F(PositionSimulationTest, StartWithoutASelectionTellsAndStaysStopChangesNothing) {
    installPackage();
    makeSensor();
    const Position_Data before = position();
    host.onFrame = [this](int frame) {
        if (frame == 1) {
            queueTyping(widget<gui::IGUIEditBox>("edest"), L"ZZZZ");
            host.click(widget<gui::IGUIButton>("bstart"));
        }
        if (frame == 3) {
            EXPECT_TRUE(sensor->getWindow()->isVisible()) << "the dialog stays";
            host.click(widget<gui::IGUIButton>("bstop"));
        }
    };
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_FALSE(host.timedOut);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(boxes()[0]), L"Error: No location selected.");
    EXPECT_EQ(position().longitude, before.longitude);
    EXPECT_EQ(position().latitude, before.latitude);
    EXPECT_EQ(value(ISensorData::GROUND_SPEED), 0.0) << "nothing written";
    EXPECT_TRUE(sensor->getSearchBox()->readRecent().empty());
}

TEST_F(PositionSimulationTest, NoChartDataThenTheFirstDialogOnceDataExist) {
    makeSensor();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sensor->Update());
    EXPECT_EQ(host.frames, 0) << "no automatic dialog without chart data";
    EXPECT_TRUE(sensor->isFirstDialogPending());
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_EQ(host.frames, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxText(boxes()[0]),
              L"Error: No chart data installed.\nYou need to install chart data to use a location.");
    // Chart data installed: the next Update opens the dialog, once.
    installPackage();
    chart = openStore();
    host.onFrame = [this](int frame) {
        if (frame == 2) host.click(widget<gui::IGUIButton>("bstop"));
    };
    EXPECT_FALSE(sensor->Update());
    EXPECT_GT(host.frames, 0);
    EXPECT_FALSE(sensor->isFirstDialogPending());
    const int frames = host.frames;
    EXPECT_FALSE(sensor->Update());
    EXPECT_EQ(host.frames, frames) << "afterwards only the calibration button opens it";
}

TEST_F(PositionSimulationTest, AScreenChangeRebuildsTheDialogAndTheSearchBoxFollows) {
    installPackage();
    makeSensor();
    gui::IGUIWindow* before = sensor->getWindow();
    host.housekeeping[2] = 1;  // before the second frame
    host.onFrame = [this, before](int frame) {
        if (frame != 2) return;
        EXPECT_NE(sensor->getWindow(), before) << "built anew";
        EXPECT_TRUE(sensor->getWindow()->isVisible());
        // The search runs in the new widgets.
        queueTyping(widget<gui::IGUIEditBox>("edest"), L"INN");
        host.onFrame = [this](int next) {
            if (next != 3) return;
            gui::IGUIListBox* list = widget<gui::IGUIListBox>("ldest");
            ASSERT_GT(list->getItemCount(), 0u);
            list->setSelected(0);
            host.click(list, gui::EGET_LISTBOX_CHANGED);
            host.click(widget<gui::IGUIButton>("bstart"));
        };
    };
    EXPECT_TRUE(sensor->OnCalibrate());
    EXPECT_FALSE(host.timedOut);
    const int chosen = sensor->getSearchBox()->readRecent().at(0);
    EXPECT_TRUE(chosen == 0 || chosen == 1) << chosen;
    EXPECT_NEAR(position().latitude, chosen == 0 ? 47.26 : 47.3, 1e-9);
}

TEST_F(PositionSimulationTest, TheFactory) {
    PositionSimulationSensor::Environment env;
    env.host = &host;
    PositionSimulationSensorFactory factory(manager.get(), env);
    EXPECT_EQ(factory.getName(), "Position Simulation");
    ASSERT_EQ(factory.getSupportedDataTypes().size(), size_t(ISensorData::TYPE_COUNT));
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        EXPECT_EQ(factory.getSupportedDataTypes()[t], t);
        EXPECT_TRUE(factory.isDataTypeSupported(static_cast<ISensorData::Type>(t)));
    }
    EXPECT_TRUE(factory.setup(nullptr, "S1"));
    std::unique_ptr<ISensor> made(factory.Create());
    ASSERT_NE(dynamic_cast<PositionSimulationSensor*>(made.get()), nullptr);
    EXPECT_EQ(made->getWarning(ISensorData::POSITION), ISensor::WRONG);
}
