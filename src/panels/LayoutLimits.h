// What a layout holds at most, in each orientation: a page shows no more
// panels than stay readable on a screen, and every panel costs the start-up
// time and memory. The shell leaves out the panels beyond (in section order)
// and the layout editor adds none beyond; both tell the pilot.
#pragma once

struct LayoutLimits {
    static constexpr int kMaxPanelsPerPage = 64;
    static constexpr int kMaxPanels = 256;
};
