// The compact glide calculator in the frame of the one-value fields: the glide
// ratio measured over the last 30 seconds, the height at which the aircraft
// would arrive over the current leg's target gliding with the chosen ratio and
// with the measured one, and the average vertical speed. A button shows the
// chosen ratio 1:N and opens a small dialog in which the pilot types another N
// (0 returns to the aircraft profile's ratio).
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"
#include "panels/instruments/LiveSources.h"

#include <SColor.h>

#include <deque>
#include <functional>
#include <string>

namespace irr::gui { class IGUIButton; class IGUIEditBox; class IGUIWindow; }

class GlideInfoPanel : public IPanel, public WatchedPanel {
public:
    // Values sampled at most every minInterval seconds and kept for keepTime
    // seconds; the average is over the last kWindow seconds of them.
    struct Samples {
        struct Sample {
            double value, time;
        };
        static constexpr double kWindow = 30.0;
        double minInterval = 0.1;
        double keepTime = 60.0;
        std::deque<Sample> list;
        // Adds the value when due and returns the average over [now - 30 s, now]:
        // the oldest value held back to the window start, trapezoids between
        // samples, the newest value held to now.
        double add(double value, double now);
    };

    // What the panel shows, computed by update.
    struct Readings {
        int ratio = 0;  // the chosen N; 0 or below: none
        std::wstring measuredRatio, arrivalWithRatio, arrivalMeasured, averageVerticalSpeed;
        bool operator==(const Readings& o) const {
            return ratio == o.ratio && measuredRatio == o.measuredRatio && arrivalWithRatio == o.arrivalWithRatio &&
                   arrivalMeasured == o.arrivalMeasured && averageVerticalSpeed == o.averageVerticalSpeed;
        }
    };

    GlideInfoPanel(PanelEnvironment& environment, irr::video::SColor color);
    ~GlideInfoPanel() override;

    void OnPageChange() override { OnHideGUI(); }
    void render(irr::core::rect<irr::s32> target) override;
    // Clicks on the ratio button and the dialog's buttons; every event passes on.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "GlideInfo"; }
    // The averages move with time, not only with records: it changes when
    // the texts an update now would form differ from those drawn, when the
    // "NO DATA" marking would come or go, and while its dialog is open.
    bool changesOnScreen() override;
    void OnProcedureChanged() override {}
    void OnHideGUI() override;

    // Reads the sources, samples the speeds (once per call) and forms the texts.
    Readings update();
    // The chosen N: the pilot's when set, else the profile's to the nearest
    // integer; 0 without either.
    int chosenRatio() const;

    irr::gui::IGUIButton* getRatioButton() const { return ratioButton; }
    irr::gui::IGUIWindow* getDialog() const { return dialog; }
    irr::gui::IGUIEditBox* getEditBox() const { return editBox; }
    irr::gui::IGUIButton* getOkButton() const { return okButton; }
    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
    int getPilotRatio() const { return pilotRatio; }
    LiveSources& getLiveSources() override { return live; }

    // Seconds of a monotonic clock; the program clock unless a test sets another.
    std::function<double()> clock;

    // The boxes of the panel (fractions of its rectangle, as left, top, right, bottom).
    static irr::core::rect<irr::s32> box(const irr::core::rect<irr::s32>& target, double l, double t, double r,
                                         double b);

private:
    irr::video::SColor color, textColor;
    irr::gui::IGUIButton* ratioButton = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    irr::gui::IGUIEditBox* editBox = nullptr;
    irr::gui::IGUIWindow* dialog = nullptr;
    int pilotRatio = 0;
    Samples verticalSpeeds, groundSpeeds;
    // Stale speeds or position are marked as on the gauges.
    LiveSources live{};
    bool drawnOnce = false;
    Readings drawnReadings;
    double drawnAt = 0.0;
};

class GlideInfoPanelFactory : public InstrumentPanelFactory {
public:
    explicit GlideInfoPanelFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/onesegment.png", "GlideInfoPanel") {}

    // "Color.R/G/B", opaque; a missing channel reads 0.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The colour form; "SensorCount" = "0" whatever the result.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The frame in the colour with "GlideInfo" when it fits.
    void renderPreview(irr::core::rect<irr::s32> target) override;

    // The colour of a factory that has loaded no section yet is the form's default.
    irr::video::SColor color{255, 0, 0, 128};
};
