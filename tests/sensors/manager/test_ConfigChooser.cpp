// The preset chooser on an EDT_NULL device: its measures and buttons on a
// landscape and a portrait screen, the welcome document, and the loop (help,
// details with and without a website, a tapped preset that saves or keeps the
// pilot on the screen, "Use Last Settings", a restart after a screen change,
// the end when the device stops).
#include "ModalHostTestSupport.h"

#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"

#include "util/utf8.h"

#include <irrlicht.h>

#include <filesystem>

using namespace irr;

namespace {

class ChooserTest : public ModalFixture {
protected:
    void SetUp() override {
        ModalFixture::SetUp();
        manager->initScreenRelated();  // remembers the screen size the chooser is built for
        host.home.write("data/.keep", "");
        manager->addSensorConfigOverrideSection(L"1. One:");
        first = addPreset(L"First", true);
        manager->addSensorConfigOverrideSection(L"2. Two:");
        declining = addPreset(L"Declining", false);
        withSite = addPreset(L"With site", true);
        withSite->website = "http://127.0.0.1:1/about";
    }
    RecordingPreset* addPreset(const wchar_t* name, bool result) {
        auto* p = new RecordingPreset(name, result);
        manager->addSensorConfigOverride(p);
        return p;
    }
    const SensorManager::ChooserScreen& screen() { return *manager->getChooserScreen(); }
    // Runs the chooser; step(frame) looks at the screen and posts events after that frame.
    void run(IniFile& config, const std::function<void(int)>& step) {
        host.onFrame = [&, step](int frame) {
            ASSERT_NE(manager->getChooserScreen(), nullptr);
            step(frame);
        };
        manager->chooseSensorConfigOverride(&config);
        EXPECT_FALSE(host.timedOut) << "the chooser did not end";
        EXPECT_EQ(manager->getChooserScreen(), nullptr);
    }
    std::string configPath() { return host.home.path("data/config.ini"); }

    RecordingPreset* first = nullptr;
    RecordingPreset* declining = nullptr;
    RecordingPreset* withSite = nullptr;
};

struct ScreenCase {
    u32 width, height;
    const char* sensorCount;  // null: the key is missing
    int margin, cellWidth, columns;
    core::rect<s32> useLast, help;
    bool useLastShown;
    int welcomeBoxes;
};

TEST_F(ChooserTest, MeasuresButtonsAndTheWelcomeDocumentFollowTheScreenAndTheSetUp) {
    const s32 b = 40;  // the recommended button height of the fixture
    const ScreenCase cases[] = {
        {800, 480, "2", 6, 155, 5, {80, 480 - 6 - b, 320, 474}, {480, 480 - 6 - b, 720, 474}, true, 0},
        {480, 800, "2", 6, 155, 3, {48, 800 - 6 - b, 192, 794}, {288, 800 - 6 - b, 432, 794}, true, 0},
        {800, 480, "1", 6, 155, 5, {80, 480 - 6 - b, 320, 474}, {80, 480 - 6 - b, 720, 474}, false, 1},
        {800, 480, nullptr, 6, 155, 5, {80, 480 - 6 - b, 320, 474}, {480, 480 - 6 - b, 720, 474}, true, 1},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " SensorCount " +
                     (c.sensorCount ? c.sensorCount : "missing"));
        resize(c.width, c.height);
        manager->OnScreenChanged();
        host.frames = 0;
        host.welcomeBoxes = 0;
        host.trackers.clear();
        IniFile cfg = config(c.sensorCount ? std::string("SensorCount = ") + c.sensorCount + "\n" : "");
        SensorManager::ChooserScreen seen;
        bool useLastShown = false;
        run(cfg, [&](int) {
            seen = screen();
            useLastShown = seen.useLastButton->isVisible();
            host.click(seen.useLastButton);
        });
        EXPECT_EQ(seen.margin, c.margin);
        EXPECT_EQ(seen.cellWidth, c.cellWidth);
        EXPECT_EQ(seen.columns, c.columns);
        EXPECT_EQ(seen.useLastButton->getRelativePosition(), c.useLast);
        EXPECT_EQ(seen.helpButton->getRelativePosition(), c.help);
        EXPECT_EQ(useLastShown, c.useLastShown);
        EXPECT_EQ(host.welcomeBoxes, c.welcomeBoxes);
        EXPECT_FLOAT_EQ(seen.cellShare, 1.0f / c.columns);
        const double columnWidth = (c.width - 2.0 * c.margin) / c.columns;
        EXPECT_NEAR(seen.rowShare, 0.9 * columnWidth / (c.height - 2 * c.margin - 2 * b), 1e-5);
        ASSERT_EQ(host.trackers.size(), 1u);
        EXPECT_EQ(host.trackers[0].second, "SensorConfig");
        EXPECT_FALSE(std::filesystem::exists(configPath())) << "Use Last Settings saves nothing";
        EXPECT_EQ(env()->getRootGUIElement()->getChildren().size(), 1u) << "only the set-up window is left";
        EXPECT_FALSE(manager->getSetupWindow()->isVisible());
    }
}

TEST_F(ChooserTest, EveryPresetHasACellWithItsDetailsButton) {
    IniFile cfg = config("SensorCount = 2\n");
    size_t cells = 0, buttons = 0;
    run(cfg, [&](int) {
        for (AggregateGUIElement* cell : screen().cells) cells += cell != nullptr;
        for (gui::IGUIButton* button : screen().detailsButtons)
            buttons += button && std::wstring(button->getText()) == L"More Details";
        host.click(screen().useLastButton);
    });
    EXPECT_EQ(cells, 3u);
    EXPECT_EQ(buttons, 3u);
}

// The wheel did not scroll the presets: the engine gives it to the focused
// element, which is the chooser's window, not its column. Over the presets it
// scrolls them; outside them it does not.
TEST_F(ChooserTest, TheWheelOverThePresetsScrollsThem) {
    for (int i = 0; i < 16; ++i) addPreset((L"More " + std::to_wstring(i)).c_str(), true);
    auto wheel = [](core::position2d<s32> at) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_MOUSE_WHEEL;
        e.MouseInput.X = at.X;
        e.MouseInput.Y = at.Y;
        e.MouseInput.Wheel = -1.0f;
        return e;
    };
    const struct {
        const char* what;
        const char* config;
        bool overPresets;
        bool scrolls;
    } cases[] = {
        {"over the presets", "SensorCount = 2\n", true, true},
        {"over the buttons below them", "SensorCount = 2\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile cfg = config(c.config);
        f32 before = -1.0f, after = -1.0f;
        int frame = 0;  // of this run
        run(cfg, [&](int) {
            AggregateGUIElement* column = screen().column;
            if (++frame == 1) {
                ASSERT_GT(column->getScrollStepSize(), 0.0f) << "the presets fill more than the screen";
                before = column->getScrollPosition();
                const core::position2d<s32> at = c.overPresets ? column->getAbsolutePosition().getCenter()
                                                               : screen().helpButton->getAbsolutePosition().getCenter();
                host.events.push_back(wheel(at));
            } else if (frame == 2) {
                after = column->getScrollPosition();
                host.click(screen().useLastButton);
            }
        });
        EXPECT_EQ(after > before, c.scrolls) << before << " -> " << after;
    }
}

TEST_F(ChooserTest, EveryNameFitsItsCellWrappedAndIfNeedBeSmaller) {
    addPreset(L"Tablet/Phone +\nGDL90\nTraffic/Weather", true);
    addPreset(L"Flight Planning Mode\n(Position Simulation)", true);
    addPreset(L"A Name Much Too Long For Any One Cell Of The Chooser", true);
    addPreset(L"OneWordWiderThanAnyCellOfTheChooserCanHold", true);
    addPreset(L"One\nline\nafter\nthe\nother", true);
    gui::IGUIFont* font = env()->getSkin()->getFont();
    ASSERT_NE(font, nullptr);
    for (const core::dimension2d<u32> size : {core::dimension2d<u32>(800, 480), core::dimension2d<u32>(480, 800)}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        resize(size.Width, size.Height);
        manager->OnScreenChanged();
        IniFile cfg = config("SensorCount = 2\n");
        std::vector<std::string> cut;
        size_t names = 0;
        run(cfg, [&](int) {
            for (AggregateGUIElement* cell : screen().cells) {
                for (gui::IGUIElement* child : cell->getChildren()) {
                    auto* text = dynamic_cast<BeautifulGUIText*>(child);
                    if (!text) continue;
                    ++names;
                    const core::dimension2d<u32> need = font->getDimension(text->getText());
                    const core::rect<s32> box = text->getAbsolutePosition();
                    if (need.Width * text->getScale() > box.getWidth() || need.Height * text->getScale() > box.getHeight())
                        cut.push_back(convertWStringToUtf8String(text->getText()));
                }
            }
            host.click(screen().useLastButton);
        });
        EXPECT_EQ(names, 8u);
        EXPECT_TRUE(cut.empty()) << cut.size() << " cut, the first: " << (cut.empty() ? "" : cut[0]);
    }
}

TEST_F(ChooserTest, HelpAndDetailsBoxesAndTheWebsiteButton) {
    IniFile cfg = config("SensorCount = 2\n");
    std::vector<std::wstring> texts;
    std::vector<bool> secondButton;
    const auto look = [&]() -> CMBox* {
        const auto open = boxes();
        if (open.empty()) {
            ADD_FAILURE() << "no box open";
            return nullptr;
        }
        texts.push_back(open.back()->getTextElement()->getText());
        secondButton.push_back(open.back()->getNegativeButton() != nullptr);
        return open.back();
    };
    run(cfg, [&](int frame) {
        if (frame == 1) host.click(screen().helpButton);
        if (frame == 2) {
            look()->OnPositive();
            host.click(screen().detailsButtons[0]);
        }
        if (frame == 3) {
            look()->OnPositive();
            host.click(screen().detailsButtons[2]);
        }
        if (frame == 4) {
            // The box's second button: the box tells its parent, the root, which the queue would carry.
            host.click(look(), gui::EGET_MESSAGEBOX_NO);
        }
        if (frame == 5) {
            host.click(screen().detailsButtons[2]);
        }
        if (frame == 6) {
            host.click(look(), gui::EGET_MESSAGEBOX_YES);
        }
        if (frame == 7) host.click(screen().useLastButton);
    });
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].rfind(L"Here you can select the most common sensor configuration profiles.\nIn case", 0), 0u);
    EXPECT_NE(texts[0].find(L"please select \"Custom\" and set up your configuration in the Advanced Sensor Setup."),
              std::wstring::npos);
    EXPECT_EQ(texts[1], L"About First");
    EXPECT_EQ(texts[2], L"About With site");
    EXPECT_EQ(texts[3], L"About With site");
    EXPECT_EQ(secondButton, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(app->urls, (std::vector<std::string>{"http://127.0.0.1:1/about"})) << "only the second button opens it";
}

TEST_F(ChooserTest, ATappedPresetIsAppliedAndSavedOrKeepsThePilotOnTheScreen) {
    IniFile cfg = config("SensorCount = 2\n");
    bool hidden = false, pointReachesPresetWindow = false, focusStays = false;
    // The preset's own window over the hidden chooser: the engine must route to it, not to the modal screen.
    declining->during = [&] {
        hidden = !manager->getChooserScreen()->window->isVisible();
        gui::IGUIButton* own = env()->addButton(core::rect<s32>(300, 200, 500, 260), nullptr, -1, L"own");
        pointReachesPresetWindow =
            env()->getRootGUIElement()->getElementFromPoint(core::position2di(400, 230)) == own;
        env()->setFocus(own);
        focusStays = env()->getFocus() == own;
        own->remove();
    };
    bool stayedVisible = false, savedAfterDecline = true;
    run(cfg, [&](int frame) {
        if (frame == 1) screen().cells[1]->setActive(true, true);
        if (frame == 2) {
            savedAfterDecline = std::filesystem::exists(configPath());
            stayedVisible = screen().window->isVisible();
            screen().cells[0]->setActive(true, true);
        }
    });
    EXPECT_EQ(declining->chosen, 1);
    EXPECT_FALSE(savedAfterDecline) << "a declined preset saves nothing";
    EXPECT_TRUE(stayedVisible) << "the pilot stays on the chooser";
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(pointReachesPresetWindow);
    EXPECT_TRUE(focusStays);
    EXPECT_EQ(first->chosen, 1);
    EXPECT_NE(TempDir::read(configPath()).find("chosen = First"), std::string::npos);
    EXPECT_EQ(cfg.get("", "chosen"), "First");
}

TEST_F(ChooserTest, AScreenChangeRestartsAtTheNewSizeAndAStoppedDeviceEndsIt) {
    IniFile cfg = config("SensorCount = 2\n");
    host.housekeeping[2] = 1;
    std::vector<s32> widths;
    run(cfg, [&](int frame) {
        widths.push_back(screen().window->getRelativePosition().getWidth());
        if (frame == 1) {
            resize(640, 480);
            manager->OnScreenChanged();
        }
        if (frame == 3) device->closeDevice();
    });
    EXPECT_EQ(widths, (std::vector<s32>{1280, 640, 640}));
    EXPECT_EQ(host.trackers.size(), 2u) << "built twice";
    EXPECT_FALSE(std::filesystem::exists(configPath()));
}

TEST_F(ChooserTest, ASavedFileThatCannotBeWrittenIsToldAndTheSetUpStillApplies) {
    std::filesystem::remove_all(host.home.path("data"));
    host.home.write("data", "a file where the folder should be");
    IniFile cfg = config("SensorCount = 2\n");
    run(cfg, [&](int frame) {
        if (frame == 1) screen().cells[0]->setActive(true, true);
    });
    EXPECT_EQ(cfg.get("", "chosen"), "First");
    ASSERT_FALSE(host.logLines.empty());
    EXPECT_NE(host.logLines.back().find("Could not save"), std::string::npos) << host.logLines.back();
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(std::wstring(boxes().back()->getTextElement()->getText()).find(L"could not be saved"), std::wstring::npos);
}

TEST(ConfigOverrideSections, SizesFollowTheStartsOfTheNextSection) {
    FakeHost host;
    SensorManager manager(&host);
    manager.addSensorConfigOverrideSection(L"a");
    manager.addSensorConfigOverride(new RecordingPreset(L"0", true));
    manager.addSensorConfigOverrideSection(L"b");
    for (int i = 1; i < 3; ++i) manager.addSensorConfigOverride(new RecordingPreset(std::to_wstring(i), true));
    manager.addSensorConfigOverrideSection(L"c");
    for (int i = 3; i < 6; ++i) manager.addSensorConfigOverride(new RecordingPreset(std::to_wstring(i), true));
    EXPECT_EQ(manager.getConfigOverrideSectionSize(0), 1u);
    EXPECT_EQ(manager.getConfigOverrideSectionSize(1), 2u);
    EXPECT_EQ(manager.getConfigOverrideSectionSize(2), 3u);
    EXPECT_EQ(manager.getConfigOverrideSectionSize(3), 0u);
}

}  // namespace
