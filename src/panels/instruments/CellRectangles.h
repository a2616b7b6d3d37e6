// Rectangles that cover exactly the set cells of a grid, few and wide. The
// software rasterizer shades the blocks along every edge of a triangle, and
// along a rectangle's diagonal twice, so thin rows of cells cost far more than
// their pixels: the largest rectangle is taken first, then the largest of what
// is left, until every cell is covered once.
#pragma once

#include <irrTypes.h>
#include <rect.h>

#include <vector>

// `cells` holds `rows` rows of `columns` cells, row by row. The rectangles are
// in cells, ends excluded, and do not overlap.
std::vector<irr::core::rect<irr::s32>> coverCells(std::vector<bool> cells, irr::s32 columns, irr::s32 rows);
