// The settings page of the internal-sensors sensor: a full-screen window in
// which the pilot edits the fifteen fusion settings of one sensor section
// (time-out, fusion mode, the low-pass sigmas, rest thresholds, fallback speed,
// gyro recovery, roll contribution, GPS filter, auto-calibration). Built hidden
// for one screen size; its own frame loop runs until Ok, Cancel (or the back
// key), a screen change or the end of the device. Only Ok writes the section.
#pragma once

#include <rect.h>

#include <string>
#include <vector>

class FlightStateIMUFactory;
class IDialogLoopHost;
class IniFile;
namespace irr {
struct SEvent;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIComboBox;
class IGUIEditBox;
class IGUIElement;
class IGUIEnvironment;
class IGUIStaticText;
class IGUIWindow;
}  // namespace gui
}  // namespace irr

class FusionSettingsDialog {
public:
    // Builds the hidden window for the screen of the host's device; the mode
    // list names the estimators in their list order. Nothing without a screen.
    FusionSettingsDialog(IDialogLoopHost& host, const std::vector<std::string>& estimatorNames);
    ~FusionSettingsDialog();
    FusionSettingsDialog(const FusionSettingsDialog&) = delete;
    FusionSettingsDialog& operator=(const FusionSettingsDialog&) = delete;

    // Fills the page from the section, runs it, and on Ok reads the fifteen
    // settings back into the factory's fields and writes them into the section
    // (not saved): true. False for Cancel, the back key, a screen change and a
    // stopped device, which change neither.
    bool run(IDialogLoopHost& host, IniFile& config, const std::string& section, FlightStateIMUFactory& settings);

    // The row height of the page.
    int getRowHeight() const { return rowHeight; }

    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    irr::core::rect<int32_t> windowRect;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* timeoutLabel = nullptr;
    irr::gui::IGUIEditBox* timeoutEdit = nullptr;
    irr::gui::IGUIStaticText* modeLabel = nullptr;
    irr::gui::IGUIComboBox* modeComboBox = nullptr;
    irr::gui::IGUIStaticText* accHeading = nullptr;
    irr::gui::IGUIStaticText* magHeading = nullptr;
    irr::gui::IGUIStaticText* gyroHeading = nullptr;
    irr::gui::IGUIStaticText* sigmaLabel = nullptr;
    irr::gui::IGUIEditBox* accSigmaEdit = nullptr;
    irr::gui::IGUIEditBox* magSigmaEdit = nullptr;
    irr::gui::IGUIEditBox* angularSigmaEdit = nullptr;
    irr::gui::IGUIStaticText* restLabel = nullptr;
    irr::gui::IGUIEditBox* restAccEdit = nullptr;
    irr::gui::IGUIEditBox* restGyrEdit = nullptr;
    irr::gui::IGUIStaticText* fallbackSpeedLabel = nullptr;
    irr::gui::IGUIEditBox* fallbackSpeedEdit = nullptr;
    irr::gui::IGUIStaticText* gyroRecoveryLabel = nullptr;
    irr::gui::IGUIEditBox* gyroRecoveryEdit = nullptr;
    irr::gui::IGUIStaticText* rollContributionLabel = nullptr;
    irr::gui::IGUIEditBox* rollContributionEdit = nullptr;
    irr::gui::IGUICheckBox* gpsFilterCheckBox = nullptr;
    irr::gui::IGUIStaticText* maxAccLabel = nullptr;
    irr::gui::IGUIEditBox* maxAccEdit = nullptr;
    irr::gui::IGUIStaticText* gpsSigmaLabel = nullptr;
    irr::gui::IGUIEditBox* gpsSigmaEdit = nullptr;
    irr::gui::IGUIStaticText* autoCalibFactorLabel = nullptr;
    irr::gui::IGUIEditBox* autoCalibFactorEdit = nullptr;
    irr::gui::IGUIStaticText* autoCalibTimeLabel = nullptr;
    irr::gui::IGUIEditBox* autoCalibTimeEdit = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;

private:
    void fill(const IniFile& config, const std::string& section);
    void readBack(FlightStateIMUFactory& settings) const;
    static void write(const FlightStateIMUFactory& settings, IniFile& config, const std::string& section);

    int rowHeight = 0;
};
