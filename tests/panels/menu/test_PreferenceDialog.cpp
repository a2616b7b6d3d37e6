// The first-run preferences: what "data/preferences.ini" means to each of the
// three callers, the dialog's checks before anything is stored, what it shows
// pre-checked, the click areas of the descriptions, the preview, a screen
// change and the device closing, on an EDT_NULL device.
#include "PreferenceDialogTestSupport.h"

#include "gui/docs/AMLBox.h"
#include "gui/widgets/GUI.h"
#include "panels/menu/PreferenceDialog.h"
#include "panels/menu/Preferences.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace irr;

namespace {

const char* const kAll[] = {"cdefault", "cglider", "cvfr", "cifr", "cifrhigh", "cdark", "clight", "clighttiles",
                            "caccept", "cremember"};

class PreferenceDialogTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        host = std::make_unique<RecordingPreferenceHost>(device, home);
        gui = device->getGUIEnvironment();
    }
    void TearDown() override {
        host.reset();
        NullDeviceTest::TearDown();
    }

    std::string file() const { return home.path("data/preferences.ini"); }
    void store(const std::string& text) const { home.write("data/preferences.ini", text); }
    bool written() const { return std::filesystem::exists(file()); }

    // A left click at a point of the screen, as the pointer gives it.
    void clickAt(core::position2d<s32> p) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.X = p.X;
        e.MouseInput.Y = p.Y;
        e.MouseInput.Event = EMIE_MOUSE_MOVED;
        device->postEventFromUser(e);
        e.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
        e.MouseInput.ButtonStates = EMBSM_LEFT;
        device->postEventFromUser(e);
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        e.MouseInput.ButtonStates = 0;
        device->postEventFromUser(e);
    }
    void click(gui::IGUIElement* element) {
        ASSERT_NE(element, nullptr);
        clickAt(element->getAbsolutePosition().getCenter());
    }
    // Clicks and lets the dialog take the events in one pass.
    void tap(PreferenceDialog& dialog, const char* id) {
        click(dialog.layout()->getElement(id));
        dialog.step();
    }

    std::vector<std::string> checked(const PreferenceDialog& dialog) const {
        std::vector<std::string> on;
        for (const char* id : kAll)
            if (dialog.box(id) && dialog.box(id)->isChecked()) on.push_back(id);
        return on;
    }

    TempDir home;
    std::unique_ptr<RecordingPreferenceHost> host;
    gui::IGUIEnvironment* gui = nullptr;
};

using Strings = std::vector<std::string>;

TEST(PreferencesFile, EachCallerAppliesSilentlyOnlyWhatTheAgreementAndRememberAllow) {
    struct Case {
        const char* text;  // null: no file
        StoredPreferences read;
        bool startUp, reload, menu;
    };
    const Case cases[] = {
        {nullptr, {5, 3, false, false}, false, false, false},
        {"settings = 2\nstyle = 1\nacceptEULA = 1\nremember = 1\n", {2, 1, true, true}, true, true, false},
        {"settings = 2\nstyle = 1\nacceptEULA = 1\nremember = 0\n", {2, 1, true, false}, false, true, false},
        {"settings = 2\nstyle = 1\nacceptEULA = 0\nremember = 1\n", {2, 1, false, true}, false, false, false},
        // Only "settings", as the maps store Custom before any dialog ran.
        {"settings = 0\n", {0, 3, false, false}, false, false, false},
        // Out of range stays out of range: the dialog puts it on the last box.
        {"settings = 6\nstyle = 3\nacceptEULA = 1\nremember = 0\n", {6, 3, true, false}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        TempDir dir;
        const std::string path = dir.path("preferences.ini");
        if (c.text) dir.write("preferences.ini", c.text);
        Strings log;
        const StoredPreferences read = readPreferences(path, [&log](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(read, c.read);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(appliesSilently(read, true, false), c.startUp);
        EXPECT_EQ(appliesSilently(read, true, true), c.reload);
        EXPECT_EQ(appliesSilently(read, false, false), c.menu);
    }
}

TEST(PreferencesFile, ADamagedFileReadsAsMissingAndIsKeptAside) {
    const std::string damaged[] = {
        "settings = two\nstyle = 1\nacceptEULA = 1\nremember = 1\n",
        "settings = 2\nstyle = 1\nacceptEULA = yes\nremember = 1\n",
        std::string("settings = 2\0\x01\x02\xff style", 20),
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        TempDir dir;
        const std::string path = dir.write("preferences.ini", bytes);
        Strings log;
        const StoredPreferences read = readPreferences(path, [&log](const std::string& l) { log.push_back(l); });
        EXPECT_EQ(read, StoredPreferences());
        EXPECT_FALSE(appliesSilently(read, true, false));
        EXPECT_EQ(TempDir::read(path + ".bak"), bytes);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("preferences.ini"), std::string::npos);
    }
}

TEST(PreferencesFile, StoringAProfileKeepsTheOtherChoices) {
    TempDir dir;
    const std::string path = dir.write("preferences.ini", "settings = 2\nstyle = 1\nacceptEULA = 1\nremember = 1\n");
    setProfilePreference(path, IPanel::CUSTOM);
    EXPECT_EQ(readPreferences(path, nullptr), (StoredPreferences{0, 1, true, true}));
    TempDir empty;
    setProfilePreference(empty.path("preferences.ini"), IPanel::IFR);
    EXPECT_EQ(readPreferences(empty.path("preferences.ini"), nullptr), (StoredPreferences{3, 3, false, false}));
}

TEST(PreferencesFile, PreviewPicturesByStyleAndProfile) {
    EXPECT_EQ(previewFile(0, 0), "media/screen3.png");
    EXPECT_EQ(previewFile(1, 2), "media/screen10.png");
    EXPECT_EQ(previewFile(2, 3), previewFile(2, 4));
    for (auto [style, profile] : {std::pair{3, 0}, {0, 5}, {-1, 0}, {0, -1}}) EXPECT_EQ(previewFile(style, profile), "");
    for (int style = 0; style < 3; ++style)
        for (int profile = 0; profile < 5; ++profile)
            EXPECT_TRUE(std::filesystem::exists(std::string(QUARVEN_SOURCE_DIR) + "/" + previewFile(style, profile)))
                << style << " " << profile;
}

TEST_F(PreferenceDialogTest, TheFirstStartShowsNothingCheckedAndRefusesOKUntilAllThreeAreGiven) {
    PreferenceDialog dialog(*host, true, false);
    ASSERT_NE(dialog.window(), nullptr);
    EXPECT_FALSE(dialog.isDone());
    EXPECT_EQ(checked(dialog), Strings());
    EXPECT_TRUE(dialog.box("caccept")->isEnabled());
    EXPECT_EQ(dialog.layout()->getElement("bok")->getID(), 7);
    EXPECT_STREQ(dialog.layout()->getElement("ttitle")->getText(), L"Quarven 3.2 - Preferences");
    EXPECT_EQ(dialog.previewTexture(), nullptr);
    EXPECT_EQ(host->calls, (Strings{"track Prefs", "menu hidden"}));

    // Each refusal names the first thing missing, in this order, and stores nothing.
    const std::pair<const char*, const wchar_t*> steps[] = {
        {nullptr, L"Error: Please select your profile."},
        {"cvfr", L"Error: Please select your preferred style."},
        {"clight", L"Error: Please read and accept the end-user licence agreement."},
    };
    for (const auto& step : steps) {
        if (step.first) tap(dialog, step.first);
        tap(dialog, "bok");
        ASSERT_FALSE(host->boxes.empty());
        EXPECT_EQ(host->boxes.back(), step.second);
        EXPECT_FALSE(dialog.isDone());
        EXPECT_FALSE(written());
    }
    EXPECT_EQ(host->boxSize, (std::pair{0.75f, 0.75f}));

    tap(dialog, "caccept");
    tap(dialog, "cremember");
    tap(dialog, "bok");
    EXPECT_TRUE(dialog.isDone());
    EXPECT_EQ(host->boxes.size(), 3u);
    EXPECT_EQ(readPreferences(file(), nullptr), (StoredPreferences{2, 1, true, true}));
    EXPECT_EQ(host->calls.back(), "apply style 1 profile 2");
}

TEST_F(PreferenceDialogTest, WithoutRememberTheNextStartShowsTheStoredChoicePreChecked) {
    {
        PreferenceDialog dialog(*host, true, false);
        for (const char* id : {"cifr", "cdark", "caccept"}) tap(dialog, id);
        tap(dialog, "bok");
        ASSERT_TRUE(dialog.isDone());
    }
    EXPECT_EQ(readPreferences(file(), nullptr), (StoredPreferences{3, 0, true, false}));
    PreferenceDialog next(*host, true, false);
    EXPECT_FALSE(next.isDone());
    EXPECT_EQ(checked(next), (Strings{"cifr", "cdark", "caccept"}));
    EXPECT_NE(next.previewTexture(), nullptr);
}

TEST_F(PreferenceDialogTest, TheStoredFileDecidesWhetherTheDialogShowsAndWhatIsChecked) {
    struct Case {
        const char* text;
        bool fromLayoutLoad, reloaded;
        bool shown;
        Strings checked;
        bool preview;
    };
    const char* const accepted = "settings = 1\nstyle = 2\nacceptEULA = 1\nremember = 0\n";
    const Case cases[] = {
        // Accepted without remember: the start-up asks, a reload applies.
        {accepted, true, false, true, {"cglider", "clighttiles", "caccept"}, true},
        {accepted, true, true, false, {}, false},
        // The menu always asks, even when remembered.
        {"settings = 4\nstyle = 0\nacceptEULA = 1\nremember = 1\n", false, false, true,
         {"cifrhigh", "cdark", "caccept", "cremember"}, true},
        // Not accepted: even a reload asks.
        {"settings = 2\nstyle = 1\nacceptEULA = 0\nremember = 1\n", true, true, true, {"cvfr", "clight", "cremember"},
         true},
        // Out of range falls on the last box of its group, without a preview.
        {"settings = 6\nstyle = 0\n", true, false, true, {"cifrhigh", "cdark"}, false},
        {"settings = 2\nstyle = 3\n", true, false, true, {"cvfr", "clighttiles"}, false},
        // A profile alone (stored by a map) checks a style box too, as any stored choice does.
        {"settings = 0\n", true, false, true, {"cdefault", "clighttiles"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.fromLayoutLoad ? " load" : " menu") + (c.reloaded ? " reload" : ""));
        store(c.text);
        host->calls.clear();
        {
            PreferenceDialog dialog(*host, c.fromLayoutLoad, c.reloaded);
            EXPECT_EQ(!dialog.isDone(), c.shown);
            if (c.shown) {
                EXPECT_EQ(checked(dialog), c.checked);
                EXPECT_EQ(dialog.previewTexture() != nullptr, c.preview);
                EXPECT_EQ(dialog.box("caccept")->isEnabled(), c.fromLayoutLoad);
            }
        }
        EXPECT_EQ(host->calls.back(), c.shown ? "menu shown" : "apply style 2 profile 1");
        EXPECT_EQ(gui->getRootGUIElement()->getChildren().size(), 0u) << "the window stays behind";
    }
}

TEST_F(PreferenceDialogTest, TheDescriptionsAreClickAreasOfTheirProfilesAndThePreviewFollows) {
    PreferenceDialog dialog(*host, true, false);
    tap(dialog, "clight");
    EXPECT_EQ(dialog.previewTexture(), nullptr) << "no profile yet";
    const core::position2d<s32> corner = dialog.window()->getAbsolutePosition().UpperLeftCorner;

    clickAt(dialog.profileArea(2).getCenter() + corner);
    dialog.step();
    EXPECT_EQ(checked(dialog), (Strings{"cvfr", "clight"}));
    video::ITexture* vfr = dialog.previewTexture();
    ASSERT_NE(vfr, nullptr);
    EXPECT_NE(std::string(vfr->getName().getPath().c_str()).find("screen10.png"), std::string::npos);
    EXPECT_EQ(host->profileChoices, (Strings{"VFR"}));

    // The edge of a rectangle belongs to it.
    clickAt(dialog.profileArea(3).UpperLeftCorner + corner);
    dialog.step();
    EXPECT_EQ(checked(dialog), (Strings{"cifr", "clight"}));
    EXPECT_NE(std::string(dialog.previewTexture()->getName().getPath().c_str()).find("screen11.png"),
              std::string::npos);
    EXPECT_EQ(host->profileChoices, (Strings{"VFR", "IFR"}));

    // Between the panes nothing changes.
    const core::rect<s32> pane = dialog.layout()->getSpecialRectangle("stotal0");
    clickAt(core::position2d<s32>(pane.LowerRightCorner.X + 6, pane.getCenter().Y) + corner);
    dialog.step();
    EXPECT_EQ(checked(dialog), (Strings{"cifr", "clight"}));
    EXPECT_EQ(host->profileChoices.size(), 2u);
}

TEST_F(PreferenceDialogTest, AScreenChangeRebuildsTheDialogWithItsBoxesAndWritesNothing) {
    for (const Strings& ticks : {Strings{}, Strings{"cglider", "clight", "caccept"}}) {
        SCOPED_TRACE(ticks.size());
        PreferenceDialog dialog(*host, true, false);
        for (const std::string& id : ticks) tap(dialog, id.c_str());
        // Held while the dialog is rebuilt, so that the new window cannot take its address.
        gui::IGUIWindow* before = dialog.window();
        ASSERT_NE(before, nullptr);
        before->grab();
        host->nextHousekeeping = 1;
        EXPECT_TRUE(dialog.step());
        EXPECT_NE(dialog.window(), nullptr);
        EXPECT_EQ(gui->getRootGUIElement()->getChildren().size(), 1u) << "one dialog window";
        for (gui::IGUIElement* child : gui->getRootGUIElement()->getChildren()) EXPECT_NE(child, before);
        EXPECT_EQ(before->getParent(), nullptr) << "the old window left the screen";
        before->drop();
        EXPECT_EQ(checked(dialog), ticks);
        EXPECT_FALSE(dialog.isDone());
        EXPECT_FALSE(written());
    }
}

TEST_F(PreferenceDialogTest, TurnedToPortraitTheRebuiltDialogStandsInOneColumnWithItsBoxes) {
    PreferenceDialog dialog(*host, true, false);
    for (const char* id : {"cifr", "clighttiles", "caccept"}) tap(dialog, id);
    // Landscape: the agreement stands beside the profiles.
    EXPECT_LT(dialog.box("caccept")->getRelativePosition().UpperLeftCorner.Y, dialog.profileArea(4).UpperLeftCorner.Y);
    host->portrait = true;
    host->nextHousekeeping = 1;
    ASSERT_TRUE(dialog.step());
    EXPECT_EQ(checked(dialog), (Strings{"cifr", "clighttiles", "caccept"}));
    // Portrait: everything of the right column lies below the last profile's description.
    for (const char* id : {"cdark", "clight", "clighttiles", "caccept", "cremember"})
        EXPECT_GT(dialog.box(id)->getRelativePosition().UpperLeftCorner.Y, dialog.profileArea(4).LowerRightCorner.Y)
            << id;
    EXPECT_FALSE(written());
}

TEST_F(PreferenceDialogTest, TheDeviceClosingEndsTheDialogWithoutStoringOrApplying) {
    PreferenceDialog dialog(*host, true, false);
    for (const char* id : {"cvfr", "cdark", "caccept"}) tap(dialog, id);
    host->deviceStopped = true;
    EXPECT_FALSE(dialog.step());
    EXPECT_FALSE(dialog.isDone());
    EXPECT_FALSE(written());
    for (const std::string& call : host->calls) EXPECT_EQ(call.find("apply"), std::string::npos) << call;
}

TEST_F(PreferenceDialogTest, TheAgreementOpensInABoxOfTheDialogWindowAndOKClosesIt) {
    PreferenceDialog dialog(*host, true, false);
    const auto agreements = [&dialog] {
        std::vector<AMLBox*> found;
        for (gui::IGUIElement* child : dialog.window()->getChildren())
            if (auto* box = dynamic_cast<AMLBox*>(child)) found.push_back(box);
        return found;
    };
    tap(dialog, "beula");
    ASSERT_EQ(agreements().size(), 1u);
    click(agreements()[0]->getButton());
    dialog.step();
    EXPECT_TRUE(agreements().empty());
    tap(dialog, "beula");
    EXPECT_EQ(agreements().size(), 1u) << "each click opens the agreement anew";
    EXPECT_FALSE(dialog.isDone());
}

TEST_F(PreferenceDialogTest, TheLoopRunsUntilOKAndACallDuringItReturnsAtOnce) {
    store("settings = 3\nstyle = 1\nacceptEULA = 1\nremember = 0\n");
    int nestedWindows = -1;
    host->duringPass = [this, &nestedWindows] {
        gui::IGUIElement* root = gui->getRootGUIElement();
        if (host->passes == 1) {
            // The layout reload of a screen change calls the dialog again.
            const size_t before = root->getChildren().size();
            startPreferenceDialog(*host, true, true);
            nestedWindows = static_cast<int>(root->getChildren().size() - before);
        }
        if (host->passes == 2) {
            // Pre-checked from the file: OK (the button in the confirmation style) is all that is left.
            gui::IGUIElement* ok = nullptr;
            for (gui::IGUIElement* window : root->getChildren())
                for (gui::IGUIElement* e : window->getChildren())
                    if (e->getType() == gui::EGUIET_BUTTON && e->getID() == 7) ok = e;
            click(ok);
        }
        if (host->passes > 50) host->deviceStopped = true;
    };
    startPreferenceDialog(*host, true, false);
    EXPECT_EQ(nestedWindows, 0);
    EXPECT_FALSE(host->deviceStopped);
    EXPECT_EQ(host->passes, 3);
    EXPECT_EQ(host->calls.back(), "menu shown");
    EXPECT_NE(std::find(host->calls.begin(), host->calls.end(), "apply style 1 profile 3"), host->calls.end());
    EXPECT_EQ(readPreferences(file(), nullptr), (StoredPreferences{3, 1, true, false}));
    EXPECT_EQ(gui->getRootGUIElement()->getChildren().size(), 0u);
}

}  // namespace
