// A sketch canvas for the null driver: records the diagram's label boxes,
// texts and mirroring toggles into the chart canvas's draw list (so their
// order against the quads and lines shows) and gives every text a fixed size.
#pragma once

#include "RendererTestSupport.h"

#include "chart/elements/AirportElement.h"
#include "chart/render/SketchCanvas.h"

#include <string>
#include <vector>

namespace rendertest {

struct SketchBox {
    irr::video::SColor color;
    irr::core::rect<int> box, clip;
    std::wstring text;
};

class RecordingSketchCanvas : public SketchCanvas {
public:
    static constexpr int kCharWidth = 8, kTextHeight = 12;

    explicit RecordingSketchCanvas(RecordingCanvas& canvas) : SketchCanvas(nullptr), canvas(canvas) {}

    void setMirroring(bool u, bool v) override {
        Draw d;
        d.kind = u && !v ? "mirror-u" : "mirror";
        canvas.draws.push_back(d);
    }
    irr::core::dimension2d<int> textSize(const std::wstring& text) override {
        return {kCharWidth * int(text.size()), kTextHeight};
    }
    void fillRectangle(irr::video::SColor color, const irr::core::rect<int>& box,
                       const irr::core::rect<int>& clip) override {
        boxes.push_back({color, box, clip, L""});
        Draw d;
        d.kind = "box";
        canvas.draws.push_back(d);
    }
    void drawText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor color,
                  const irr::core::rect<int>& clip) override {
        texts.push_back({color, box, clip, text});
    }

    RecordingCanvas& canvas;
    std::vector<SketchBox> boxes, texts;
};

// Where the diagram in `rect` puts a runway end (the scale of the airport's sketch).
inline irr::core::vector2d<int> diagramPoint(const AirportElement& a, int runway, bool end0,
                                             const irr::core::rect<int>& rect) {
    const RunwaySketch& r = a.getSketch()->getRunwaySketch(runway);
    const irr::core::vector3d<double>& t = end0 ? r.localThreshold0 : r.localThreshold1;
    double k = a.getSketch()->calculatePositionFactor(rect);
    irr::core::vector2d<int> c = rect.getCenter();
    return {c.X + int(t.X * k), c.Y + int(t.Z * -k)};
}

} // namespace rendertest
