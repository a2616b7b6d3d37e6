// What an airport diagram draws beyond the chart canvas: mirrored arrow
// quads, filled label boxes and texts in the skin's default font, clipped to
// the diagram. A seam like ChartCanvas, so that tests on the null driver can
// record the boxes and texts (and give texts a size) where nothing is drawn.
#pragma once

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>

#include <string>

struct ChartLook;

class SketchCanvas {
public:
    explicit SketchCanvas(const ChartLook* look) : look(look) {}
    virtual ~SketchCanvas() = default;

    // Toggles the mirroring of later quads; the same call again undoes it.
    virtual void setMirroring(bool mirrorU, bool mirrorV);
    // Size of the text in the skin's default font; 0 x 0 without one.
    virtual irr::core::dimension2d<int> textSize(const std::wstring& text);
    virtual void fillRectangle(irr::video::SColor color, const irr::core::rect<int>& box,
                               const irr::core::rect<int>& clip);
    // The text centred in the box both ways.
    virtual void drawText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                          const irr::core::rect<int>& clip);

protected:
    const ChartLook* look;
};
