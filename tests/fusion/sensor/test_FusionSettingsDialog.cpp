// The fusion settings page on EDT_NULL devices with queued events: its rows
// at two screen sizes, the filling from a section (defaults, reformatting, a
// mode out of the list), the mode list, the GPS filter box and the Max. acc.
// box, what Ok writes (the fifteen keys and their format), and the exits
// that write nothing.
#include "sensors/manager/ModalHostTestSupport.h"

#include <irrlicht.h>

#include "fusion/sensor/FlightStateIMUFactory.h"
#include "fusion/sensor/FusionSettingsDialog.h"
#include "gui/widgets/EditType.h"
#include "util/IniFile.h"

namespace {

using irr::core::rect;

const std::vector<std::string> kNames = {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10"};

// A page on a null device of its own size, with a host whose queue the test fills.
struct Page {
    Page(irr::u32 width, irr::u32 height, int buttonHeight = 40) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(width, height);
        p.LoggingLevel = irr::ELL_ERROR;
        device = irr::createDeviceEx(p);
        app = std::make_unique<ModalAppContext>(device, host.home.path());
        app->buttonHeight = buttonHeight;
        host.app = app.get();
        dialog = std::make_unique<FusionSettingsDialog>(host, kNames);
    }
    ~Page() {
        dialog.reset();
        device->closeDevice();
        device->drop();
    }
    // Steps run one per drawn frame.
    bool run(IniFile& config, std::vector<std::function<void()>> steps) {
        host.frames = 0;
        host.onFrame = [steps](int frame) {
            if (frame <= static_cast<int>(steps.size())) steps[frame - 1]();
        };
        const bool ok = dialog->run(host, config, "S1", values);
        host.onFrame = nullptr;
        return ok;
    }
    void ok() { host.click(dialog->okButton); }

    ModalHost host;
    irr::IrrlichtDevice* device = nullptr;
    std::unique_ptr<ModalAppContext> app;
    std::unique_ptr<FusionSettingsDialog> dialog;
    // Only the settings fields are used: no context, no services.
    FlightStateIMUFactory values{nullptr, FlightStateIMUServices{}};
};

IniFile sectionOf(const std::string& text) {
    IniFile config;
    config.setFromString(("[S1]\n" + text).c_str());
    return config;
}

}  // namespace

TEST(FusionSettingsDialog, RowsAtTwoScreenSizes) {
    struct Case {
        irr::u32 w, h;
        int u;
        int pitch;  // from the top of one row below the heading to the next
    };
    // u = min((H - 65) / 11, 3b / 2) with b = 40. Where the button height
    // bounds u (portrait), the rows spread down to 10 px above the buttons.
    const Case cases[] = {{1280, 720, 59, 64}, {720, 1280, 60, 144}, {800, 480, 37, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Page page(c.w, c.h);
        FusionSettingsDialog& d = *page.dialog;
        const int W = static_cast<int>(c.w), H = static_cast<int>(c.h), u = c.u;
        ASSERT_NE(d.window, nullptr);
        EXPECT_FALSE(d.window->isVisible()) << "built hidden";
        EXPECT_EQ(d.getRowHeight(), u);
        EXPECT_EQ(d.window->getRelativePosition(), rect<irr::s32>(0, 0, W, H));
        auto top = [u, &c](int n) { return 2 * u + 10 + (n - 1) * c.pitch; };
        const struct {
            const char* what;
            irr::gui::IGUIElement* e;
            rect<irr::s32> r;
            int id;
        } rows[] = {
            {"timeout", d.timeoutEdit, {int(0.1875 * W), top(1), int(0.375 * W), top(1) + u}, INT_EDIT},
            {"mode", d.modeComboBox, {int(0.5 * W), top(1), W - 10, top(1) + u}, -1},
            {"acc sigma", d.accSigmaEdit, {int(0.25 * W) + 5, top(3), int(0.5 * W) - 5, top(3) + u}, DOUBLE_EDIT},
            {"rest gyro", d.restGyrEdit, {int(0.75 * W) + 5, top(4), W - 10, top(4) + u}, DOUBLE_EDIT},
            {"fallback", d.fallbackSpeedEdit, {int(0.375 * W) + 5, top(5), int(0.5 * W), top(5) + u}, INT_EDIT},
            {"roll contribution", d.rollContributionEdit, {int(0.875 * W), top(6), W - 10, top(6) + u}, DOUBLE_EDIT},
            {"gps filter", d.gpsFilterCheckBox, {10, top(7), 3 * W / 10, top(7) + u}, -1},
            {"max acc", d.maxAccEdit, {2 * W / 5, top(7), 3 * W / 5, top(7) + u}, DOUBLE_EDIT},
            {"auto-calibration time", d.autoCalibTimeEdit, {3 * W / 4 + 5, top(8), W - 10, top(8) + u}, DOUBLE_EDIT},
            {"cancel", d.cancelButton, {W / 7, H - 10 - u, 2 * W / 7, H - 10}, 7001},
            {"help", d.helpButton, {3 * W / 7, H - 10 - u, 4 * W / 7, H - 10}, -1},
            {"ok", d.okButton, {5 * W / 7, H - 10 - u, 6 * W / 7, H - 10}, 7002},
        };
        for (const auto& r : rows) {
            ASSERT_NE(r.e, nullptr) << r.what;
            EXPECT_EQ(r.e->getRelativePosition(), r.r) << r.what;
            EXPECT_EQ(r.e->getID(), r.id) << r.what;
        }
        EXPECT_LE(d.autoCalibTimeEdit->getRelativePosition().LowerRightCorner.Y,
                  d.okButton->getRelativePosition().UpperLeftCorner.Y)
            << "the last row stays above the buttons";
        EXPECT_GE(d.autoCalibTimeEdit->getRelativePosition().LowerRightCorner.Y,
                  d.okButton->getRelativePosition().UpperLeftCorner.Y - 10 - c.pitch)
            << "the rows reach down to the buttons";
    }
    Page landscape(1280, 720);
    EXPECT_EQ(landscape.dialog->okButton->getRelativePosition().UpperLeftCorner.Y, 651);
    EXPECT_EQ(landscape.dialog->okButton->getRelativePosition().LowerRightCorner.Y, 710);
}

TEST(FusionSettingsDialog, AnEmptySectionConfirmedGetsTheDefaults) {
    Page page(1280, 720);
    IniFile config = sectionOf("");
    ASSERT_TRUE(page.run(config, {[&] {
        EXPECT_TRUE(page.dialog->window->isVisible());
        page.ok();
    }}));
    EXPECT_FALSE(page.dialog->window->isVisible());
    const std::pair<const char*, const char*> expected[] = {
        {"UseGPSFilter", "1"},       {"MaxAcc", "1"},          {"gpsK", "1"},
        {"slerpPerSecond", "0.7"},   {"RollContribution", "0.25"}, {"FallbackSpeed", "120"},
        {"AccSigma", "0.33"},        {"MagSigma", "0.33"},     {"AngularSigma", "1.5"},
        {"lmodeSelected", "0"},      {"timeout", "2000"},      {"autoCalibFactor", "0.4"},
        {"restAccThreshhold", "0.1"}, {"restGyrThreshhold", "0.24"}, {"autoCalibRecoveryTime", "36000"},
    };
    for (const auto& kv : expected) EXPECT_EQ(config.get("S1", kv.first), kv.second) << kv.first;
    EXPECT_EQ(page.values.timeout, 2000);
    EXPECT_DOUBLE_EQ(page.values.autoCalibRecoveryTime, 36000.0);
    EXPECT_TRUE(page.values.useGPSFilter);
}

TEST(FusionSettingsDialog, FillingReformatsOnlyTheGPSNumbersAndKeepsASelectionOutsideTheList) {
    Page page(1280, 720);
    FusionSettingsDialog& d = *page.dialog;
    IniFile config = sectionOf("MaxAcc = 2.50\ngpsK = 3.000\nAccSigma = 0.330\ntimeout = 1500\nUseGPSFilter = 0\n"
                               "lmodeSelected = 7\n");
    std::wstring maxAcc, gpsK, accSigma, timeout;
    bool maxAccEnabled = true;
    int mode = -1;
    ASSERT_TRUE(page.run(config, {[&] {
        maxAcc = d.maxAccEdit->getText();
        gpsK = d.gpsSigmaEdit->getText();
        accSigma = d.accSigmaEdit->getText();
        timeout = d.timeoutEdit->getText();
        maxAccEnabled = d.maxAccEdit->isEnabled();
        mode = d.modeComboBox->getSelected();
        page.ok();
    }}));
    EXPECT_EQ(maxAcc, L"2.5");
    EXPECT_EQ(gpsK, L"3");
    EXPECT_EQ(accSigma, L"0.330");
    EXPECT_EQ(timeout, L"1500");
    EXPECT_FALSE(maxAccEnabled) << "no GPS filter, no Max. acc.";
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(config.get("S1", "UseGPSFilter"), "0");

    // Out of the list either way: the box keeps mode 7.
    for (const char* outside : {"26", "-1", "1000"}) {
        config.set("S1", "lmodeSelected", outside);
        ASSERT_TRUE(page.run(config, {[&] { page.ok(); }}));
        EXPECT_EQ(config.get("S1", "lmodeSelected"), "7") << outside;
    }
}

TEST(FusionSettingsDialog, TheModeListAndTheChosenModesPosition) {
    Page page(1280, 720);
    irr::gui::IGUIComboBox* modes = page.dialog->modeComboBox;
    ASSERT_EQ(modes->getItemCount(), 26u);
    EXPECT_STREQ(modes->getItem(0), L"automatic");
    EXPECT_STREQ(modes->getItem(1), L"gyro+(e0)");
    EXPECT_STREQ(modes->getItem(11), L"gyro+(e10)");
    EXPECT_STREQ(modes->getItem(12), L"e0");
    EXPECT_STREQ(modes->getItem(22), L"e10");
    EXPECT_STREQ(modes->getItem(23), L"Particle-like filter");
    EXPECT_STREQ(modes->getItem(24), L"GPS, Gyro DeltaRotations combi.");
    EXPECT_STREQ(modes->getItem(25), L"Particle Deltarotations");
    for (irr::u32 i = 0; i < modes->getItemCount(); ++i) EXPECT_EQ(modes->getItemData(i), 0u);

    for (int chosen : {25, 2}) {
        IniFile config = sectionOf("");
        ASSERT_TRUE(page.run(config, {[&] {
            modes->setSelected(chosen);
            page.ok();
        }}));
        EXPECT_EQ(config.get("S1", "lmodeSelected"), std::to_string(chosen));
        EXPECT_EQ(page.values.modeSelected, chosen);
    }
}

TEST(FusionSettingsDialog, TheGPSFilterBoxSwitchesOnlyMaxAccAndTypedTextIsReadAsNumbers) {
    Page page(1280, 720);
    FusionSettingsDialog& d = *page.dialog;
    IniFile config = sectionOf("");
    std::vector<std::pair<bool, bool>> enabled;  // Max. acc., GPS Sigma/T
    ASSERT_TRUE(page.run(config, {[&] {
                                      d.gpsFilterCheckBox->setChecked(false);
                                      page.host.click(d.gpsFilterCheckBox, irr::gui::EGET_CHECKBOX_CHANGED);
                                  },
                                  [&] {
                                      enabled.emplace_back(d.maxAccEdit->isEnabled(), d.gpsSigmaEdit->isEnabled());
                                      d.gpsFilterCheckBox->setChecked(true);
                                      page.host.click(d.gpsFilterCheckBox, irr::gui::EGET_CHECKBOX_CHANGED);
                                  },
                                  [&] {
                                      enabled.emplace_back(d.maxAccEdit->isEnabled(), d.gpsSigmaEdit->isEnabled());
                                      d.accSigmaEdit->setText(L"x");
                                      d.timeoutEdit->setText(L"abc");
                                      d.autoCalibTimeEdit->setText(L"7200.5");
                                      page.ok();
                                  }}));
    EXPECT_EQ(enabled, (std::vector<std::pair<bool, bool>>{{false, true}, {true, true}}));
    EXPECT_EQ(config.get("S1", "AccSigma"), "0");
    EXPECT_EQ(config.get("S1", "timeout"), "0");
    EXPECT_EQ(config.get("S1", "autoCalibRecoveryTime"), "7200.5");
}

TEST(FusionSettingsDialog, OkWritesTheFifteenKeysInTheirFormatBesideTheSectionsOwn) {
    Page page(1280, 720);
    FusionSettingsDialog& d = *page.dialog;
    auto typed = [](irr::gui::IGUIEditBox* box, const wchar_t* text) { return [box, text] { box->setText(text); }; };
    // What the pilot sets, in the order the page writes the keys. Real numbers
    // go out in a stream's default form (six significant digits), integers as
    // they are.
    const std::function<void()> edits[] = {
        [&] { d.gpsFilterCheckBox->setChecked(false); },  // UseGPSFilter
        typed(d.maxAccEdit, L"2.50"),
        typed(d.gpsSigmaEdit, L"0.000012"),
        typed(d.gyroRecoveryEdit, L"1.0"),           // slerpPerSecond
        typed(d.rollContributionEdit, L"0.1"),
        typed(d.fallbackSpeedEdit, L"95"),
        typed(d.accSigmaEdit, L".5"),
        typed(d.magSigmaEdit, L"0.333333333"),
        typed(d.angularSigmaEdit, L"-2"),
        [&] { d.modeComboBox->setSelected(25); },   // lmodeSelected
        typed(d.timeoutEdit, L"1500"),
        typed(d.autoCalibFactorEdit, L"1234567"),
        typed(d.restAccEdit, L"1e-3"),
        typed(d.restGyrEdit, L"0.24"),
        typed(d.autoCalibTimeEdit, L"36000.0"),      // autoCalibRecoveryTime
    };
    ASSERT_EQ(std::size(edits), 15u);
    IniFile config = sectionOf("configMode = INTERNAL_AHRS\n");
    ASSERT_TRUE(page.run(config, {[&] {
        for (const auto& edit : edits) edit();
        page.ok();
    }}));
    // The section as the file holds it (its keys sorted byte-wise): the
    // fifteen beside the section's own key, none more, none misspelt.
    EXPECT_EQ(config.toString(),
              "[S1]\n"
              "AccSigma = 0.5\n"
              "AngularSigma = -2\n"
              "FallbackSpeed = 95\n"
              "MagSigma = 0.333333\n"
              "MaxAcc = 2.5\n"
              "RollContribution = 0.1\n"
              "UseGPSFilter = 0\n"
              "autoCalibFactor = 1.23457e+06\n"
              "autoCalibRecoveryTime = 36000\n"
              "configMode = INTERNAL_AHRS\n"
              "gpsK = 1.2e-05\n"
              "lmodeSelected = 25\n"
              "restAccThreshhold = 0.001\n"
              "restGyrThreshhold = 0.24\n"
              "slerpPerSecond = 1\n"
              "timeout = 1500\n"
              "\n");
}

TEST(FusionSettingsDialog, CancelTheBackKeyAScreenChangeAndAStoppedDeviceWriteNothing) {
    struct Case {
        const char* what;
        int screenChangeBeforeFrame;  // 0: none
        bool cancel;
        bool stopDevice;
    };
    const Case cases[] = {
        {"Cancel (the back key presses it)", 0, true, false},
        {"a screen change", 2, false, false},
        {"a stopped device", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page(1280, 720);
        FusionSettingsDialog& d = *page.dialog;
        IniFile config = sectionOf("MaxAcc = 2\nlmodeSelected = 3\n");
        const std::string before = config.toString();
        if (c.screenChangeBeforeFrame) page.host.housekeeping = {{c.screenChangeBeforeFrame, 1}};
        EXPECT_FALSE(page.run(config, {[&] {
                                            d.maxAccEdit->setText(L"9");
                                            if (c.cancel) page.host.click(d.cancelButton);
                                            if (c.stopDevice) page.device->closeDevice();
                                        },
                                        [&] { page.ok(); }}));
        EXPECT_EQ(config.toString(), before);
        EXPECT_EQ(page.host.backButtons.front(), d.cancelButton) << "the back key presses Cancel";
        EXPECT_EQ(d.window->isVisible(), c.stopDevice) << "a stopped device leaves the page as it was";
    }
}
