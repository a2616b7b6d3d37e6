// The plan of the preset chooser's grid: which rows the scrolling column gets
// and what each row holds, before any widget is made. Sections whose presets
// fit together in one row share it (half a cell apart, under one title row);
// rows wrap after the column count; a thin spacer separates the rows.
#pragma once

#include <vector>

struct ChooserGridItem {
    enum Kind { TITLE, CELL, GAP };
    Kind kind;
    int index;    // the section (TITLE) or preset (CELL) number; -1 for a GAP
    float cells;  // width in cell widths
};

struct ChooserGridLine {
    enum Kind { SPACER, TITLE_ROW, ROW };
    Kind kind;
    std::vector<ChooserGridItem> items;
};

// sectionStarts: the number of presets added before each section title, in
// order; columns: cells per row (at least 1).
std::vector<ChooserGridLine> planChooserGrid(const std::vector<unsigned int>& sectionStarts, unsigned int presetCount,
                                             int columns);
