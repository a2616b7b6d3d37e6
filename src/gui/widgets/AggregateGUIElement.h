// The toolkit's row/column container. Children take their recommended share of
// the container's length (normalised unless the container scrolls), optionally
// fitted to their aspect ratio. A scrollable container scrolls its overflow by
// drag with a kinetic glide, by wheel, programmatically and through a linked
// scroll bar. It also keeps list selection: a child that becomes active
// deselects the others (unless several may be selected) and the change is
// reported upward as EGET_LISTBOX_CHANGED with the container as caller.
#pragma once

#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/ScrollBar.h"

#include <initializer_list>
#include <vector>

class AggregateGUIElement : public IAggregatableGUIElement, public IScrollable {
public:
    // activatedSubElements are shown instead of subElements while the container
    // is active (see setActive); the constructor hides them.
    AggregateGUIElement(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                        irr::f32 recommendedActiveSpace, irr::f32 activeAspectRatio, bool maintainAspectRatio,
                        bool horizontal, bool scrollable,
                        const std::initializer_list<IAggregatableGUIElement*>& subElements,
                        const std::initializer_list<IAggregatableGUIElement*>& activatedSubElements, bool activable,
                        irr::s32 id, void* data, irr::gui::IGUIElement* parent,
                        const irr::core::rect<irr::s32>& rectangle);
    ~AggregateGUIElement() override;

    bool OnEvent(const irr::SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void setActivationLock(bool lock) override;
    void OnScrollBarChanged(ScrollBar* bar) override;
    irr::f32 getScrollStepSize() const override;

    // Children: the element must not be null nor the container itself; indexes
    // must be below the count.
    void addSubElement(IAggregatableGUIElement* element);
    void addActivatedSubElement(IAggregatableGUIElement* element);
    void removeSubElement(irr::u32 index);
    void removeActivatedSubElement(irr::u32 index);
    void clear();
    irr::u32 getSubElementCount() const { return static_cast<irr::u32>(subElements.size()); }
    irr::u32 getActivatedSubElementCount() const { return static_cast<irr::u32>(activatedSubElements.size()); }
    IAggregatableGUIElement* getSubElement(irr::u32 index) const { return subElements[index]; }
    IAggregatableGUIElement* getActivatedSubElement(irr::u32 index) const { return activatedSubElements[index]; }

    void setMultiSelectable(bool multiSelectable);
    bool getMultiSelectable() const;
    // Index of the first active element of subElements (stored in *out when
    // out is not null), or -1 with *out untouched.
    irr::s32 getSingleSelected(IAggregatableGUIElement** out);
    // Sets the state (telling the parent) and, when there are activated
    // children, shows them instead of the normal ones while active.
    using IAggregatableGUIElement::setActive;
    void setActive(bool active);

    // 0 is the start, 1 the end of the overflow; not clamped.
    void setScrollPosition(irr::f32 position, bool moveScrollBar);
    irr::f32 getScrollPosition() const;

private:
    irr::s32 range() const;
    irr::s32 extent() const;
    void attach(IAggregatableGUIElement* element);
    void removeAt(std::vector<IAggregatableGUIElement*>& list, irr::u32 index);
    // Lays one list out; returns its overflow.
    irr::s32 layout(const std::vector<IAggregatableGUIElement*>& list);
    // Offset of a position (not clamped) and the reverse.
    irr::s32 offsetOf(double position) const;
    irr::f32 positionOf(irr::s32 offset) const;
    void setClampedOffset(irr::s32 offset);
    void tellScrollBar();
    // Stops following a touch: no speed, no glide.
    void stopTouch();

protected:
    // Advances the kinetic glide; once per frame, from draw.
    void updateScrollSpeed();
    // Shows the activated children instead of the normal ones (when there are any) while active.
    void showChildrenFor(bool active);

private:
    bool onMouse(const irr::SEvent& event);
    bool onActivationChanged(const irr::SEvent& event);

    std::vector<IAggregatableGUIElement*> subElements;
    std::vector<IAggregatableGUIElement*> activatedSubElements;
    bool horizontal;
    bool scrollable;
    irr::s32 touchState;  // 0 idle, 1 dragging, 2 released (a glide may run)
    irr::core::vector2d<irr::s32> pressPosition;
    irr::s32 pressOffset;
    irr::s32 scrollOffset;
    irr::s32 sampleOffset;
    double scrollSpeed;
    double sampleTime;
    double stopSpeed;
    double releaseTime;
    irr::s32 overflow;
    irr::s32 activatedOverflow;
    bool multiSelectable;

protected:
    // The children must be laid out again before the next draw.
    bool layoutDirty;

private:
    // This touch locked activation: its release must unlock, whatever the touch state.
    bool touchLocked;
};
