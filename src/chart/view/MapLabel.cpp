#include "chart/view/MapLabel.h"

#include <algorithm>
#include <cmath>

namespace {
// A new item of the queue with its place beside the symbol; the kind's own
// fields are the caller's.
RGDContent& queueItem(LabelPlacement<RGDContent>& queue, int kind, ChartPosition const& anchor, double direction,
                      double symbolWidth, double symbolHeight) {
    RGDContent& c = queue.emplace(); // a new item's values, colours included
    c.kind = kind;
    c.anchor = anchor;
    c.direction = direction;
    c.symbolWidth = symbolWidth;
    c.symbolHeight = symbolHeight;
    return c;
}
} // namespace

void MapLabelSink::addRGDText(const std::wstring& text, ChartPosition const& anchor, double direction,
                              irr::video::SColor textColor, double symbolWidth, double symbolHeight,
                              irr::video::SColor* boxColor, bool forced, float textScale, bool drawBox,
                              bool centerLines, float borderFactor) {
    if (text.empty() || !options.descriptions) return;
    if (!forced && zoomMeasure > kTextZoomLimit) return;
    const irr::core::dimension2d<irr::u32> measured = measure(text);
    // Built in place, in a slot of an earlier frame whose text buffer takes
    // this text. The map is always north-up: the direction is the screen's.
    RGDContent& c = queueItem(queue, 0, anchor, direction, symbolWidth, symbolHeight);
    c.text = text;
    c.textColor = textColor;
    c.boxColor = boxColor ? *boxColor
                          : irr::video::SColor(textColor.getAlpha(), textColor.getRed() / 4, textColor.getGreen() / 4,
                                               textColor.getBlue() / 4);
    c.textScale = textScale;
    c.drawBox = drawBox;
    c.centerLines = centerLines;
    c.borderFactor = borderFactor;
    double scale = textScale * options.textSize;
    c.size = irr::core::dimension2d<unsigned>(
        unsigned(std::lround(measured.Width * scale)) + (drawBox ? 2 * kMapLabelPadX : 0),
        unsigned(std::lround(measured.Height * scale)) + (drawBox ? 2 * kMapLabelPadY : 0));
}

void MapLabelSink::addRGDCallback(IRGDCallback* callback, long id, ChartPosition const& anchor, double direction,
                                  double symbolWidth, double symbolHeight, irr::core::dimension2d<unsigned> size) {
    if (!callback) return;
    RGDContent& c = queueItem(queue, 1, anchor, direction, symbolWidth, symbolHeight);
    c.id = id;
    c.callback = callback;
    c.size = size;
}

irr::core::vector2d<int> placeLabelOverAnchor(irr::core::vector2d<int> anchor, irr::core::dimension2d<irr::u32> size,
                                             irr::core::dimension2d<irr::u32> view, int gap, int margin) {
    const int w = int(size.Width), h = int(size.Height), vw = int(view.Width), vh = int(view.Height);
    int left = anchor.X - w / 2;
    // Wider than the view: the text's start stays visible.
    left = std::max(margin, std::min(left, vw - margin - w));
    if (w + 2 * margin > vw) left = margin;
    int top = anchor.Y - gap - h;
    if (top < margin) top = anchor.Y + gap;
    top = std::max(margin, std::min(top, vh - margin - h));
    return {left, top};
}
