// The glide computer: a table of nine rows and four columns with the vertical
// speed and its running average, the current and the average glide ratio, the
// profile's minimum-sink and best-glide speeds, the current leg's target and
// the heights above it at arrival, computed with the current, the average and
// the profile's best glide ratio at 100, 75, 50 and 25 percent of each.
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/InstrumentPanelFactory.h"
#include "panels/instruments/LiveSources.h"
#include "util/MilliClock.h"

#include <SColor.h>

#include <cstdint>
#include <list>
#include <string>

class GliderPanel : public IPanel, public WatchedPanel {
public:
    // 0: feet, feet per minute, knots; 1: metres, metres per second, km/h.
    // Any other value behaves as 0.
    enum UNITS { NAUTICAL = 0, METRIC = 1 };
    static constexpr int kRows = 9, kColumns = 4;

    struct Sample {
        double value;
        uint32_t tick;
    };
    using Samples = std::list<Sample>;

    // Every cell's text; an empty text marks a cell without content or one
    // covered by a wider cell to its left.
    struct Table {
        std::wstring cell[kRows][kColumns];
        bool operator==(const Table& o) const {
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c)
                    if (cell[r][c] != o.cell[r][c]) return false;
            return true;
        }
    };

    GliderPanel(PanelEnvironment& environment, irr::video::SColor color1, irr::video::SColor color2, UNITS units,
                int32_t span);

    void OnPageChange() override { OnHideGUI(); }
    void render(irr::core::rect<irr::s32> target) override;
    bool processEvent(irr::SEvent) override { return true; }
    std::string getName() override { return "GliderPanel"; }
    // The averages move as samples age, not only with records: it changes
    // when the table an update now would form differs from the one drawn, or
    // the "NO DATA" marking would come or go.
    bool changesOnScreen() override;
    void OnHideGUI() override {}

    // The mean of the samples younger than the span once the value joined
    // them, which it does only when the newest is older than 999 ms.
    double updateAverage(Samples& samples, double value, uint32_t tick);
    // The height in whole metres (unit set 1) or whole feet, toward zero;
    // "n/A" when not valid or below -999000 m.
    static std::wstring calcAltAboveString(bool valid, UNITS units, double height);

    // Reads the sources at the clock's tick, samples the speeds and forms the texts.
    Table update();
    // A cell's rectangle, over the columns it spans (1, 2 or 4 from col).
    static irr::core::rect<irr::s32> cellRect(const irr::core::rect<irr::s32>& target, int row, int col, int span);
    // How many columns the cell starting at (row, col) spans; 0 for a covered column.
    static int cellSpan(int row, int col);
    static irr::video::SColor background(int row, int col);

    // The millisecond tick; the program clock unless a test sets another.
    MilliClock clock = programMilliClock();

    irr::video::SColor getColor1() const { return color1; }
    irr::video::SColor getColor2() const { return color2; }
    UNITS getUnits() const { return units; }
    int32_t getSpan() const { return span; }
    LiveSources& getLiveSources() override { return live; }

private:
    irr::video::SColor color1, color2;
    UNITS units;
    int32_t span;
    Samples verticalSpeeds, groundSpeeds;
    // Stale speeds, altitude or position are marked as on the gauges.
    LiveSources live{};
    bool drawnOnce = false;
    Table drawnTable;
};

class GliderPanelFactory : public InstrumentPanelFactory {
public:
    explicit GliderPanelFactory(PanelEnvironment& environment)
        : InstrumentPanelFactory(environment, "media/glider_preview.png", "GliderPanel") {}

    // Both colours (opaque, a missing channel 0), the unit set by its exact
    // choice text (any other keeps it) and the averaging span (missing: 0).
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // The form of colours, units and span; nothing written after it.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    // The preview stretched over the whole rectangle.
    void renderPreview(irr::core::rect<irr::s32> target) override;

    irr::video::SColor color1{255, 0, 0, 0};
    irr::video::SColor color2{255, 255, 255, 255};
    GliderPanel::UNITS units = GliderPanel::NAUTICAL;
    int32_t span = 60000;
};
