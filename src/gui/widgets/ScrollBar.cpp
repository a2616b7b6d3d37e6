#include "gui/widgets/ScrollBar.h"

#include "gui/widgets/ScrollBarSkinExtension.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>

using namespace irr;

IScrollable::~IScrollable() { IScrollable::unlinkScrollBar(); }

void IScrollable::linkToScrollBar(ScrollBar* bar) {
    if (bar == linkedScrollBar) return;
    // The previous bar lets go too, or it would keep pointing here after we are gone.
    unlinkScrollBar();
    if (!bar) return;
    linkedScrollBar = bar;
    bar->linkToScrollable(this);
}

void IScrollable::unlinkScrollBar() {
    if (!linkedScrollBar) return;
    ScrollBar* bar = linkedScrollBar;
    linkedScrollBar = nullptr;  // first, so that the bar's call back ends here
    bar->unlinkScrollable();
}

// ---------------------------------------------------------------------------

ScrollBar::ScrollBar(gui::IGUIEnvironment* env, f32 recommendedSpace_, bool horizontal_, s32 id, void* data_,
                     gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, 1.0f, recommendedSpace_, 1.0f, false, false, id, data_, parent,
                              rectangle),
      horizontal(horizontal_),
      linkedScrollable(nullptr),
      pos(0.0f),
      screenScale(0.0),
      thumbLength(0),
      thumbRect(0, 0, 0, 0),
      trackLength(0),
      dragging(false),
      pressPosition(0, 0),
      pressPos(0.0f) {
    const core::dimension2d<u32> screen = env->getVideoDriver()->getScreenSize();
    screenScale = std::sqrt(static_cast<double>(screen.Width) * static_cast<double>(screen.Height));
    ScrollBar::updateAbsolutePosition();
}

ScrollBar::~ScrollBar() { unlinkScrollable(); }

void ScrollBar::linkToScrollable(IScrollable* scrollable) {
    if (scrollable == linkedScrollable) return;
    // The previous scrollable lets go too, or it would keep pointing here after we are gone.
    unlinkScrollable();
    if (!scrollable) return;
    linkedScrollable = scrollable;
    scrollable->linkToScrollBar(this);
}

void ScrollBar::unlinkScrollable() {
    if (!linkedScrollable) return;
    IScrollable* scrollable = linkedScrollable;
    linkedScrollable = nullptr;  // first, so that the scrollable's call back ends here
    scrollable->unlinkScrollBar();
}

void ScrollBar::setPos(f32 position, bool notify) {
    pos = position;
    if (notify && linkedScrollable) linkedScrollable->OnScrollBarChanged(this);
}

s32 ScrollBar::barLength() const { return horizontal ? AbsoluteRect.getWidth() : AbsoluteRect.getHeight(); }

void ScrollBar::moveTo(double position) { setPos(static_cast<f32>(std::clamp(position, 0.0, 1.0)), true); }

void ScrollBar::updateAbsolutePosition() {
    IAggregatableGUIElement::updateAbsolutePosition();
    const s32 length = barLength();
    if (auto* extension = findAggregatableExtension<ScrollBarSkinExtension>(Environment, getID())) {
        const double thumb = std::min(static_cast<double>(extension->thumbLengthFactor) * length,
                                      static_cast<double>(extension->thumbScreenFactor) * screenScale);
        thumbLength = nearestInt(thumb);
    }
    trackLength = length - thumbLength;
}

void ScrollBar::draw() {
    if (!isVisible()) return;
    if (auto* extension = findAggregatableExtension<ScrollBarSkinExtension>(Environment, getID())) {
        const s32 offset = nearestInt(static_cast<f32>(trackLength) * pos);
        const core::vector2d<s32>& ul = AbsoluteRect.UpperLeftCorner;
        const core::vector2d<s32>& lr = AbsoluteRect.LowerRightCorner;
        thumbRect = horizontal ? core::rect<s32>(ul.X + offset, ul.Y, ul.X + offset + thumbLength, lr.Y)
                               : core::rect<s32>(ul.X, ul.Y + offset, lr.X, ul.Y + offset + thumbLength);
        extension->drawScrollbar(this, thumbRect, AbsoluteRect, &AbsoluteClippingRect);
    }
    IAggregatableGUIElement::draw();
}

bool ScrollBar::OnEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const s32 x = event.MouseInput.X;
        const s32 y = event.MouseInput.Y;
        // With no travel left for the thumb (trackLength 0) a drag or a track tap
        // has no position to go to: the position stays.
        const bool canTravel = trackLength > 0;
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            dragging = isInsideInclusive(thumbRect, x, y);
            pressPosition.set(x, y);
            pressPos = pos;
            break;
        case EMIE_MOUSE_MOVED:
            if (dragging && canTravel) {
                const s32 delta = along(x, y) - along(pressPosition.X, pressPosition.Y);
                moveTo(static_cast<double>(delta) / trackLength + pressPos);
            }
            break;
        case EMIE_LMOUSE_LEFT_UP:
            if (!dragging && canTravel && isInsideInclusive(AbsoluteRect, x, y)) {
                // A tap on the track centres the thumb on it.
                const s32 start = along(AbsoluteRect.UpperLeftCorner.X, AbsoluteRect.UpperLeftCorner.Y);
                moveTo((along(x, y) - start - thumbLength * 0.5) / trackLength);
            }
            dragging = false;
            break;
        case EMIE_MOUSE_WHEEL: {
            const f32 step = linkedScrollable ? linkedScrollable->getScrollStepSize() : 0.25f;
            pos = std::clamp(pos - step * event.MouseInput.Wheel, 0.0f, 1.0f);
            if (linkedScrollable) linkedScrollable->OnScrollBarChanged(this);
            return true;  // consumed: outer lists do not scroll with it
        }
        default:
            break;
        }
    }
    return IAggregatableGUIElement::OnEvent(event);
}
