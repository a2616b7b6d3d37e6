#include "panels/PageDrawing.h"

#include "panels/IPanelFactory.h"
#include "panels/PanelManager.h"

#include <IVideoDriver.h>

using namespace irr;

void drawPanelSeperator(const PanelManager& shell, video::IVideoDriver* driver, core::rect<s32>& rect,
                        video::SColor color) {
    const core::rect<s32> viewport = driver->getViewPort();
    const core::dimension2d<u32> screen = driver->getScreenSize();
    // The engine's 2D lines follow the whole screen.
    driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), screen));
    const core::position2d<s32> ul = rect.UpperLeftCorner;
    const core::position2d<s32> lr = rect.LowerRightCorner;
    if (ul.X > 0) driver->draw2DLine(ul, core::position2d<s32>(ul.X, lr.Y), color);
    if (lr.X < static_cast<s32>(screen.Width) - 1) driver->draw2DLine(core::position2d<s32>(lr.X, ul.Y), lr, color);
    if (ul.Y > shell.getPanelBandTop()) driver->draw2DLine(ul, core::position2d<s32>(lr.X, ul.Y), color);
    if (lr.Y < shell.getPanelBandBottom()) driver->draw2DLine(core::position2d<s32>(ul.X, lr.Y), lr, color);
    driver->setViewPort(viewport);
}

void renderPagePreview(const PanelManager& shell, video::IVideoDriver* driver, core::rect<s32> area, int offset) {
    const int pageCount = shell.getPageCount();
    int page = (shell.getCurrentPage() + offset) % pageCount;
    if (page < 0) page += pageCount;
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const double W = screen.Width > 0 ? screen.Width : 1;
    const double H = screen.Height > 0 ? screen.Height : 1;
    const double aw = area.getWidth();
    const double ah = area.getHeight();
    const std::vector<IPanel*>& panels = shell.getPanels();
    const std::vector<core::rect<s32>>& rectangles = shell.getPanelRectangles();
    for (size_t i = 0; i < panels.size(); ++i) {
        if (shell.getPanelPage(panels[i]) != page || !panels[i]->factory) continue;
        const core::rect<s32>& r = rectangles[i];
        panels[i]->factory->renderPreview(core::rect<s32>(
            area.UpperLeftCorner.X + static_cast<s32>(r.UpperLeftCorner.X / W * aw),
            area.UpperLeftCorner.Y + static_cast<s32>(r.UpperLeftCorner.Y / H * ah),
            area.UpperLeftCorner.X + static_cast<s32>(r.LowerRightCorner.X / W * aw),
            area.UpperLeftCorner.Y + static_cast<s32>(r.LowerRightCorner.Y / H * ah)));
    }
}
