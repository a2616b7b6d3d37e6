// The GDL90 receiver's calibration dialog: a hidden full-screen window from
// the layout "media/GUI/gdl90Calib.gui" (or its portrait twin) in which the
// pilot shifts the AHRS's roll and pitch in whole degrees, with the small
// attitude indicator showing the result live, and chooses how the device's
// geometric altitude is read. Its own loop runs on the main thread and keeps
// the sensors polled; only the three values it edits change.
#pragma once

#include <irrTypes.h>
#include <rect.h>

#include <functional>
#include <memory>
#include <string>

class GUI;
class ISensorManagerHost;
namespace irr {
struct SEvent;
namespace gui { class IGUIButton; class IGUIComboBox; class IGUIElement; class IGUIWindow; }
}

class GDL90CalibrationDialog {
public:
    enum Variant { STANDARD, TALOS, LEVIL };
    // The values the dialog edits, owned by the sensor.
    struct Values {
        double* rollOffset;
        double* pitchOffset;
        int* altitudeInterpretation; // 0 auto, 1 MSL, 2 WGS84 ellipsoid
    };
    static const wchar_t* const TALOS_HINT;
    static const wchar_t* const interpretationLabels[3];

    // Builds the window hidden. Without a screen, or when the layout or one of
    // its ids is missing (one log line naming both), there is no dialog.
    GDL90CalibrationDialog(ISensorManagerHost* host, Values values, Variant variant,
                           std::function<void(const std::string&)> log);
    ~GDL90CalibrationDialog();
    GDL90CalibrationDialog(const GDL90CalibrationDialog&) = delete;
    GDL90CalibrationDialog& operator=(const GDL90CalibrationDialog&) = delete;

    bool isBuilt() const { return window != nullptr; }
    // Runs the dialog until Ok, Cancel (or the back key), a screen change or
    // the end of the device; Cancel and a screen change restore the values.
    void run();
    bool isRunning() const { return running; }

    irr::gui::IGUIElement* getElement(const std::string& id) const;
    irr::gui::IGUIWindow* getWindow() const { return window; }
    const irr::core::rect<irr::s32>& getAttitudeRect() const { return attitudeRect; }

private:
    bool build(Variant variant);
    // Handles one GUI event; true when it closes the dialog.
    bool processEvent(const irr::SEvent& event);
    void writeBoxes();
    void restore();

    ISensorManagerHost* host;
    Values values;
    std::function<void(const std::string&)> log;
    irr::gui::IGUIWindow* window = nullptr;
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIElement* rollBox = nullptr;
    irr::gui::IGUIElement* pitchBox = nullptr;
    irr::gui::IGUIComboBox* altitudeBox = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::core::rect<irr::s32> attitudeRect;
    double rememberedRoll = 0.0, rememberedPitch = 0.0;
    int rememberedInterpretation = 0;
    bool running = false;
    char messageOwner = 0;
};
