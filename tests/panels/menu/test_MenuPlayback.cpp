// The log playback window over a fake seekable sensor: the controls and their
// state in the sensor manager, the speed steps and their text, the position
// field and bar seeking, the per-frame read-back, and the calibration label.
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"
#include "panels/instruments/InstrumentTestSupport.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEditBox.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

using namespace irr;

namespace {

// A replay that remembers where it was sent.
class SeekableLog : public FakeSensor {
public:
    SeekableLog() : FakeSensor("log", {}) {}
    float getPlayPosition() override { return position; }
    void setPlayPosition(float fraction) override {
        position = fraction;
        seeks.push_back(fraction);
    }
    float position = 0.0f;
    std::vector<float> seeks;
};

}  // namespace

class MenuPlaybackTest : public NullInstrumentTest {
protected:
    void SetUp() override {
        NullInstrumentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sensors = context->sensorManager();
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, true);
    }
    void TearDown() override {
        menu.reset();
        NullInstrumentTest::TearDown();
    }
    const Menu::PlaybackControls& ui() const { return menu->playbackControls(); }
    void click(gui::IGUIElement* e) { menu->processEvent(guiEvent(e, gui::EGET_BUTTON_CLICKED)); }
    void typePosition(const wchar_t* text) {
        ui().position->setText(text);
        menu->processEvent(guiEvent(ui().position, gui::EGET_EDITBOX_CHANGED));
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
    SensorManager* sensors = nullptr;
};

TEST_F(MenuPlaybackTest, TheWindowTogglesAndItsButtonsSetTheReplayState) {
    EXPECT_FALSE(menu->playbackWindow()->isVisible());
    menu->showAltimeterSettings();
    menu->showPlaybackGUI();
    EXPECT_TRUE(menu->playbackWindow()->isVisible());
    EXPECT_TRUE(menu->altimeterWindow()->isVisible()) << "no other window closes";
    menu->showPlaybackGUI();
    EXPECT_FALSE(menu->playbackWindow()->isVisible());
    menu->showPlaybackGUI();

    EXPECT_STREQ(ui().playPause->getText(), L"Pause");
    click(ui().playPause);
    EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PAUSED);
    EXPECT_STREQ(ui().playPause->getText(), L"Play");
    click(ui().playPause);
    EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PLAYING);
    click(ui().stop);
    EXPECT_EQ(sensors->getPlaybackState(), SensorManager::STOPPED);
    EXPECT_STREQ(ui().playPause->getText(), L"Play");
    click(ui().playPause);
    EXPECT_EQ(sensors->getPlaybackState(), SensorManager::PLAYING);
    EXPECT_STREQ(ui().playPause->getText(), L"Pause");

    ui().loop->setChecked(!sensors->getPlaybackLoop());
    menu->processEvent(guiEvent(ui().loop, gui::EGET_CHECKBOX_CHANGED));
    EXPECT_EQ(sensors->getPlaybackLoop(), ui().loop->isChecked());
}

TEST_F(MenuPlaybackTest, SpeedStepsTruncateAboveNineTenthsAndShowFourCharacters) {
    sensors->setPlaybackSpeed(1.0f);
    struct Step {
        bool faster;
        float speed;
        const wchar_t* text;
    };
    const Step steps[] = {
        {true, 2.0f, L"2"},      {true, 4.0f, L"4"},       {true, 8.0f, L"8"},       {true, 16.0f, L"16"},
        {false, 8.0f, L"8"},     {false, 4.0f, L"4"},      {false, 2.0f, L"2"},      {false, 1.0f, L"1"},
        {false, 0.6f, L"0.6"},   {false, 0.4f, L"0.4"},    {false, 0.3f, L"0.3"},    {false, 0.25f, L"0.25"},
        {false, 0.225f, L"0.22"}, {true, 0.45f, L"0.45"},  {true, 0.9f, L"0.9"},     {true, 1.0f, L"1"},
    };
    for (const Step& s : steps) {
        click(s.faster ? ui().faster : ui().slower);
        EXPECT_NEAR(sensors->getPlaybackSpeed(), s.speed, 1e-6) << s.text;
        EXPECT_STREQ(ui().speed->getText(), s.text);
    }
}

TEST_F(MenuPlaybackTest, ThePositionSeeksWithinOneToAThousandAndIsReadBackEveryFrame) {
    // Without a replay the controls move but nothing is sought, nor read back.
    typePosition(L"500");
    EXPECT_EQ(ui().bar->getPos(), 500);
    menu->render({});
    EXPECT_STREQ(ui().position->getText(), L"500");

    SeekableLog log;
    sensors->registerSeekableSensor(&log);
    ASSERT_EQ(sensors->getPrimarySeekableSensor(), &log);
    const std::tuple<const wchar_t*, const wchar_t*, int> typed[] = {
        {L"0", L"1", 1}, {L"", L"1", 1}, {L"abc", L"1", 1}, {L"5000", L"1000", 1000}, {L"500", L"500", 500}};
    for (const auto& [text, shown, position] : typed) {
        typePosition(text);
        EXPECT_STREQ(ui().position->getText(), shown) << text;
        EXPECT_EQ(ui().bar->getPos(), position) << text;
        EXPECT_FLOAT_EQ(log.seeks.back(), (position - 1) / 999.0f) << text;
    }
    ui().bar->setPos(250);
    menu->processEvent(guiEvent(ui().bar, gui::EGET_SCROLL_BAR_CHANGED));
    EXPECT_STREQ(ui().position->getText(), L"250");
    EXPECT_FLOAT_EQ(log.seeks.back(), 249.0f / 999.0f);

    // The replay moves on by itself; the frame shows where it is, half up.
    log.position = 0.5f;
    sensors->setPlaybackState(SensorManager::PAUSED);
    sensors->setPlaybackLoop(true);
    menu->render({});
    EXPECT_STREQ(ui().position->getText(), L"501");
    EXPECT_EQ(ui().bar->getPos(), 501);
    EXPECT_TRUE(ui().loop->isChecked());
    EXPECT_STREQ(ui().playPause->getText(), L"Play");
    sensors->setPlaybackState(SensorManager::PLAYING);
    menu->render({});
    EXPECT_STREQ(ui().playPause->getText(), L"Pause");
}

TEST_F(MenuPlaybackTest, TheCalibrationButtonTakesTheAttitudeSensorsLabel) {
    // The fake attitude source gives no label of its own.
    menu->barButton(Menu::kCalibration)->setText(L"stale");
    menu->OnSensorChanged();
    EXPECT_STREQ(menu->barButton(Menu::kCalibration)->getText(), L"Calib.");
}

TEST(SafeSubstr, EmptyAndOutOfRangeGiveEmpty) {
    EXPECT_EQ(safeSubstr(L"0.2250001", 0, 4), L"0.22");
    EXPECT_EQ(safeSubstr(L"16", 0, 4), L"16");
    EXPECT_EQ(safeSubstr(L"", 0, 4), L"");
    EXPECT_EQ(safeSubstr(L"abc", 3, 4), L"");
    EXPECT_EQ(safeSubstr(L"abc", 9, 4), L"");
}
