#include "fusion/sensor/FusionSettingsDialog.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "fusion/sensor/FlightStateIMUFactory.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/IDialogLoopHost.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

using namespace irr;

namespace {

// A fraction of the width, truncated.
s32 of(double fraction, s32 width) { return static_cast<s32>(fraction * width); }

// The keys shown as they are stored, with their texts when missing.
struct TextKey {
    const char* key;
    const char* fallback;
};
constexpr TextKey kTextKeys[] = {
    {"RollContribution", "0.25"}, {"slerpPerSecond", "0.7"},   {"FallbackSpeed", "120"},
    {"AccSigma", "0.33"},         {"MagSigma", "0.33"},        {"AngularSigma", "1.5"},
    {"restAccThreshhold", ".1"},  {"restGyrThreshhold", ".24"}, {"autoCalibFactor", "0.4"},
    {"autoCalibRecoveryTime", "36000"},
};

double number(const gui::IGUIEditBox* edit) { return convertWStringTo<double>(edit->getText()); }

}  // namespace

FusionSettingsDialog::FusionSettingsDialog(IDialogLoopHost& host, const std::vector<std::string>& estimatorNames) {
    ICommonAppContext* app = host.getAppContext();
    IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return;
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const s32 W = screenWidth = static_cast<s32>(screen.Width);
    const s32 H = screenHeight = static_cast<s32>(screen.Height);
    windowRect = core::rect<s32>(0, 0, W, H);
    window = env->addWindow(windowRect, false, L"", env->getRootGUIElement(), -1);
    window->setDrawTitlebar(false);

    const s32 b = app->getRecommendedButtonHeight();
    // Eleven rows' worth of height, unless the rows would outgrow a finger's
    // button; then the rows keep that height and spread down the screen (a
    // tall portrait screen), so they do not crowd into its top half.
    const s32 fill = (H - 65) / 11;
    const s32 u = rowHeight = std::min(fill, (3 * b) / 2);
    const s32 firstTop = 2 * u + 10;
    const s32 pitch = u < fill ? std::max(u + 5, (H - 20 - u - firstTop - u) / 7) : u + 5;
    auto row = [u, firstTop, pitch](int n) {
        if (n == 0) return core::vector2di(10, u + 10);
        const s32 top = firstTop + (n - 1) * pitch;
        return core::vector2di(top, top + u);
    };
    auto rect = [&](int n, s32 left, s32 right) {
        if (n < 0) return core::rect<s32>(left, H - 10 - u, right, H - 10);
        const core::vector2di r = row(n);
        return core::rect<s32>(left, r.X, right, r.Y);
    };
    enum Align { DEFAULT, RIGHT, CENTRE };
    auto label = [&](int n, s32 left, s32 right, const wchar_t* text, Align align) {
        gui::IGUIStaticText* t = env->addStaticText(text, rect(n, left, right), false, true, window, -1, false);
        if (align == RIGHT) t->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
        if (align == CENTRE) t->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
        return t;
    };
    auto edit = [&](int n, s32 left, s32 right, EditType type) {
        return env->addEditBox(L"", rect(n, left, right), true, window, type);
    };

    label(0, 10, W - 10, L"Settings for internal sensors (do not apply if external sensors are in use):", DEFAULT);
    timeoutLabel = label(1, 10, of(0.1875, W), L"TimeOut [ms]: ", RIGHT);
    timeoutEdit = edit(1, of(0.1875, W), of(0.375, W), INT_EDIT);
    modeLabel = label(1, of(0.375, W) + 10, of(0.5, W), L"Mode: ", RIGHT);
    modeComboBox = env->addComboBox(rect(1, of(0.5, W), W - 10), window, -1);
    accHeading = label(2, of(0.25, W), of(0.5, W), L"Acceleration:", CENTRE);
    magHeading = label(2, of(0.5, W), of(0.75, W), L"Magnetic Field:", CENTRE);
    gyroHeading = label(2, of(0.75, W), W - 10, L"Angular Velocity:", CENTRE);
    sigmaLabel = label(3, 10, of(0.25, W), L"Sigma [s] (Low pass):", CENTRE);
    accSigmaEdit = edit(3, of(0.25, W) + 5, of(0.5, W) - 5, DOUBLE_EDIT);
    magSigmaEdit = edit(3, of(0.5, W) + 5, of(0.75, W) - 5, DOUBLE_EDIT);
    angularSigmaEdit = edit(3, of(0.75, W) + 5, W - 10, DOUBLE_EDIT);
    restLabel = label(4, 10, of(0.25, W), L"Rest threshholds:", CENTRE);
    restAccEdit = edit(4, of(0.25, W) + 5, of(0.5, W) - 5, DOUBLE_EDIT);
    restGyrEdit = edit(4, of(0.75, W) + 5, W - 10, DOUBLE_EDIT);
    fallbackSpeedLabel = label(5, 10, of(0.375, W), L"Fallback Cruising Speed [knots]: ", RIGHT);
    fallbackSpeedEdit = edit(5, of(0.375, W) + 5, of(0.5, W), INT_EDIT);
    gyroRecoveryLabel = label(6, 10, of(0.375, W), L"Gyro recovery [0,1]=[fast,slow]: ", RIGHT);
    gyroRecoveryEdit = edit(6, of(0.375, W) + 5, of(0.5, W), DOUBLE_EDIT);
    rollContributionLabel = label(6, of(0.5, W) + 10, of(0.875, W), L"RollRate->TurnRate contrib. [0,1]: ", RIGHT);
    rollContributionEdit = edit(6, of(0.875, W), W - 10, DOUBLE_EDIT);
    gpsFilterCheckBox = env->addCheckBox(false, rect(7, 10, 3 * W / 10), window, -1, L"GPS Filter:");
    maxAccLabel = label(7, W / 5, 2 * W / 5, L"Max. acc. [g]: ", RIGHT);
    maxAccEdit = edit(7, 2 * W / 5, 3 * W / 5, DOUBLE_EDIT);
    gpsSigmaLabel = label(7, 3 * W / 5, 4 * W / 5, L"GPS Sigma/T: ", RIGHT);
    gpsSigmaEdit = edit(7, 4 * W / 5, W - 10, DOUBLE_EDIT);
    autoCalibFactorLabel = label(8, 10, W / 4 - 5, L"AutoCalib factor:", CENTRE);
    autoCalibFactorEdit = edit(8, W / 4 + 5, W / 2 - 5, DOUBLE_EDIT);
    autoCalibTimeLabel = label(8, W / 2 + 5, 3 * W / 4 - 5, L"AutoCalib min time [s]:", CENTRE);
    autoCalibTimeEdit = edit(8, 3 * W / 4 + 5, W - 10, DOUBLE_EDIT);
    cancelButton = env->addButton(rect(-1, W / 7, 2 * W / 7), window, host.getButtonStyle("cancellation"), L"Cancel");
    helpButton = env->addButton(rect(-1, 3 * W / 7, 4 * W / 7), window, -1, L"Help");
    okButton = env->addButton(rect(-1, 5 * W / 7, 6 * W / 7), window, host.getButtonStyle("confirmation"), L"Ok");

    window->getCloseButton()->setVisible(false);
    window->setVisible(false);

    // The engine's combo box here has no row-height setting: its drop-down
    // rows take the height of the skin's font.
    modeComboBox->addItem(L"automatic", 0);
    for (const std::string& n : estimatorNames)
        modeComboBox->addItem((L"gyro+(" + convertUtf8ToWString(n) + L")").c_str(), 0);
    for (const std::string& n : estimatorNames) modeComboBox->addItem(convertUtf8ToWString(n).c_str(), 0);
    modeComboBox->addItem(L"Particle-like filter", 0);
    modeComboBox->addItem(L"GPS, Gyro DeltaRotations combi.", 0);
    modeComboBox->addItem(L"Particle Deltarotations", 0);
}

FusionSettingsDialog::~FusionSettingsDialog() {
    if (window) window->remove();
}

void FusionSettingsDialog::fill(const IniFile& config, const std::string& section) {
    auto present = [&](const char* key) { return config.isAvailable(section, key); };
    const bool filter = present("UseGPSFilter") ? std::strtol(config.get(section, "UseGPSFilter").c_str(), nullptr, 10) != 0
                                                : true;
    gpsFilterCheckBox->setChecked(filter);
    // Reformatted: the number as a wide stream writes it.
    auto reformatted = [&](const char* key, gui::IGUIEditBox* box) {
        if (!present(key)) {
            box->setText(L"1.0");
            return;
        }
        std::wostringstream out;
        out.imbue(std::locale::classic());
        out << std::strtod(config.get(section, key).c_str(), nullptr);
        box->setText(out.str().c_str());
    };
    reformatted("MaxAcc", maxAccEdit);
    reformatted("gpsK", gpsSigmaEdit);
    gui::IGUIEditBox* const textBoxes[] = {rollContributionEdit, gyroRecoveryEdit, fallbackSpeedEdit, accSigmaEdit,
                                           magSigmaEdit,         angularSigmaEdit, restAccEdit,       restGyrEdit,
                                           autoCalibFactorEdit,  autoCalibTimeEdit};
    for (size_t i = 0; i < std::size(kTextKeys); ++i) {
        const TextKey& k = kTextKeys[i];
        textBoxes[i]->setText(convertUtf8ToWString(present(k.key) ? config.get(section, k.key) : k.fallback).c_str());
    }
    if (present("lmodeSelected")) {
        const long mode = std::strtol(config.get(section, "lmodeSelected").c_str(), nullptr, 10);
        // A mode outside the list keeps the selection the box had.
        if (mode >= 0 && mode < static_cast<long>(modeComboBox->getItemCount()))
            modeComboBox->setSelected(static_cast<s32>(mode));
    } else {
        modeComboBox->setSelected(0);
    }
    timeoutEdit->setText(convertUtf8ToWString(present("timeout") ? config.get(section, "timeout") : "2000").c_str());
    maxAccEdit->setEnabled(gpsFilterCheckBox->isChecked());
}

void FusionSettingsDialog::readBack(FlightStateIMUFactory& v) const {
    std::wistringstream timeoutText(timeoutEdit->getText());
    timeoutText.imbue(std::locale::classic());
    v.timeout = 0;
    if (!(timeoutText >> v.timeout)) v.timeout = 0;
    v.slerpPerSecond = number(gyroRecoveryEdit);
    v.rollContribution = number(rollContributionEdit);
    v.fallbackSpeed = number(fallbackSpeedEdit);
    v.accSigma = number(accSigmaEdit);
    v.magSigma = number(magSigmaEdit);
    v.angularSigma = number(angularSigmaEdit);
    v.maxAcc = number(maxAccEdit);
    v.gpsK = number(gpsSigmaEdit);
    v.autoCalibFactor = number(autoCalibFactorEdit);
    v.restAccThreshhold = number(restAccEdit);
    v.restGyrThreshhold = number(restGyrEdit);
    v.autoCalibRecoveryTime = number(autoCalibTimeEdit);
    v.useGPSFilter = gpsFilterCheckBox->isChecked();
    v.modeSelected = modeComboBox->getSelected();
}

void FusionSettingsDialog::write(const FlightStateIMUFactory& v, IniFile& config, const std::string& section) {
    auto real = [&](const char* key, double value) { config.set(section, key, convertToString<double>(value)); };
    config.set(section, "UseGPSFilter", v.useGPSFilter ? "1" : "0");
    real("MaxAcc", v.maxAcc);
    real("gpsK", v.gpsK);
    real("slerpPerSecond", v.slerpPerSecond);
    real("RollContribution", v.rollContribution);
    real("FallbackSpeed", v.fallbackSpeed);
    real("AccSigma", v.accSigma);
    real("MagSigma", v.magSigma);
    real("AngularSigma", v.angularSigma);
    config.set(section, "lmodeSelected", std::to_string(v.modeSelected));
    config.set(section, "timeout", std::to_string(v.timeout));
    real("autoCalibFactor", v.autoCalibFactor);
    real("restAccThreshhold", v.restAccThreshhold);
    real("restGyrThreshhold", v.restGyrThreshhold);
    real("autoCalibRecoveryTime", v.autoCalibRecoveryTime);
}

bool FusionSettingsDialog::run(IDialogLoopHost& host, IniFile& config, const std::string& section,
                               FlightStateIMUFactory& values) {
    if (!window) return false;
    IrrlichtDevice* device = host.getAppContext()->getIrrlichtDevice();
    window->setVisible(true);
    host.setBackButton(cancelButton);
    fill(config, section);
    for (;;) {
        // A stopped device leaves the page as it is.
        if (!device->run()) return false;
        window->setRelativePosition(windowRect);
        window->updateAbsolutePosition();
        SEvent event;
        while (host.takeEvent(event)) {
            if (event.EventType != EET_GUI_EVENT) continue;
            const gui::IGUIElement* caller = event.GUIEvent.Caller;
            if (event.GUIEvent.EventType == gui::EGET_CHECKBOX_CHANGED) {
                maxAccEdit->setEnabled(gpsFilterCheckBox->isChecked());
            } else if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
                if (caller == okButton) {
                    readBack(values);
                    write(values, config, section);
                    window->setVisible(false);
                    host.setBackButton(nullptr);
                    return true;
                }
                if (caller == cancelButton) {
                    window->setVisible(false);
                    host.setBackButton(nullptr);
                    return false;
                }
                if (caller == helpButton) host.showHelpPage("Accuracy.hti");
            }
        }
        if (host.yieldAndUpdate() != 0) {
            window->setVisible(false);
            host.setBackButton(nullptr);
            return false;
        }
        host.drawDialogFrame();
    }
}
