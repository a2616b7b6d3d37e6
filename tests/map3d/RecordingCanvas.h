// A flight display canvas that draws nothing and records every call with the
// colour and font scale in force, and gives texts a fixed size: 8 x 12 pixels a
// character in the skin font, 10 x 16 a character times the scale in the
// flexible font. Queries pick the records a test looks at.
#pragma once

#include "map3d/FlightDisplayCanvas.h"

#include <SColor.h>

#include <algorithm>
#include <string>
#include <vector>

class RecordingCanvas : public FlightDisplayCanvas {
public:
    enum Kind { QUAD, STRETCHED, LINE, BOX, SKIN_TEXT, FONT_TEXT };
    struct Op {
        Kind kind;
        irr::video::ITexture* texture = nullptr;  // quads, stretched quads, lines
        ButtonTexture* pane = nullptr;            // boxes
        irr::core::rect<int> rect;                // stretched quads, boxes, texts
        irr::core::vector2d<int> at, to;          // quads (pivot's place), lines
        irr::core::dimension2d<int> size;         // quads
        float rotation = 0.0f;                    // quads
        irr::core::vector2d<float> pivot;         // quads
        int thickness = 0;                        // lines
        irr::video::SColor color;                 // drawer colour, box tint or text colour
        std::wstring text;
        irr::core::vector2d<float> scale;  // font scale in force
        bool clamped = false, mirrored = false;
        bool clipped = false;
        irr::core::rect<int> clip;
    };

    RecordingCanvas() : FlightDisplayCanvas(nullptr) {}

    void beginOverlay() override {}
    void endOverlay() override {}
    void setColor(irr::video::SColor c) override { color = c; }
    void setClamping(bool on) override { clamped = on; }
    void setMirroring(bool u, bool) override { mirrored = u ? !mirrored : mirrored; }
    void setMaterialType(irr::video::E_MATERIAL_TYPE) override {}
    void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position, irr::core::dimension2d<int> size,
              float rotation, irr::core::vector2d<float> pivot) override {
        Op op = base(QUAD);
        op.texture = texture, op.at = position, op.size = size, op.rotation = rotation, op.pivot = pivot;
        ops.push_back(op);
    }
    void drawStretched(irr::video::ITexture* texture, const irr::core::rect<int>& dest,
                       const irr::core::rect<int>* clip) override {
        Op op = base(STRETCHED, clip);
        op.texture = texture, op.rect = dest;
        ops.push_back(op);
    }
    void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                  int thickness, float) override {
        Op op = base(LINE);
        op.texture = texture, op.at = from, op.to = to, op.thickness = thickness;
        ops.push_back(op);
    }
    void drawBox(ButtonTexture* pane, const irr::core::rect<int>& box, const irr::core::rect<int>* clip,
                 irr::video::SColor tint) override {
        Op op = base(BOX, clip);
        op.pane = pane, op.rect = box, op.color = tint;
        ops.push_back(op);
    }
    irr::core::dimension2d<int> skinTextSize(const std::wstring& text) override {
        return {int(8 * text.size()), 12};
    }
    void drawSkinText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor c, bool, bool,
                      const irr::core::rect<int>* clip) override {
        Op op = base(SKIN_TEXT, clip);
        op.text = text, op.rect = box, op.color = c;
        ops.push_back(op);
    }
    irr::core::vector2d<float> fontScale() override { return scale; }
    void setFontScale(irr::core::vector2d<float> s) override { scale = s; }
    irr::core::dimension2d<int> fontTextSize(const std::wstring& text) override {
        return {int(10 * text.size() * scale.X), int(16 * scale.Y)};
    }
    void drawFontText(const std::wstring& text, const irr::core::rect<int>& box, irr::video::SColor c, bool, bool,
                      const irr::core::rect<int>* clip) override {
        Op op = base(FONT_TEXT, clip);
        op.text = text, op.rect = box, op.color = c;
        ops.push_back(op);
    }
    float optimalFontScale(const std::wstring&, irr::core::dimension2d<int>) override { return 0.75f; }

    // The records of a kind that pass the test.
    template <class Pred>
    std::vector<Op> find(Kind kind, Pred pred) const {
        std::vector<Op> found;
        for (const Op& op : ops)
            if (op.kind == kind && pred(op)) found.push_back(op);
        return found;
    }
    std::vector<Op> withTexture(Kind kind, irr::video::ITexture* texture) const {
        return find(kind, [&](const Op& op) { return op.texture == texture; });
    }
    std::vector<Op> withPane(ButtonTexture* pane) const {
        return find(BOX, [&](const Op& op) { return op.pane == pane; });
    }
    // Texts in either font that are exactly the text.
    std::vector<Op> texts(const std::wstring& text) const {
        std::vector<Op> found;
        for (const Op& op : ops)
            if ((op.kind == SKIN_TEXT || op.kind == FONT_TEXT) && op.text == text) found.push_back(op);
        return found;
    }
    bool hasText(const std::wstring& text) const { return !texts(text).empty(); }
    // Texts in the flexible font (titles, values) that are exactly the text.
    std::vector<Op> fontTexts(const std::wstring& text) const {
        return find(FONT_TEXT, [&](const Op& op) { return op.text == text; });
    }
    // The first box of the pane that holds the point; null when none.
    const Op* boxAround(ButtonTexture* pane, irr::core::vector2d<int> point) const {
        for (const Op& op : ops)
            if (op.kind == BOX && op.pane == pane && op.rect.isPointInside(point)) return &op;
        return nullptr;
    }

    std::vector<Op> ops;
    irr::core::vector2d<float> scale{1.0f, 1.0f};

private:
    Op base(Kind kind, const irr::core::rect<int>* clip = nullptr) const {
        Op op;
        op.kind = kind, op.color = color, op.scale = scale, op.clamped = clamped, op.mirrored = mirrored;
        if (clip) op.clipped = true, op.clip = *clip;
        return op;
    }
    irr::video::SColor color{0xffffffff};
    bool clamped = false, mirrored = false;
};
