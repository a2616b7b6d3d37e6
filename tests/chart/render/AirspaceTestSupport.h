// The airspace renderer on the null driver: a canvas that records the bands
// and fills it draws (with the material type in force at each fill), and
// airspaces built from a class, a floor and corner positions.
#pragma once

#include "RendererTestSupport.h"

#include "chart/elements/AirspaceElement.h"
#include "chart/render/AirspaceRenderer.h"

#include <string>
#include <vector>

namespace rendertest {

struct ShapeDraw {
    bool fill = false;
    std::vector<irr::core::vector2d<float>> points;
    irr::video::SColor color;
    float width = 0, uScale = 0, offset = 0;
    bool closed = false, continuous = false;
    std::string texture;
    irr::core::vector2d<float> cornerA, cornerB;
    irr::video::E_MATERIAL_TYPE material = irr::video::EMT_SOLID;
};

class AirspaceRecordingCanvas : public AirspaceCanvas {
public:
    AirspaceRecordingCanvas() : AirspaceCanvas(nullptr) {}

    void drawPolygon(const Drawer2D::PointList& list, irr::video::SColor c, float width, float uScale,
                     irr::video::ITexture* texture, bool closed, float offset, bool continuous) override {
        ShapeDraw d = make(list, c, texture);
        d.width = width, d.uScale = uScale, d.closed = closed, d.offset = offset, d.continuous = continuous;
        draws.push_back(d);
    }
    void drawFilledPolygon(const Drawer2D::PointList& list, irr::video::SColor c, irr::core::vector2d<float> a,
                           irr::core::vector2d<float> b, irr::video::ITexture* texture, float) override {
        ShapeDraw d = make(list, c, texture);
        d.fill = true, d.cornerA = a, d.cornerB = b;
        draws.push_back(d);
    }
    void fillRectangle(irr::video::SColor c, const irr::core::rect<irr::s32>& r,
                       const irr::core::rect<irr::s32>* clip) override {
        rectangles.push_back({c, r, clip ? *clip : irr::core::rect<irr::s32>()});
    }
    void drawText(irr::gui::IGUIFont* font, const std::wstring& text, const irr::core::rect<irr::s32>& r,
                  irr::video::SColor c, const irr::core::rect<irr::s32>* clip) override {
        texts.push_back({font, text, r, c, clip ? *clip : irr::core::rect<irr::s32>()});
    }
    irr::video::E_MATERIAL_TYPE getMaterialType() const override { return material; }
    void setMaterialType(irr::video::E_MATERIAL_TYPE type) override { material = type; }

    std::vector<ShapeDraw> bands() const { return select(false); }
    std::vector<ShapeDraw> fills() const { return select(true); }

    struct Rectangle {
        irr::video::SColor color;
        irr::core::rect<irr::s32> r, clip;
    };
    struct Text {
        irr::gui::IGUIFont* font;
        std::wstring text;
        irr::core::rect<irr::s32> r;
        irr::video::SColor color;
        irr::core::rect<irr::s32> clip;
    };
    void clear() { draws.clear(), rectangles.clear(), texts.clear(); }

    std::vector<ShapeDraw> draws;
    std::vector<Rectangle> rectangles;
    std::vector<Text> texts;
    irr::video::E_MATERIAL_TYPE material = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;

private:
    ShapeDraw make(const Drawer2D::PointList& list, irr::video::SColor c, irr::video::ITexture* texture) const {
        ShapeDraw d;
        for (irr::u32 i = 0; i < list.size(); ++i) d.points.push_back(list[i]);
        d.color = c;
        d.texture = textureName(texture);
        d.material = material;
        return d;
    }
    std::vector<ShapeDraw> select(bool fill) const {
        std::vector<ShapeDraw> found;
        for (const ShapeDraw& d : draws)
            if (d.fill == fill) found.push_back(d);
        return found;
    }
};

// An airspace with the given corners in drawing order.
inline AirspaceElement makeAirspace(const std::string& airspaceClass, int bottom,
                                    const std::vector<ChartPosition>& corners, const std::string& name = "") {
    AirspaceElement a;
    a.airspaceClass = airspaceClass;
    a.bottom = bottom;
    a.top = 5000;
    a.name = name;
    a.vertices = corners;
    a.recalculateBoundingBox();
    return a;
}

// A square of `half` degrees around (lon, lat), clockwise on the screen
// (north-west, north-east, south-east, south-west).
inline std::vector<ChartPosition> square(double lon, double lat, double half) {
    return {{lon - half, lat + half}, {lon + half, lat + half}, {lon + half, lat - half}, {lon - half, lat - half}};
}

} // namespace rendertest
