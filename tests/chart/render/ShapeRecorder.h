// A shape canvas that records what the line and area renderers draw on the
// null driver: filled polygons, strokes, bands, quads and map lines, each with
// its colour (or the tint in force), width, texture file and the polygon
// anti-aliasing value in force at the call.
#pragma once

#include "RendererTestSupport.h"

#include "chart/render/ShapeCanvas.h"

#include <ITexture.h>

#include <memory>
#include <string>
#include <vector>

namespace rendertest {

struct ShapeCall {
    std::string kind;    // "fill", "stroke", "band", "quad" or "mapLine"
    std::string texture; // file name without folder; empty for none
    irr::video::SColor color;
    float width = 0.0f, uScale = 0.0f, offset = 0.0f, rotation = 0.0f, aa = 0.0f;
    bool closed = false, arrow = false;
    std::vector<irr::core::vector2d<float>> points; // strokes and fills; bands and map lines: from, to
    irr::core::vector2d<float> cornerA, cornerB;
    irr::core::vector2d<int> position;
    irr::core::dimension2d<int> size;
};

class ShapeRecorder : public ShapeCanvas {
public:
    ShapeRecorder() : ShapeCanvas(nullptr) {}

    void setColor(irr::video::SColor c) override { tint = c; }
    void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position, irr::core::dimension2d<int> size,
              float rotation, irr::core::vector2d<float>) override {
        ShapeCall& d = add("quad", texture, tint);
        d.position = position, d.size = size, d.rotation = rotation;
    }
    void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to, int width,
                  float) override {
        ShapeCall& d = add("band", texture, tint);
        d.points = {irr::core::vector2d<float>(float(from.X), float(from.Y)),
                    irr::core::vector2d<float>(float(to.X), float(to.Y))};
        d.width = float(width);
    }
    void drawPolygon(const Drawer2D::PointList& list, irr::video::SColor c, float width, float uScale,
                     irr::video::ITexture* texture, bool closed, float offset, bool) override {
        ShapeCall& d = add("stroke", texture, c);
        d.width = width, d.uScale = uScale, d.closed = closed, d.offset = offset;
        for (irr::u32 i = 0; i < list.size(); ++i) d.points.push_back(list[i]);
    }
    void drawFilledPolygon(const Drawer2D::PointList& list, irr::video::SColor c, irr::core::vector2d<float> a,
                           irr::core::vector2d<float> b, irr::video::ITexture* texture, float) override {
        ShapeCall& d = add("fill", texture, c);
        d.cornerA = a, d.cornerB = b;
        for (irr::u32 i = 0; i < list.size(); ++i) d.points.push_back(list[i]);
    }
    float getDefaultPolygonAAValue() const override { return aa; }
    void setDefaultPolygonAAValue(float value) override { aa = value; }
    void drawMapLine(const MapPass&, irr::core::line2d<float> line, irr::video::ITexture* texture, irr::video::SColor c,
                     float, int width, bool arrow) override {
        ShapeCall& d = add("mapLine", texture, c);
        d.points = {line.start, line.end};
        d.width = float(width), d.arrow = arrow;
    }

    std::vector<ShapeCall> of(const std::string& kind) const {
        std::vector<ShapeCall> found;
        for (const ShapeCall& d : draws)
            if (d.kind == kind) found.push_back(d);
        return found;
    }
    void clear() { draws.clear(); }

    std::vector<ShapeCall> draws;
    irr::video::SColor tint{0xffffffff};
    float aa = 0.0f;

private:
    ShapeCall& add(const char* kind, irr::video::ITexture* texture, irr::video::SColor c) {
        ShapeCall d;
        d.kind = kind;
        d.texture = textureName(texture);
        d.color = c;
        d.aa = aa;
        draws.push_back(d);
        return draws.back();
    }
};

// The map fixture with a line or area renderer that draws into the recorder;
// reopen gives a map with other options and a new renderer.
template <class Renderer>
class ShapeRendererTest : public RendererTest {
protected:
    void TearDown() override {
        renderer.reset();
        RendererTest::TearDown();
    }
    void reopen(const IniFile::Section& options, double zoom) {
        renderer.reset();
        useMap(options);
        renderer = std::make_unique<Renderer>(look());
        renderer->setCanvas(&canvas);
        pass.currentDegAreaOverScreenArea = zoom;
    }

    ShapeRecorder canvas;
    std::unique_ptr<Renderer> renderer;
};

} // namespace rendertest
