// One element of a hypertext page. Layout runs only when the style or the width
// changes; render runs every frame with what the last layout kept.
#pragma once

#include <position2d.h>
#include <rect.h>

#include <string>

struct Style;

class IDocElement {
public:
    // Click states handed to render, stepped by the document once per frame.
    enum ClickState { CLICK_IDLE = 0, CLICK_PRESSED = 1, CLICK_HELD = 2, CLICK_RELEASED = 3 };

    // One diagnostic line per element on standard output, indented by depth hyphens.
    virtual void print(int depth) const = 0;
    // Lays the element out for the style and width; the extent relative to the
    // element's origin. The style is valid only during the call.
    virtual irr::core::rect<irr::s32> calcRelativeViewPort(const Style* style, int width) = 0;
    // placement: the origin (upper left) and extent in screen coordinates; the
    // element clips to clip.
    virtual void render(const irr::core::rect<irr::s32>& placement, const irr::core::rect<irr::s32>& clip,
                        int clickState, irr::core::position2di cursor) const = 0;
    // The element's HTML fragment.
    virtual std::string toHTML() const = 0;
    virtual ~IDocElement() = default;
};
