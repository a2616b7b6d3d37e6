// The one-value field: a framed box with a caption in its upper half and one
// live value (speed, track, times, distance, altitudes, date, position,
// satellites, pressures, temperatures) in its lower half. Layouts put many of
// them side by side beside the maps.
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"
#include "panels/instruments/LiveSources.h"

#include <SColor.h>

#include <string>
#include <vector>

class ButtonTexture;

class OneSegmentPanel : public IPanel, public WatchedPanel {
public:
    enum SegmentType {
        HEADING = 0, BEARING, ETE, ETA, DISTANCE, NEXTWPT, GROUNDSPEED, ALTITUDE, UTC, DATE, POSITION, SATCOUNT,
        PRESSURE_INSIDE, PRESSURE_OUTSIDE, TEMPERATURE_INSIDE, TEMPERATURE_OUTSIDE, PRESSURE_ALTITUDE, ALTITUDE_AGL,
        SEGMENT_TYPE_COUNT
    };

    OneSegmentPanel(PanelEnvironment& environment, irr::video::SColor color, SegmentType type);
    ~OneSegmentPanel() override;
    OneSegmentPanel(const OneSegmentPanel&) = delete;
    OneSegmentPanel& operator=(const OneSegmentPanel&) = delete;

    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32> target) override;
    bool processEvent(irr::SEvent) override { return true; }
    std::string getName() override { return "OneSegmentPanel"; }
    // The field shows two texts and perhaps the "NO DATA" marking: it changes
    // when the texts now differ from those drawn (a clock ticking over, a
    // plan's next waypoint) or the marking would come or go.
    bool changesOnScreen() override;

    struct Texts {
        std::wstring caption;
        std::wstring value;
    };
    // What the field shows now for a type.
    static Texts texts(PanelEnvironment& environment, SegmentType type);
    // The data types whose records the value of a type is made of, watched
    // like a gauge's: the guidance values follow the own position while there
    // is a plan; the shown altitude and the pressure altitude follow the record
    // they are read from now (an altitude, or the pressure the altimeter
    // fallback reduces). The target's name and the clock have none.
    static std::vector<ISensorData::Type> sources(SegmentType type, bool hasPlan, SensorManager* sensors);
    LiveSources& getLiveSources() override { return live; }
    // The caption of the layout editor's preview.
    static std::wstring previewCaption(SegmentType type);
    // The configuration word of a type and back ("PRESSURE_ALTITUDE_INSIDE" too); false for other texts.
    static const char* typeWord(SegmentType type);
    static bool typeFromWord(const std::string& word, SegmentType& type);
    // Hours, minutes and seconds joined by ":", each of at least two digits.
    static std::wstring clockText(long hours, long minutes, long seconds);
    // Caption colour for a panel colour: red, green and blue inverted, opaque.
    static irr::video::SColor captionColor(irr::video::SColor panel);

    // The frame picture shared by every one-value (and glide) field: the first
    // field creates it, the last one deletes it.
    static ButtonTexture* acquireFrame(PanelEnvironment& environment);
    static void releaseFrame();
    static ButtonTexture* frame();

private:
    irr::video::SColor color;
    SegmentType type;
    // A field whose sources went quiet is marked as the gauges are, not left
    // showing its last value as though it were live.
    LiveSources live{};
    bool drawnOnce = false;
    Texts drawnTexts;
};

class OneSegmentPanelFactory : public InstrumentPanelFactory {
public:
    explicit OneSegmentPanelFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/onesegment.png", "OneSegmentPanel") {}

    // "Color.R/G/B" (opaque) and "Type"; an unknown word keeps the type.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The form of colour and type; "SensorCount" = "0" whatever the result.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The frame in the colour with the type's preview caption and "n/A".
    void renderPreview(irr::core::rect<irr::s32> target) override;

    irr::video::SColor color{255, 0, 0, 128};
    OneSegmentPanel::SegmentType type = OneSegmentPanel::HEADING;
};
