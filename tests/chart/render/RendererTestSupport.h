// The chart renderers on the null driver: a 2D map over a partially started
// Context (the map tests' fixture) on a set view, and a canvas that records
// every draw a renderer makes (texture file, place, size, turn, tint), since
// the null driver draws no pixel.
#pragma once

#include "map2d/Map2DTestSupport.h"

#include "chart/render/ChartCanvas.h"

#include <ITexture.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rendertest {

// A texture's file name without its folder; empty for none.
inline std::string textureName(irr::video::ITexture* texture) {
    if (!texture) return "";
    std::string path = texture->getName().getPath().c_str();
    return path.substr(path.find_last_of('/') + 1);
}

struct Draw {
    std::string kind;     // "quad", "line" or "polygon"
    std::string texture;  // file name without folder; empty for none
    irr::core::vector2d<int> position, to;
    irr::core::dimension2d<int> size;
    float rotation = 0.0f;
    irr::core::vector2d<float> pivot;
    irr::video::SColor color;  // quads and lines: the tint in force
    float width = 0.0f;
    std::vector<irr::core::vector2d<float>> points;
};

class RecordingCanvas : public ChartCanvas {
public:
    RecordingCanvas() : ChartCanvas(nullptr) {}

    void setColor(irr::video::SColor c) override { color = c; }
    void setTextureWrap(irr::video::E_TEXTURE_CLAMP u, irr::video::E_TEXTURE_CLAMP v) override {
        wraps.push_back({u, v});
    }
    void draw(irr::video::ITexture* texture, irr::core::vector2d<int> position, irr::core::dimension2d<int> size,
              float rotation, irr::core::vector2d<float> pivot) override {
        Draw d = make("quad", texture);
        d.position = position;
        d.size = size;
        d.rotation = rotation;
        d.pivot = pivot;
        draws.push_back(d);
    }
    void drawLine(irr::video::ITexture* texture, irr::core::vector2d<int> from, irr::core::vector2d<int> to,
                  int width, float) override {
        Draw d = make("line", texture);
        d.position = from;
        d.to = to;
        d.width = float(width);
        draws.push_back(d);
    }
    void drawPolygon(const Drawer2D::PointList& list, irr::video::SColor c, float width, float, irr::video::ITexture* texture,
                     bool, float, bool) override {
        Draw d = make("polygon", texture);
        d.color = c;
        d.width = width;
        for (irr::u32 i = 0; i < list.size(); ++i) d.points.push_back(list[i]);
        draws.push_back(d);
    }

    // The textures of the quads in drawing order.
    std::vector<std::string> quadTextures() const {
        std::vector<std::string> names;
        for (const Draw& d : draws)
            if (d.kind == "quad") names.push_back(d.texture);
        return names;
    }
    std::vector<Draw> of(const std::string& kind) const {
        std::vector<Draw> found;
        for (const Draw& d : draws)
            if (d.kind == kind) found.push_back(d);
        return found;
    }
    void clear() { draws.clear(), wraps.clear(); }

    std::vector<Draw> draws;
    std::vector<std::pair<irr::video::E_TEXTURE_CLAMP, irr::video::E_TEXTURE_CLAMP>> wraps;
    irr::video::SColor color{0xffffffff};

private:
    Draw make(const char* kind, irr::video::ITexture* texture) const {
        Draw d;
        d.kind = kind;
        d.texture = textureName(texture);
        d.color = color;
        return d;
    }
};

// The map on a view of one degree of latitude around 11 E, 47 N, with the
// given extra settings; tests set the zoom measure by hand where a rule reads it.
class RendererTest : public Map2DTest {
protected:
    void SetUp() override {
        Map2DTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        useMap({});
    }
    void useMap(const IniFile::Section& extra, double latitudeSpan = 1.0) {
        createMap(extra);
        map->setCentre({11.0, 47.0});
        map->setLatitudeSpan(latitudeSpan);
        map->getLabels().clear();
    }
    // The texts of the labels queued so far.
    std::vector<std::wstring> labelTexts() {
        std::vector<std::wstring> texts;
        for (const auto& item : map->getLabels().getItems()) texts.push_back(item.text);
        return texts;
    }
    irr::core::vector2d<int> screen(const ChartPosition& p) { return map->calcScreenCoordinates(p.longitude, p.latitude, false); }
    // What a tap on the chart's element selects, at its pixel moved by `offset`.
    template <class Chart>
    std::vector<int> tappedOn(Chart& chart, int id, irr::core::vector2d<int> offset = {0, 0}) {
        map->selectAt(screen(chart.getChartElement(id)->getPosition()) + offset);
        return map->getSelectionList();
    }
    template <class Chart>
    bool selectsOn(Chart& chart, int id, irr::core::vector2d<int> offset = {0, 0}) {
        std::vector<int> list = tappedOn(chart, id, offset);
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    RecordingCanvas canvas;
};

} // namespace rendertest
