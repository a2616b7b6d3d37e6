#include "gui/widgets/DrawFocusGUIElement.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/FocusRules.h"

#include <algorithm>
#include <cmath>

using namespace irr;

DrawFocusGUIElement::DrawFocusGUIElement(gui::IGUIEnvironment* environment, Drawer2D* drawer, Clock clock)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1,
                       core::rect<s32>(0, 0, 0, 0)),
      drawer(drawer), clock(std::move(clock)) {
    const core::dimension2d<u32> screen = environment->getVideoDriver()->getScreenSize();
    lineWidth = static_cast<float>(std::sqrt(static_cast<double>(screen.Width) * screen.Height) * 0.0025);
}

u32 DrawFocusGUIElement::alphaAfter(double elapsed) {
    // Bounded before rounding, so that a clock far from the last move cannot overflow.
    const double h = std::round(std::min(std::max(elapsed, -1.0), 2.0) * 128.0);
    return static_cast<u32>(std::min(255.0, std::max(128.0, 255.0 - h)));
}

void DrawFocusGUIElement::draw() {
    if (IsVisible) gui::IGUIElement::draw();
    if (!active) return;
    gui::IGUIElement* focus = getTrueFocus(Environment);
    if (!focus || !isAcceptableFocus(focus, Environment->getRootGUIElement())) {
        active = false;
        return;
    }
    if (!drawer) return;
    const core::rect<s32> r = focus->getAbsolutePosition();
    const f32 left = static_cast<f32>(r.UpperLeftCorner.X), top = static_cast<f32>(r.UpperLeftCorner.Y);
    const f32 right = static_cast<f32>(r.LowerRightCorner.X), bottom = static_cast<f32>(r.LowerRightCorner.Y);
    Drawer2D::PointList outline;
    outline.push_back({left, top});
    outline.push_back({left, bottom});
    outline.push_back({right, bottom});
    outline.push_back({right, top});
    const video::SColor cyan(alphaAfter(clock() - lastFocusChange), 0, 255, 255);
    drawer->drawPolygon(outline, cyan, lineWidth, 0.01f, nullptr, true, 1.0f, true);
}
