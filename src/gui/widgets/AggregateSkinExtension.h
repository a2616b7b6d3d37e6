// Draws the background pane of a row or column container: an optional colour
// fill, then either the parent skin's sunken pane or a nine-patch texture.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

#include <ITexture.h>

class AggregateSkinExtension : public IAggregatableSkinExtension {
public:
    // fillColor may be null (no fill). The texture is not owned.
    AggregateSkinExtension(IExtendableSkin* skin, bool highlightEnabled, bool drawSunken,
                           irr::video::ITexture* texture, const irr::video::SColor* fillColor,
                           bool pressedHighlightEnabled);
    ~AggregateSkinExtension() override = default;

    virtual void drawSunkenPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                const irr::core::rect<irr::s32>* clip);

protected:
    bool drawSunken;
    irr::f32 cornerSize;
    irr::video::ITexture* texture;
    irr::video::SColor fillColor;
    bool hasFillColor;
};
