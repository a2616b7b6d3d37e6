// Non-directional beacons: the theme's symbol in its own proportions, beacons
// off the shown airways only when zoomed in further than for VORs, the
// identifier as label, and the frequency in kilohertz in the selection list
// and the long-tap menu.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/NavaidRenderer.h"

class NDBRenderer : public NavaidRenderer {
public:
    static constexpr int kDrawPriority = 900;
    static constexpr irr::u32 kLabelBox3D = 0xffc900d0;
    static constexpr int kSelectPriority = 102210;
    // Up to this zoom measure every beacon shows.
    static constexpr double kAllBeaconsZoom = 2.5;

    // One look per chart theme.
    struct Style {
        TextureOnDemand symbolTexture;
        float iconScale;
        LabelStyle label;
    };

    explicit NDBRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    std::vector<std::string> getSelectionListDetails(IChartElement* element, units::UnitConverter* converter,
                                                     bool isCurrent) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    const Style& style(Style2D which) const { return styles[which]; }
    // "350 kHz": the frequency in kilohertz and its unit; kUnknownFrequencyText
    // when the data do not know it (0 or -1).
    static std::string frequencyText(int khz);

protected:
    irr::video::SColor labelBox3D() const override { return irr::video::SColor(kLabelBox3D); }
    bool passes2D(int id, const MapPass& pass, const Flags& flags) const override {
        return passesStationRule(id, pass, flags, kAllBeaconsZoom);
    }

private:
    Style styles[3];
};
