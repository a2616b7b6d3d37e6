#include "gui/widgets/AggregateGUIElement.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/AggregateSkinExtension.h"
#include "util/mathUtils.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace irr;

namespace {

bool contains(const std::vector<IAggregatableGUIElement*>& list, const gui::IGUIElement* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

AggregateGUIElement::AggregateGUIElement(gui::IGUIEnvironment* env, f32 recommendedSpace_, f32 aspectRatio_,
                                         f32 recommendedActiveSpace_, f32 activeAspectRatio_,
                                         bool maintainAspectRatio_, bool horizontal_, bool scrollable_,
                                         const std::initializer_list<IAggregatableGUIElement*>& subElements_,
                                         const std::initializer_list<IAggregatableGUIElement*>& activatedSubElements_,
                                         bool activable_, s32 id, void* data_, gui::IGUIElement* parent,
                                         const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, aspectRatio_, recommendedActiveSpace_, activeAspectRatio_,
                              maintainAspectRatio_, activable_, id, data_, parent, rectangle),
      horizontal(horizontal_),
      scrollable(scrollable_),
      touchState(0),
      pressPosition(0, 0),
      pressOffset(0),
      scrollOffset(0),
      sampleOffset(0),
      scrollSpeed(0.0),
      sampleTime(0.0),
      stopSpeed(0.0),
      releaseTime(0.0),
      overflow(rectangle.LowerRightCorner.X - rectangle.UpperLeftCorner.X),
      activatedOverflow(rectangle.LowerRightCorner.X - rectangle.UpperLeftCorner.X),
      multiSelectable(false),
      layoutDirty(true),
      touchLocked(false) {
    // Null entries (and the container itself) would be laid out and drawn: they are left out.
    for (IAggregatableGUIElement* e : subElements_) {
        if (!e || e == this) continue;
        subElements.push_back(e);
        attach(e);
    }
    for (IAggregatableGUIElement* e : activatedSubElements_) {
        if (!e || e == this) continue;
        activatedSubElements.push_back(e);
        attach(e);
        e->setVisible(false);
    }
    setName("AggregateGUIElement");
    const core::dimension2d<u32> screen = env->getVideoDriver()->getScreenSize();
    stopSpeed = 0.02 * std::sqrt(static_cast<double>(screen.Width) * static_cast<double>(screen.Height));
}

AggregateGUIElement::~AggregateGUIElement() = default;

void AggregateGUIElement::attach(IAggregatableGUIElement* element) { addChild(element); }

// ---------------------------------------------------------------------------
// Children and selection

void AggregateGUIElement::addSubElement(IAggregatableGUIElement* element) {
    if (!element || element == this) return;
    subElements.push_back(element);
    attach(element);
    layoutDirty = true;
}

void AggregateGUIElement::addActivatedSubElement(IAggregatableGUIElement* element) {
    if (!element || element == this) return;
    activatedSubElements.push_back(element);
    attach(element);
    layoutDirty = true;
}

void AggregateGUIElement::removeAt(std::vector<IAggregatableGUIElement*>& list, u32 index) {
    if (index >= list.size()) return;
    IAggregatableGUIElement* e = list[index];
    list.erase(list.begin() + index);
    e->remove();
    layoutDirty = true;
}

void AggregateGUIElement::removeSubElement(u32 index) { removeAt(subElements, index); }

void AggregateGUIElement::removeActivatedSubElement(u32 index) { removeAt(activatedSubElements, index); }

void AggregateGUIElement::clear() {
    // Emptied first: removing an element may delete it.
    std::vector<IAggregatableGUIElement*> all;
    all.swap(subElements);
    all.insert(all.end(), activatedSubElements.begin(), activatedSubElements.end());
    activatedSubElements.clear();
    for (IAggregatableGUIElement* e : all) e->remove();
    layoutDirty = true;
}

void AggregateGUIElement::setMultiSelectable(bool multiSelectable_) { multiSelectable = multiSelectable_; }

bool AggregateGUIElement::getMultiSelectable() const { return multiSelectable; }

s32 AggregateGUIElement::getSingleSelected(IAggregatableGUIElement** out) {
    for (size_t i = 0; i < subElements.size(); ++i) {
        if (subElements[i]->isActive()) {
            if (out) *out = subElements[i];
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void AggregateGUIElement::setActive(bool newActive) {
    IAggregatableGUIElement::setActive(newActive, true);
    showChildrenFor(newActive);
}

void AggregateGUIElement::showChildrenFor(bool newActive) {
    if (!activatedSubElements.empty()) {
        for (IAggregatableGUIElement* e : subElements) e->setVisible(!newActive);
        for (IAggregatableGUIElement* e : activatedSubElements) e->setVisible(newActive);
    }
    layoutDirty = true;
}

void AggregateGUIElement::setActivationLock(bool lock) {
    for (IAggregatableGUIElement* e : subElements) e->setActivationLock(lock);
    for (IAggregatableGUIElement* e : activatedSubElements) e->setActivationLock(lock);
    activationLock = lock;
}

// ---------------------------------------------------------------------------
// Scrolling

s32 AggregateGUIElement::range() const { return std::max<s32>(0, std::max(overflow, activatedOverflow)); }

s32 AggregateGUIElement::extent() const { return horizontal ? AbsoluteRect.getWidth() : AbsoluteRect.getHeight(); }

s32 AggregateGUIElement::offsetOf(double position) const { return nearestInt(-static_cast<double>(range()) * position); }

f32 AggregateGUIElement::positionOf(s32 offset) const {
    const s32 r = range();
    return r == 0 ? 0.0f : static_cast<f32>(static_cast<double>(offset) / -static_cast<double>(r));
}

void AggregateGUIElement::setClampedOffset(s32 offset) { scrollOffset = std::clamp(offset, -range(), 0); }

void AggregateGUIElement::tellScrollBar() {
    if (linkedScrollBar) linkedScrollBar->setPos(positionOf(scrollOffset), false);
}

void AggregateGUIElement::stopTouch() {
    scrollSpeed = 0.0;
    touchState = 0;
    layoutDirty = true;
}

void AggregateGUIElement::setScrollPosition(f32 position, bool moveScrollBar) {
    scrollOffset = offsetOf(position);
    stopTouch();
    if (moveScrollBar && linkedScrollBar) linkedScrollBar->setPos(position, false);
}

f32 AggregateGUIElement::getScrollPosition() const {
    const f32 negRange = -static_cast<f32>(range());
    return std::fabs(negRange) >= 0.00001f ? static_cast<f32>(scrollOffset) / negRange : 0.0f;
}

f32 AggregateGUIElement::getScrollStepSize() const {
    const s32 r = range();
    if (r <= 0) return 0.0f;
    const f32 rf = static_cast<f32>(r);
    const f32 quarter = static_cast<f32>(extent()) * 0.25f;
    // Whole notches span the range, each about a quarter of the visible length.
    const f32 notches = quarter > 0.0f ? std::ceil(1.0f / (quarter / rf)) : 0.0f;
    return (notches > 0.0f ? 1.0f / notches : 0.0f) + 1.0f / rf;
}

void AggregateGUIElement::OnScrollBarChanged(ScrollBar*) {
    if (!linkedScrollBar) return;
    scrollOffset = offsetOf(linkedScrollBar->getPos());
    stopTouch();
}

void AggregateGUIElement::updateScrollSpeed() {
    const double now = widgetSecs();
    const double dt = now - sampleTime;
    if (!(dt > 0.033)) return;
    if (touchState == 2) {
        const double decay = std::max(0.0, std::pow(1.0 - (now - releaseTime), 3.0));
        const double v = scrollSpeed * decay;
        setClampedOffset(nearestInt(static_cast<double>(scrollOffset) + dt * v));
        tellScrollBar();
        layoutDirty = true;
        if (stopSpeed > std::fabs(v) || scrollOffset == 0 || scrollOffset == -range()) touchState = 0;
    } else {
        scrollSpeed = static_cast<double>(scrollOffset - sampleOffset) / dt;
    }
    sampleOffset = scrollOffset;
    sampleTime = now;
}

// ---------------------------------------------------------------------------
// Layout and drawing

s32 AggregateGUIElement::layout(const std::vector<IAggregatableGUIElement*>& list) {
    f32 n = 1.0f;
    if (!scrollable && !list.empty()) {
        f32 sum = 0.0f;
        for (IAggregatableGUIElement* e : list) sum += e->getRecommendedSpace();
        if (sum > 0.0f) n = 1.0f / sum;
    }
    const s32 w = AbsoluteRect.getWidth() - 1;
    const s32 h = AbsoluteRect.getHeight() - 1;
    const f32 length = static_cast<f32>(horizontal ? w : h);
    const s32 cross = horizontal ? h : w;
    f32 p = 0.0f;
    for (IAggregatableGUIElement* e : list) {
        const f32 end = p + (e->getRecommendedSpace() * n) * length;
        const s32 a = scrollOffset + nearestInt(p);
        const s32 b = scrollOffset + nearestInt(end);
        core::rect<s32> slot = horizontal ? core::rect<s32>(a, 0, b, cross) : core::rect<s32>(0, a, cross, b);
        if (e->mustMaintainAspectRatio()) slot = makeXic(slot, e->getAspectRatio());
        e->setRelativePosition(slot);
        e->updateAbsolutePosition();  // a nested container lays out its own children here
        p = end;
    }
    const s32 over = nearestInt(p - length);
    return over > 0 ? over : 0;
}

void AggregateGUIElement::updateAbsolutePosition() {
    layoutDirty = false;
    recalculateAbsolutePosition(false);
    overflow = layout(subElements);
    activatedOverflow = layout(activatedSubElements);
}

void AggregateGUIElement::draw() {
    if (!isVisible()) return;
    grab();
    if (layoutDirty) updateAbsolutePosition();
    updateScrollSpeed();
    if (auto* extension = findAggregatableExtension<AggregateSkinExtension>(Environment, getID())) {
        extension->drawSunkenPane(this, AbsoluteRect, &AbsoluteClippingRect);
    }
    IAggregatableGUIElement::draw();
    drop();
}

// ---------------------------------------------------------------------------
// Events

bool AggregateGUIElement::OnEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) return onMouse(event);
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == kGuiEventToolkitChanged) {
        return onActivationChanged(event);
    }
    return IAggregatableGUIElement::OnEvent(event);
}

bool AggregateGUIElement::onMouse(const SEvent& event) {
    grab();  // the handling of the event may remove this container
    bool result = false;
    const s32 x = event.MouseInput.X;
    const s32 y = event.MouseInput.Y;
    switch (event.MouseInput.Event) {
    case EMIE_LMOUSE_PRESSED_DOWN:
        // The tap that stops a glide selects nothing.
        if (touchState == 2) {
            setActivationLock(true);
            touchLocked = true;
        }
        touchState = scrollable ? 1 : 0;
        scrollSpeed = 0.0;
        pressPosition.set(x, y);
        pressOffset = sampleOffset = scrollOffset;
        sampleTime = widgetSecs();
        result = IAggregatableGUIElement::OnEvent(event);
        break;
    case EMIE_MOUSE_MOVED:
        if (touchState == 1) {
            const s32 delta = horizontal ? x - pressPosition.X : y - pressPosition.Y;
            setClampedOffset(pressOffset + delta);
            tellScrollBar();
            // A drag is no tap: the child under the finger must not toggle on release.
            if (std::abs(static_cast<double>(delta)) > extent() * 0.01) {
                setActivationLock(true);
                touchLocked = true;
            }
            layoutDirty = true;
        }
        result = IAggregatableGUIElement::OnEvent(event);
        break;
    case EMIE_LMOUSE_LEFT_UP:
        result = IAggregatableGUIElement::OnEvent(event);
        // Unlocked also when the touch stopped being followed (wheel, programmatic
        // scroll) or the container does not scroll: a lock set by this touch
        // must not outlive it.
        if (touchState > 0 || touchLocked) {
            setActivationLock(false);
            touchLocked = false;
        }
        touchState = 2;
        releaseTime = widgetSecs();
        break;
    case EMIE_MOUSE_WHEEL:
        if (!scrollable) {
            result = IAggregatableGUIElement::OnEvent(event);
            break;
        }
        {
            const f32 step = getScrollStepSize();
            const f32 position = std::clamp(getScrollPosition() - step * event.MouseInput.Wheel, 0.0f, 1.0f);
            scrollOffset = offsetOf(position);
            stopTouch();
            if (linkedScrollBar) linkedScrollBar->setPos(position, false);
            result = true;  // consumed: outer lists do not scroll with it
        }
        break;
    default:
        result = IAggregatableGUIElement::OnEvent(event);
        break;
    }
    drop();
    return result;
}

bool AggregateGUIElement::onActivationChanged(const SEvent& event) {
    grab();
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    const bool mine = contains(subElements, caller) || contains(activatedSubElements, caller);
    if (mine && !multiSelectable && static_cast<IAggregatableGUIElement*>(caller)->isActive()) {
        for (IAggregatableGUIElement* e : subElements) {
            if (e != caller) e->setActive(false, false);
        }
        for (IAggregatableGUIElement* e : activatedSubElements) {
            if (e != caller) e->setActive(false, false);
        }
    }
    layoutDirty = true;  // active children may want another share
    if (Parent) {
        SEvent changed{};
        changed.EventType = EET_GUI_EVENT;
        changed.GUIEvent.Caller = this;
        changed.GUIEvent.Element = caller;
        changed.GUIEvent.EventType = gui::EGET_LISTBOX_CHANGED;
        Parent->OnEvent(changed);
    }
    drop();
    return true;
}
