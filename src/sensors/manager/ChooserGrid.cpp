#include "sensors/manager/ChooserGrid.h"

#include <cstddef>

std::vector<ChooserGridLine> planChooserGrid(const std::vector<unsigned int>& sectionStarts, unsigned int presetCount,
                                             int columns) {
    const float n = static_cast<float>(columns);
    const size_t sections = sectionStarts.size();
    const auto sectionSize = [&](size_t s) {
        const unsigned int end = s + 1 < sections ? sectionStarts[s + 1] : presetCount;
        return static_cast<float>(end - sectionStarts[s]);
    };
    std::vector<ChooserGridLine> lines;
    const auto add = [&lines](ChooserGridLine::Kind kind) {
        lines.push_back({kind, {}});
        return lines.size() - 1;
    };
    // Indexes into lines: the vector grows, so pointers would not last.
    long row = -1, titleRow = -1;
    const auto finishRow = [&](float used) {
        if (row >= 0 && n - used > 0) lines[row].items.push_back({ChooserGridItem::GAP, -1, n - used});
    };
    float x = n;
    size_t s = 0;
    bool pairing = false;
    for (unsigned int i = 0; i < presetCount; ++i) {
        if (s < sections && sectionStarts[s] == i) {
            if (pairing) {
                lines[titleRow].items.push_back({ChooserGridItem::TITLE, static_cast<int>(s), n - (x + 0.5f)});
                lines[row].items.push_back({ChooserGridItem::GAP, -1, 0.5f});
                pairing = false;
                ++s;
                x += 1.5f;
            } else {
                if (i > 0) add(ChooserGridLine::SPACER);
                const float a = sectionSize(s);
                const float b = s + 1 < sections ? a + sectionSize(s + 1) : a;
                pairing = b < n;
                titleRow = static_cast<long>(add(ChooserGridLine::TITLE_ROW));
                lines[titleRow].items.push_back({ChooserGridItem::TITLE, static_cast<int>(s), a + 0.5f});
                finishRow(x);
                row = static_cast<long>(add(ChooserGridLine::ROW));
                x = 1;
                ++s;
            }
        } else {
            x += 1;
        }
        if (x > n + 0.0001f) {
            add(ChooserGridLine::SPACER);
            row = static_cast<long>(add(ChooserGridLine::ROW));
            x = 1;
        }
        lines[row].items.push_back({ChooserGridItem::CELL, static_cast<int>(i), 1.0f});
    }
    finishRow(x);
    add(ChooserGridLine::SPACER);
    return lines;
}
