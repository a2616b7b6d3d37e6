// The chooser's grid plan: which sections share a row, where rows wrap, and
// the widths of titles, cells and the gaps that fill rows up.
#include "sensors/manager/ChooserGrid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// "T<section>:<cells>", "C<preset>", "G<cells>" per item; "|" between lines, "-" for a spacer.
std::string describe(const std::vector<ChooserGridLine>& lines) {
    std::string out;
    for (const ChooserGridLine& line : lines) {
        if (!out.empty()) out += " | ";
        if (line.kind == ChooserGridLine::SPACER) {
            out += "-";
            continue;
        }
        std::string items;
        for (const ChooserGridItem& item : line.items) {
            char text[32];
            if (item.kind == ChooserGridItem::TITLE) std::snprintf(text, sizeof text, "T%d:%g", item.index, item.cells);
            else if (item.kind == ChooserGridItem::CELL) std::snprintf(text, sizeof text, "C%d", item.index);
            else std::snprintf(text, sizeof text, "G%g", item.cells);
            items += (items.empty() ? "" : " ") + std::string(text);
        }
        out += (line.kind == ChooserGridLine::TITLE_ROW ? "title " : "row ") + items;
    }
    return out;
}

struct GridCase {
    const char* what;
    std::vector<unsigned int> starts;
    unsigned int presets;
    int columns;
    const char* plan;
};

TEST(ChooserGrid, SectionsShareRowsWrapAndFillUp) {
    const GridCase cases[] = {
        {"sections of 1, 2, 7 and 3 in five columns: the first two share a row and a title row", {0, 1, 3, 10}, 13, 5,
         "title T0:1.5 T1:3.5 | row C0 G0.5 C1 C2 G1.5 | - | title T2:7.5 | row C3 C4 C5 C6 C7 | - | row C8 C9 G3"
         " | - | title T3:3.5 | row C10 C11 C12 G2 | -"},
        {"1 + 2 is not below three columns: each section has its own rows", {0, 1}, 3, 3,
         "title T0:1.5 | row C0 G2 | - | title T1:2.5 | row C1 C2 G1 | -"},
        {"a full row is not filled up", {0}, 4, 4, "title T0:4.5 | row C0 C1 C2 C3 | -"},
        {"presets before the first section open a row of their own", {2}, 3, 5,
         "- | row C0 C1 G3 | - | title T0:1.5 | row C2 G4 | -"},
        {"no presets: only the closing spacer", {}, 0, 5, "-"},
        {"one column", {0, 2}, 3, 1, "title T0:2.5 | row C0 | - | row C1 | - | title T1:1.5 | row C2 | -"},
    };
    for (const GridCase& c : cases)
        EXPECT_EQ(describe(planChooserGrid(c.starts, c.presets, c.columns)), c.plan) << c.what;
}

}  // namespace
