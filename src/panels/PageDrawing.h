// What the shell's pages look like beyond their panels: the separator lines a
// panel draws on its edges and a miniature of a page. Both read the shell's
// loaded layout and draw on the driver's whole screen, the one the layout was
// laid out on.
#pragma once

#include <SColor.h>
#include <rect.h>

class PanelManager;
namespace irr::video { class IVideoDriver; }

// One-pixel separator lines on the edges of rect that border another panel
// (not the screen's edges nor the panel band's).
void drawPanelSeperator(const PanelManager& shell, irr::video::IVideoDriver* driver, irr::core::rect<irr::s32>& rect, irr::video::SColor color);
// A miniature of the page current + offset in area, drawn with the factories' previews.
void renderPagePreview(const PanelManager& shell, irr::video::IVideoDriver* driver, irr::core::rect<irr::s32> area, int offset);
