// An aggregate pane drawn as a plain outline of the visible part of the
// element's rectangle, for containers that only need their bounds shown.
#pragma once

#include "gui/widgets/AggregateSkinExtension.h"

class RectangularAggregation : public AggregateSkinExtension {
public:
    static constexpr irr::u32 kOutlineColor = 0xff40465b;

    // No highlights, a sunken pane, no texture, no fill.
    explicit RectangularAggregation(IExtendableSkin* skin);

    void drawSunkenPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip) override;
};
