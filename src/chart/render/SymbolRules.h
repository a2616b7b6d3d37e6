// Rules that several renderers share, written once: the square sketch of a
// point symbol, the square hit test around a point element, and the cut of a
// long name for a map label.
#pragma once

#include "util/ChartPosition.h"

#include <rect.h>
#include <vector2d.h>

#include <string>

class ChartCanvas;
struct MapPass;
namespace irr { namespace video { class ITexture; } }

// The symbol square of a sketch: side the smallest of the rectangle's width,
// height and `limit`, centred in the rectangle (integer halves, truncated).
irr::core::rect<int> squareSketchRect(const irr::core::rect<int>& rect, int limit);
// Draws the texture over squareSketchRect, unrotated, in the canvas' current tint.
void drawSquareSketch(ChartCanvas* canvas, irr::video::ITexture* texture, const irr::core::rect<int>& rect, int limit);

// True when the map pixel lies strictly inside the panel and within half the
// element size (integer) of the position's screen point, edges included.
bool isOverSquareSymbol(const MapPass& pass, const ChartPosition& position, irr::core::vector2d<int> const& point);

// A name of 16 bytes or more cut before its last blank at byte 4 to 15, or
// to 5 bytes when none lies there; shorter names whole. A cut never splits a
// UTF-8 character: it moves back to the character's first byte.
std::string cutLabelName(const std::string& name);
