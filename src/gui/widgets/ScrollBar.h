// The toolkit's scroll bar, position 0 (start) to 1 (end), linked to one
// scrollable: moving the thumb scrolls it, and it moves the thumb when it
// scrolls by itself. Track and thumb are drawn, and the thumb sized, by the
// skin extension filed under the bar's id.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"

class ScrollBar;

// Something a scroll bar can scroll. The link is mutual: linking or unlinking
// either side updates both, and destroying either side clears both.
class IScrollable {
public:
    virtual ~IScrollable();
    // A previously linked bar is unlinked first; null only unlinks.
    virtual void linkToScrollBar(ScrollBar* bar);
    virtual void unlinkScrollBar();
    // The pilot moved the linked bar.
    virtual void OnScrollBarChanged(ScrollBar* bar) = 0;
    // The fraction of the range one wheel notch moves.
    virtual irr::f32 getScrollStepSize() const = 0;

protected:
    ScrollBar* linkedScrollBar = nullptr;
};

class ScrollBar : public IAggregatableGUIElement {
public:
    ScrollBar(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, bool horizontal, irr::s32 id, void* data,
              irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rectangle);
    ~ScrollBar() override;

    bool OnEvent(const irr::SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;

    // A previously linked scrollable is unlinked first; null only unlinks.
    void linkToScrollable(IScrollable* scrollable);
    void unlinkScrollable();
    // Stored as given (not clamped); notify tells the linked scrollable.
    void setPos(irr::f32 position, bool notify);
    irr::f32 getPos() const { return pos; }

private:
    irr::s32 barLength() const;
    // Pointer coordinate along the bar.
    irr::s32 along(irr::s32 x, irr::s32 y) const { return horizontal ? x : y; }
    // A position computed by the bar itself: clamped to 0..1, then as setPos with notify.
    void moveTo(double position);

    bool horizontal;
    IScrollable* linkedScrollable;
    irr::f32 pos;
    double screenScale;
    irr::s32 thumbLength;
    irr::core::rect<irr::s32> thumbRect;
    irr::s32 trackLength;
    bool dragging;
    irr::core::vector2d<irr::s32> pressPosition;
    irr::f32 pressPos;
};
