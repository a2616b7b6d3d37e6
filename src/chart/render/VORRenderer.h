// VOR, VOR/DME, VORTAC and TACAN stations: the kind's symbol tinted by the
// chart theme, stations off the shown airways only when zoomed in, the
// identifier as label, and the frequency and TACAN channel in the selection
// list and the long-tap menu.
#pragma once

#include "gui/draw/TextureOnDemand.h"
#include "chart/render/NavaidRenderer.h"

class VORRenderer : public NavaidRenderer {
public:
    static constexpr int kDrawPriority = 1000;
    static constexpr irr::u32 kLabelBox3D = 0xff0076ec;
    static constexpr int kSelectPriority = 102410;
    // Up to this zoom measure every station shows.
    static constexpr double kAllStationsZoom = 13.5;
    // The symbols are drawn 74 x 64 whatever the texture's size.
    static constexpr int kSymbolWidth = 74, kSymbolHeight = 64;

    // The theme's tint of the symbols and look of the labels.
    struct Style {
        irr::video::SColor iconTint;
        float iconScale;
        LabelStyle label;
    };
    static const Style& style(Style2D which);

    explicit VORRenderer(const ChartLook& look);

    void renderSketch(IChartElement* element, irr::core::rect<int> rect) override;
    void render2D(IChartElement* element, const MapPass& pass, int id, bool highlighted) override;
    int getPriority(IChartElement* element) override;
    int getSelectPriority(IChartElement* element) override;
    std::string getSelectionListLabel(IChartElement* element, units::UnitConverter* converter) override;
    std::vector<std::string> getSelectionListDetails(IChartElement* element, units::UnitConverter* converter,
                                                     bool isCurrent) override;
    void getTitles(std::wstring& title, std::wstring& subtitle, IChartElement* element,
                   units::UnitConverter* converter) override;

    // "113.050": megahertz, a point, kilohertz with at least three digits;
    // kUnknownFrequencyText when the data do not know it (megahertz 0, kilohertz
    // -1) or hold no valid one.
    static std::string frequencyText(int mhz, int khz);

protected:
    irr::video::SColor labelBox3D() const override { return irr::video::SColor(kLabelBox3D); }
    bool passes2D(int id, const MapPass& pass, const Flags& flags) const override {
        return passesStationRule(id, pass, flags, kAllStationsZoom);
    }

private:
    // The symbol of a kind; any kind outside 1 to 3 is a plain VOR.
    irr::video::ITexture* symbolOf(int kind) const;

    TextureOnDemand symbols[4];
};
