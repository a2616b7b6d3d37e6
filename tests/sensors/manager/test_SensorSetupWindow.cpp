// The sensor set-up window on an EDT_NULL device, driven by queued events:
// its two modes, the lists, every button, the default-source box, and the
// ways out (Ok stores "SensorCount"; Cancel, the back key and a screen change
// give the object back as it was).
#include "ModalHostTestSupport.h"

#include "gui/widgets/CMBox.h"

#include <irrlicht.h>

using namespace irr;

namespace {

const char* const kIds[] = {"tsens",    "lsens",     "bcancel",   "bhelp",    "bok",      "badd",   "tacsens",
                            "lacsens",  "bremove",   "bedit",     "bsetall",  "tsensdata", "lsensdata", "tdefsens",
                            "cdefsens", "beuse",     "teactSens", "beedit",   "beadvanced"};

// Records the set-up hooks and answers calibration as told.
class HookSensor : public FakeSensor {
public:
    HookSensor(Journal* journal, bool calibrates) : FakeSensor("hook", {ISensorData::Type(4)}, journal),
                                                    calibrates(calibrates) {}
    void OnSetup() override { journal->push_back("setup"); }
    void OnSetupExit() override { journal->push_back("setup exit"); }
    void OnScreenChanged() override { journal->push_back("sensor screen"); }
    bool OnCalibrate() override {
        journal->push_back("calibrate");
        return calibrates;
    }
    bool calibrates;
};

// Its first sensor calibrates, the others do not.
class HookFactory : public FakeSensorFactory {
public:
    using FakeSensorFactory::FakeSensorFactory;
    ISensor* Create() override { return new HookSensor(journal, ++made == 1); }
    int made = 0;
};

class SetupWindowTest : public ModalFixture {
protected:
    void SetUp() override {
        ModalFixture::SetUp();
        // Position 0 delivers types 4 and 15, position 1 types 4 and 5, position 2 only 9.
        gps = addFormFactory("GPS box", {ISensorData::Type(4), ISensorData::Type(15)});
        ahrs = addFormFactory("AHRS box", {ISensorData::Type(4), ISensorData::Type(5)});
        radio = addFormFactory("Radio", {ISensorData::Type(9)});
        manager->initScreenRelated();
    }

    gui::IGUIElement* e(const char* id) { return manager->getSetupElement(id); }
    gui::IGUIListBox* list(const char* id) { return dynamic_cast<gui::IGUIListBox*>(e(id)); }
    gui::IGUIComboBox* combo() { return dynamic_cast<gui::IGUIComboBox*>(e("cdefsens")); }
    std::wstring text(const char* id) { return e(id)->getText(); }
    static std::vector<std::wstring> rows(gui::IGUIListBox* l) {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < l->getItemCount(); ++i) out.push_back(l->getListItem(i));
        return out;
    }
    static std::vector<std::wstring> entries(gui::IGUIComboBox* c) {
        std::vector<std::wstring> out;
        for (u32 i = 0; i < c->getItemCount(); ++i) out.push_back(c->getItem(i));
        return out;
    }
    void select(const char* id, s32 row) {
        list(id)->setSelected(row);
        host.click(e(id), gui::EGET_LISTBOX_CHANGED);
    }
    void chooseSource(s32 entry) {
        combo()->setSelected(entry);
        host.click(combo(), gui::EGET_COMBO_BOX_CHANGED);
    }
    // Runs the window on the configuration; step(frame) posts events after that frame.
    bool run(IniFile& config, const std::function<void(int)>& step) {
        host.onFrame = step;
        const bool result = manager->selectSensorSettings(&config);
        EXPECT_FALSE(host.timedOut) << "the window did not end";
        EXPECT_EQ(host.resizeLock, 0) << "the resize lock is released on every way out";
        EXPECT_FALSE(manager->getSetupWindow()->isVisible());
        return result;
    }

    FormFactory* gps = nullptr;
    FormFactory* ahrs = nullptr;
    FormFactory* radio = nullptr;
};

const char* const kThree =
    "SensorCount = 4\nD4 = 1\nD5 = 2\nD9 = 3\nD15 = 3\n"
    "[S1]\nFactoryIndex = 0\nFactoryName = GPS box\n[S2]\nFactoryIndex = 1\nFactoryName = AHRS box\n"
    "[S3]\nFactoryIndex = 2\nFactoryName = Radio\nkeep = 3\n";

TEST_F(SetupWindowTest, TheWindowHasItsElementsStylesAndRowHeightsInBothOrientations) {
    for (bool portrait : {false, true}) {
        host.portrait = portrait;
        resize(portrait ? 480 : 800, portrait ? 800 : 480);
        manager->OnScreenChanged();
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        for (const char* id : kIds) EXPECT_NE(e(id), nullptr) << id;
        gui::IGUIWindow* window = manager->getSetupWindow();
        EXPECT_EQ(window->getRelativePosition(), core::rect<s32>(0, 0, portrait ? 479 : 799, portrait ? 799 : 479));
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->getCloseButton()->isVisible());
        EXPECT_EQ(manager->getScreenWidth(), portrait ? 480 : 800);
        EXPECT_EQ(e("bcancel")->getID(), 7001);
        EXPECT_EQ(e("bok")->getID(), 7002);
        EXPECT_NE(list("lsens"), nullptr);
        EXPECT_NE(list("lacsens"), nullptr);
        EXPECT_NE(list("lsensdata"), nullptr);
        EXPECT_NE(combo(), nullptr);
        // Portrait: the layout is tall, so its lists sit one above the other.
        const core::rect<s32> types = e("lsens")->getRelativePosition(), data = e("lsensdata")->getRelativePosition();
        EXPECT_EQ(portrait, data.UpperLeftCorner.Y > types.LowerRightCorner.Y);
    }
}

TEST_F(SetupWindowTest, TheSetAllLabelIsWrappedToItsButton) {
    // Small enough that the label needs more than one line in the engine's font.
    resize(300, 200);
    manager->OnScreenChanged();
    const std::wstring label = text("bsetall");
    EXPECT_NE(label.find(L'\n'), std::wstring::npos) << "the label is word-wrapped";
    const s32 limit = static_cast<s32>(0.9 * e("bsetall")->getRelativePosition().getWidth());
    size_t start = 0;
    while (start <= label.size()) {
        const size_t end = std::min(label.find(L'\n', start), label.size());
        const std::wstring line = label.substr(start, end - start);
        EXPECT_LE(static_cast<s32>(env()->getSkin()->getFont()->getDimension(line.c_str()).Width), limit) << line.c_str();
        start = end + 1;
    }
}

TEST_F(SetupWindowTest, AScreenChangeRebuildsTheWindowAndTellsFactoriesAndSensors) {
    manager->addSensorFactory(new HookFactory("Hook", {ISensorData::Type(4)}, &journal));  // position 3
    IniFile cfg = config("SensorCount = 2\nD4 = 1\n[S1]\nFactoryIndex = 3\n");
    manager->loadSensorSettingsFromIni(&cfg, false);
    journal.clear();
    resize(1024, 600);
    manager->OnScreenChanged();
    EXPECT_EQ(journal, (Journal{"GPS box screen", "AHRS box screen", "Radio screen", "sensor screen"}));
    EXPECT_EQ(manager->getSetupWindow()->getRelativePosition().getWidth(), 1023);
    EXPECT_EQ(manager->getScreenWidth(), 1024);
    EXPECT_EQ(env()->getRootGUIElement()->getChildren().size(), 1u) << "the old window is gone";
    EXPECT_EQ(e("bok")->getID(), 7002);
}

struct ModeCase {
    const char* what;
    const char* config;
    const wchar_t* source;
    bool editShown;
};

TEST_F(SetupWindowTest, EasyModeNamesTheOneUsedSourceOrSendsThePilotToAdvanced) {
    const ModeCase cases[] = {
        {"nothing configured", "SensorCount = 1\n", L"Actual Sensor Data Source:\nsee Advanced Setup", false},
        {"one sensor for types 4 and 15", "SensorCount = 2\nD4 = 1\nD15 = 1\n[S1]\nFactoryIndex = 1\nFactoryName = AHRS box\n",
         L"Actual Sensor Data Source:\nAHRS box", true},
        {"two sensors in use", kThree, L"Actual Sensor Data Source:\nsee Advanced Setup", false},
        {"a sensor of no known kind", "SensorCount = 2\nD4 = 1\n[S1]\nFactoryIndex = 9\nFactoryName = Gone\n",
         L"Actual Sensor Data Source:\nsee Advanced Setup", false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        IniFile cfg = config(c.config);
        const std::string original = cfg.toString();
        host.frames = 0;
        std::wstring source;
        bool editShown = false, advancedShown = true;
        EXPECT_FALSE(run(cfg, [&](int frame) {
            if (frame != 1) return;
            source = text("teactSens");
            editShown = e("beedit")->isVisible();
            advancedShown = e("lacsens")->isVisible() || e("badd")->isVisible() || e("cdefsens")->isVisible();
            host.click(e("bcancel"));
        }));
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(editShown, c.editShown);
        EXPECT_FALSE(advancedShown) << "the window opens in easy mode";
        EXPECT_EQ(cfg.toString(), original);
    }
}

TEST_F(SetupWindowTest, TheListsShowFactoriesRecordKindsAndConfiguredSensors) {
    IniFile cfg = config(kThree);
    std::vector<std::wstring> factories, types, sensors, sources;
    bool easyHidden = false;
    run(cfg, [&](int frame) {
        if (frame == 1) host.click(e("beadvanced"));
        if (frame != 2) return;
        factories = rows(list("lsens"));
        types = rows(list("lsensdata"));
        sensors = rows(list("lacsens"));
        sources = entries(combo());
        easyHidden = !e("beuse")->isVisible() && !e("teactSens")->isVisible() && e("lacsens")->isVisible();
        host.click(e("bcancel"));
    });
    EXPECT_EQ(factories, (std::vector<std::wstring>{L"GPS box", L"AHRS box", L"Radio"}));
    ASSERT_EQ(types.size(), 23u);
    auto records = createSensorDataFactories();
    for (size_t t = 0; t < types.size(); ++t) EXPECT_EQ(types[t], convertStringToWString(records[t]->getName()));
    EXPECT_EQ(sensors, (std::vector<std::wstring>{L"NullSensor", L"GPS box", L"AHRS box", L"Radio"}));
    EXPECT_EQ(sources, sensors);
    EXPECT_TRUE(easyHidden);
}

TEST_F(SetupWindowTest, AddRunsTheFormWithTheWindowHiddenAndOkStoresTheCount) {
    IniFile cfg = config(kThree);
    std::vector<std::wstring> sensors;
    const bool accepted = run(cfg, [&](int frame) {
        if (frame == 1) {
            host.click(e("beadvanced"));
            list("lsens")->setSelected(2);
            host.click(e("badd"));
        }
        if (frame == 2) {
            radio->accept = false;  // a second Radio, declined
            host.click(e("badd"));
        }
        if (frame == 3) {
            sensors = rows(list("lacsens"));
            host.click(e("bok"));
        }
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(radio->setups, (std::vector<std::string>{"S4", "S5"}));
    EXPECT_TRUE(radio->windowHiddenDuringSetup);
    EXPECT_EQ(sensors, (std::vector<std::wstring>{L"NullSensor", L"GPS box", L"AHRS box", L"Radio", L"Radio"}));
    EXPECT_EQ(cfg.get("S4", "FactoryName"), "Radio");
    EXPECT_EQ(cfg.get("S4", "FactoryIndex"), "2");
    EXPECT_EQ(cfg.get("S4", "port"), "4000");
    EXPECT_FALSE(cfg.isAvailable("S5", "FactoryIndex")) << "a declined form writes nothing";
    EXPECT_EQ(cfg.get("", "SensorCount"), "5");
    // The back key was handed to Cancel at the start and again after each form.
    ASSERT_EQ(host.backButtons.size(), 3u);
    for (gui::IGUIButton* b : host.backButtons) EXPECT_EQ(b, e("bcancel"));
}

// The window lists at most the sensors that run, however large "SensorCount" is, and adds none beyond them.
TEST_F(SetupWindowTest, TheListStopsAtTheSensorsThatRunAndAddRefusesOneMore) {
    const struct {
        const char* count;
        int sections;
        size_t rows;
        bool adds;
    } cases[] = {
        {"2147483647", 3, 4, true},
        {"999", SensorManager::kMaxSensors + 10, size_t(SensorManager::kMaxSensors + 1), false},
        {"33", SensorManager::kMaxSensors, size_t(SensorManager::kMaxSensors + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::string text = std::string("SensorCount = ") + c.count + "\n";
        for (int i = 1; i <= c.sections; ++i) text += "[S" + std::to_string(i) + "]\nFactoryName = Radio\nFactoryIndex = 2\n";
        IniFile cfg = config(text);
        radio->setups.clear();
        host.frames = 0;
        size_t rowsShown = 0;
        run(cfg, [&](int frame) {
            if (frame == 1) {
                host.click(e("beadvanced"));
                list("lsens")->setSelected(2);
                host.click(e("badd"));
            }
            if (frame == 2) {
                rowsShown = list("lacsens")->getItemCount();
                host.click(e("bcancel"));
            }
        });
        EXPECT_EQ(rowsShown, c.rows + (c.adds ? 1 : 0));
        EXPECT_EQ(radio->setups.size(), c.adds ? 1u : 0u);
    }
}

TEST_F(SetupWindowTest, EditOpensTheSelectedSensorsFormAndNeverTheNullSensors) {
    IniFile cfg = config(std::string(kThree) + "[S4]\nFactoryIndex = 9\n");
    cfg.set("", "SensorCount", "5");
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame == 1) {
            host.click(e("beadvanced"));
            list("lacsens")->setSelected(0);
            host.click(e("bedit"));  // the null sensor: nothing
        }
        if (frame == 2) {
            list("lacsens")->setSelected(2);
            host.click(e("bedit"));
        }
        if (frame == 3) {
            list("lacsens")->setSelected(4);  // no known kind: one log line
            host.click(e("bedit"));
        }
        if (frame == 4) host.click(e("bok"));
    }));
    EXPECT_EQ(ahrs->setups, (std::vector<std::string>{"S2"}));
    EXPECT_TRUE(gps->setups.empty());
    EXPECT_TRUE(ahrs->windowHiddenDuringSetup);
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_NE(host.logLines[0].find("Sensor 4"), std::string::npos) << host.logLines[0];
}

TEST_F(SetupWindowTest, EasyEditOpensTheUsedSensorsForm) {
    IniFile cfg = config("SensorCount = 2\nD4 = 1\nD15 = 1\n[S1]\nFactoryIndex = 0\nFactoryName = GPS box\n");
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame == 1) host.click(e("beedit"));
        if (frame == 2) host.click(e("bok"));
    }));
    EXPECT_EQ(gps->setups, (std::vector<std::string>{"S1"}));
    EXPECT_EQ(cfg.get("S1", "port"), "4000");
}

TEST_F(SetupWindowTest, UseMakesTheChosenKindTheOnlySourceOfEveryTypeItDelivers) {
    IniFile cfg = config(kThree);
    std::wstring source;
    std::vector<std::wstring> sensors;
    bool editShown = false;
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame == 1) {
            list("lsens")->setSelected(1);
            host.click(e("beuse"));
        }
        if (frame == 2) {
            source = text("teactSens");
            editShown = e("beedit")->isVisible();
            sensors = rows(list("lacsens"));
            host.click(e("beedit"));  // now edits the new sensor 1
        }
        if (frame == 3) host.click(e("bok"));
    }));
    EXPECT_EQ(ahrs->setups, (std::vector<std::string>{"S4", "S1"}));
    EXPECT_EQ(source, L"Actual Sensor Data Source:\nAHRS box");
    EXPECT_TRUE(editShown);
    EXPECT_EQ(sensors, (std::vector<std::wstring>{L"NullSensor", L"AHRS box"}));
    EXPECT_EQ(cfg.get("", "SensorCount"), "2");
    EXPECT_EQ(cfg.get("S1", "FactoryIndex"), "1");
    EXPECT_EQ(cfg.get("S1", "port"), "4000");
    for (const char* gone : {"S2", "S3", "S4"}) EXPECT_FALSE(cfg.isSectionAvailable(gone)) << gone;
    for (int t = 0; t < 23; ++t) EXPECT_EQ(cfg.get("", "D" + std::to_string(t)), t == 4 || t == 5 ? "1" : "0") << t;
}

TEST_F(SetupWindowTest, RemoveRenumbersSectionsDefaultsAndLists) {
    IniFile cfg = config(kThree);
    std::vector<std::wstring> sensors, sources;
    s32 shownSource = -1;
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame == 1) {
            host.click(e("beadvanced"));
            select("lsensdata", 9);
            list("lacsens")->setSelected(2);
            host.click(e("bremove"));
        }
        if (frame == 2) {
            sensors = rows(list("lacsens"));
            sources = entries(combo());
            shownSource = combo()->getSelected();
            host.click(e("bok"));
        }
    }));
    EXPECT_EQ(sensors, (std::vector<std::wstring>{L"NullSensor", L"GPS box", L"Radio"}));
    EXPECT_EQ(sources, sensors);
    EXPECT_EQ(shownSource, 2) << "type 9 now comes from sensor 2";
    EXPECT_EQ(cfg.get("", "SensorCount"), "3");
    EXPECT_EQ(cfg.get("S2", "FactoryName"), "Radio");
    EXPECT_EQ(cfg.get("S2", "keep"), "3");
    EXPECT_FALSE(cfg.isSectionAvailable("S3"));
    EXPECT_EQ(cfg.get("", "D4"), "1");
    EXPECT_EQ(cfg.get("", "D5"), "0") << "the removed sensor's types fall back to the null sensor";
    EXPECT_EQ(cfg.get("", "D9"), "2");
    EXPECT_EQ(cfg.get("", "D15"), "2");
}

TEST_F(SetupWindowTest, TheSourceBoxAcceptsWhatTheSensorDeliversAndRefusesTheRest) {
    IniFile cfg = config(kThree);
    s32 shownForType5 = -1, afterRefusal = -1;
    std::wstring message;
    // One step per frame: the data type is picked, then (next frame) its source.
    const std::vector<std::function<void()>> steps = {
        [&] { host.click(e("beadvanced")); },
        [&] { select("lsensdata", 5); },
        [&] {
            shownForType5 = combo()->getSelected();
            chooseSource(1);  // GPS box does not deliver type 5
        },
        [&] {
            afterRefusal = combo()->getSelected();
            const auto open = boxes();
            if (!open.empty()) message = open.back()->getTextElement()->getText();
            select("lsensdata", 15);
        },
        [&] { chooseSource(2); },  // nor does AHRS box deliver 15
        [&] { select("lsensdata", 4); },
        [&] { chooseSource(2); },  // but type 4
        [&] { select("lsensdata", 9); },
        [&] { chooseSource(0); },  // the null sensor always
        [&] { host.click(e("bok")); },
    };
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame <= static_cast<int>(steps.size())) steps[frame - 1]();
    }));
    EXPECT_EQ(shownForType5, 2);
    EXPECT_EQ(afterRefusal, 0);
    EXPECT_EQ(message, L"Data Type not supported by selected sensor.");
    EXPECT_EQ(cfg.get("", "D5"), "0");
    EXPECT_EQ(cfg.get("", "D15"), "0");
    EXPECT_EQ(cfg.get("", "D4"), "2");
    EXPECT_EQ(cfg.get("", "D9"), "0");
}

TEST_F(SetupWindowTest, SetAllMakesTheSelectedSensorTheSourceOfItsTypes) {
    IniFile cfg = config(kThree);
    s32 shown = -1;
    ASSERT_TRUE(run(cfg, [&](int frame) {
        if (frame == 1) {
            host.click(e("beadvanced"));
            select("lsensdata", 5);
        }
        if (frame == 2) {
            list("lacsens")->setSelected(2);
            host.click(e("bsetall"));
        }
        if (frame == 3) {
            shown = combo()->getSelected();
            host.click(e("bok"));
        }
    }));
    EXPECT_EQ(shown, 2) << "the source box follows";
    EXPECT_EQ(cfg.get("", "D4"), "2");
    EXPECT_EQ(cfg.get("", "D5"), "2");
    EXPECT_EQ(cfg.get("", "D9"), "3");
    EXPECT_EQ(cfg.get("", "D15"), "3");
}

TEST_F(SetupWindowTest, TheSourceBoxNamesNoSourceUntilADataTypeIsPicked) {
    IniFile cfg = config(kThree);
    s32 before = 0, after = -1;
    bool enabledBefore = true, enabledAfter = false;
    run(cfg, [&](int frame) {
        if (frame == 1) host.click(e("beadvanced"));
        if (frame == 2) {
            before = combo()->getSelected();
            enabledBefore = combo()->isEnabled();
            select("lsensdata", 5);
        }
        if (frame != 3) return;
        after = combo()->getSelected();
        enabledAfter = combo()->isEnabled();
        host.click(e("bcancel"));
    });
    // "NullSensor" shown before would read as some type's source.
    EXPECT_EQ(before, -1);
    EXPECT_FALSE(enabledBefore);
    EXPECT_EQ(after, 2);  // D5 = 2
    EXPECT_TRUE(enabledAfter);
}

TEST_F(SetupWindowTest, PresetsSettingDefaultsMoveTheSourceBoxOfTheHiddenWindow) {
    IniFile cfg = config(kThree);
    run(cfg, [&](int) { host.click(e("bcancel")); });  // the window filled its lists and is hidden again
    list("lsensdata")->setSelected(15);
    manager->setAllPossibleDefaults(&cfg, 1);
    EXPECT_EQ(combo()->getSelected(), 1);
    manager->setAllPossibleDefaults(&cfg, 0);
    EXPECT_EQ(combo()->getSelected(), 0);
}

TEST_F(SetupWindowTest, CancelBackAndAScreenChangeGiveTheObjectBackAsItWas) {
    // Each way out follows an edit that moved sections and "D" keys.
    for (const char* way : {"cancel", "back", "screen change"}) {
        SCOPED_TRACE(way);
        IniFile cfg = config(kThree);
        const std::string original = cfg.toString();
        host.frames = 0;
        host.housekeeping.clear();
        if (std::string(way) == "screen change") host.housekeeping[3] = 2;
        EXPECT_FALSE(run(cfg, [&](int frame) {
            if (frame == 1) {
                host.click(e("beadvanced"));
                list("lacsens")->setSelected(1);
                host.click(e("bremove"));
            }
            if (frame == 2 && std::string(way) == "cancel") host.click(e("bcancel"));
            // The event receiver turns the back key into a click on the registered button.
            if (frame == 2 && std::string(way) == "back") host.click(host.backButtons.back());
        }));
        EXPECT_EQ(cfg.toString(), original);
    }
}

TEST_F(SetupWindowTest, HelpShowsTheManualPage) {
    IniFile cfg = config(kThree);
    run(cfg, [&](int frame) { host.click(e(frame == 1 ? "bhelp" : "bcancel")); });
    EXPECT_EQ(host.helpPages, (std::vector<std::string>{"CustomSensorSetup.hti"}));
}

TEST_F(SetupWindowTest, SensorsAreToldOfTheSetUpAndCalibrationIsCombined) {
    manager->addSensorFactory(new HookFactory("Hook", {ISensorData::Type(4)}, &journal));  // position 3
    IniFile cfg = config("SensorCount = 3\n[S1]\nFactoryIndex = 3\n[S2]\nFactoryIndex = 3\n");
    manager->loadSensorSettingsFromIni(&cfg, false);
    journal.clear();
    // The first answers yes; the second is still asked.
    EXPECT_TRUE(manager->OnCalibrationButtonPressed());
    EXPECT_EQ(journal, (Journal{"calibrate", "calibrate"}));
    journal.clear();
    run(cfg, [&](int) { host.click(e("bcancel")); });
    EXPECT_EQ(journal, (Journal{"setup", "setup", "setup exit", "setup exit"}));
    manager->showPlaybackGUI();
    EXPECT_EQ(host.playbackShown, 1);
}

TEST_F(SetupWindowTest, NoSensorCalibratesWithoutASetUp) {
    IniFile none = config("SensorCount = 1\n");
    manager->loadSensorSettingsFromIni(&none, false);
    EXPECT_FALSE(manager->OnCalibrationButtonPressed());
}

}  // namespace
