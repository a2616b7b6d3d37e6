#include "gui/widgets/IAggregatableGUIElement.h"

#include "gui/draw/EngineCompat.h"
#include "util/timing.h"

#include <vector>

using namespace irr;

const std::string aggregatableSkinExtensionName = "AggregatableSkin";

namespace {

WidgetClock widgetClock = &getSecs;

}  // namespace

void setWidgetClock(WidgetClock clock) { widgetClock = clock ? clock : &getSecs; }

double widgetSecs() { return widgetClock(); }

// ---------------------------------------------------------------------------

IAggregatableSkinExtension::IAggregatableSkinExtension(IExtendableSkin* skin_, bool highlightEnabled_,
                                                       bool pressedHighlightEnabled_)
    : skin(skin_), highlightEnabled(highlightEnabled_), pressedHighlightEnabled(pressedHighlightEnabled_) {}

const std::string& IAggregatableSkinExtension::getName() { return aggregatableSkinExtensionName; }

void IAggregatableSkinExtension::drawHighlight(gui::IGUIElement* element, const core::rect<s32>& rect,
                                               const core::rect<s32>* clip) {
    if (highlightEnabled) skin->draw2DRectangle(element, skin->getColor(gui::EGDC_HIGH_LIGHT), rect, clip);
}

void IAggregatableSkinExtension::drawPressedHighlight(gui::IGUIElement* element, const core::rect<s32>& rect,
                                                      const core::rect<s32>* clip) {
    if (pressedHighlightEnabled) {
        skin->draw2DRectangle(element, skin->getColor(gui::EGDC_ICON_HIGH_LIGHT), rect, clip);
    }
}

// ---------------------------------------------------------------------------

IAggregatableGUIElement::IAggregatableGUIElement(gui::IGUIEnvironment* env, f32 recommendedSpace_, f32 aspectRatio_,
                                                 f32 recommendedActiveSpace_, f32 activeAspectRatio_,
                                                 bool maintainAspectRatio_, bool activable_, s32 id, void* data_,
                                                 gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, env, parent, id, rectangle),
      recommendedSpace(recommendedSpace_),
      aspectRatio(aspectRatio_),
      recommendedActiveSpace(recommendedActiveSpace_),
      activeAspectRatio(activeAspectRatio_),
      maintainAspectRatio(maintainAspectRatio_),
      activable(activable_),
      active(false),
      activationLock(false),
      pressed(false),
      data(data_),
      onClick([](IAggregatableGUIElement*) {}),
      onLongTap([](IAggregatableGUIElement*) {}),
      longTapTime(1000.0),
      pressRect(0, 0, 0, 0),
      pressTime(0.0) {
    setName("IAggregatableGUIElement");
    // Every element has a parent, so its events always travel up.
    if (!parent && env) env->getRootGUIElement()->addChild(this);
}

IAggregatableGUIElement::~IAggregatableGUIElement() = default;

f32 IAggregatableGUIElement::getAspectRatio() { return active ? activeAspectRatio : aspectRatio; }

bool IAggregatableGUIElement::mustMaintainAspectRatio() { return maintainAspectRatio; }

f32 IAggregatableGUIElement::getRecommendedSpace() { return active ? recommendedActiveSpace : recommendedSpace; }

void IAggregatableGUIElement::setRecommendedSpace(f32 space) { recommendedSpace = space; }

void IAggregatableGUIElement::setRecommendedActiveSpace(f32 space) { recommendedActiveSpace = space; }

f32 IAggregatableGUIElement::getThisSpace(f32 parentLength) { return getRecommendedSpace() * parentLength; }

f32 IAggregatableGUIElement::getOtherSpaceForAspectRatio(bool horizontal, f32 parentLength, f32 otherLength) {
    if (!mustMaintainAspectRatio()) return otherLength;
    const f32 s = getThisSpace(parentLength);
    const f32 r = active ? activeAspectRatio : aspectRatio;
    return horizontal ? s / r : s * r;
}

bool IAggregatableGUIElement::isActive() { return active; }

void IAggregatableGUIElement::setActivationLock(bool lock) { activationLock = lock; }

void IAggregatableGUIElement::setActive(bool newActive, bool notifyParent) {
    const bool changed = active != newActive;
    active = newActive;
    if (!changed || !notifyParent || !Parent) return;
    SEvent e{};
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = this;
    e.GUIEvent.Element = Parent;
    e.GUIEvent.EventType = kGuiEventToolkitChanged;
    Parent->OnEvent(e);
}

void* IAggregatableGUIElement::getData() { return data; }

void IAggregatableGUIElement::setData(void* data_) { data = data_; }

void IAggregatableGUIElement::setActivableFlag(bool activable_) { activable = activable_; }

bool IAggregatableGUIElement::getActivableFlag() const { return activable; }

void IAggregatableGUIElement::setOnClickCallback(const Callback& callback) { onClick = callback; }

void IAggregatableGUIElement::setLongTapCallback(const Callback& callback, double seconds) {
    onLongTap = callback;
    longTapTime = seconds;
}

bool IAggregatableGUIElement::passToParent(const SEvent& event) { return Parent ? Parent->OnEvent(event) : false; }

bool IAggregatableGUIElement::OnEvent(const SEvent& event) {
    // A callback may remove this element from its parent; it must live until we return.
    grab();
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const s32 x = event.MouseInput.X;
        const s32 y = event.MouseInput.Y;
        switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            pressed = true;
            pressRect = AbsoluteRect;
            pressTime = widgetSecs();
            break;
        case EMIE_MOUSE_MOVED:
            // Leaving the element, or the spot it had at the press, cancels the tap for good.
            if (pressed) pressed = isInsideInclusive(AbsoluteRect, x, y) && isInsideInclusive(pressRect, x, y);
            break;
        case EMIE_LMOUSE_LEFT_UP:
            if (pressed) {
                pressed = false;
                if (activable && !activationLock) setActive(!isActive(), true);
                if (isInsideInclusive(AbsoluteRect, x, y) && isInsideInclusive(pressRect, x, y)) {
                    const Callback click = onClick;  // the callback may replace itself
                    click(this);
                }
            }
            break;
        default:
            break;
        }
    }
    const bool result = passToParent(event);
    drop();
    return result;
}

void IAggregatableGUIElement::drawChildren() {
    // A long-tap callback of a child may change this child list while it is walked.
    std::vector<gui::IGUIElement*> children;
    children.reserve(Children.size());
    for (gui::IGUIElement* child : Children) {
        child->grab();
        children.push_back(child);
    }
    for (gui::IGUIElement* child : children) {
        if (child->getParent() == this) child->draw();
        child->drop();
    }
}

void IAggregatableGUIElement::draw() {
    if (!isVisible()) return;
    grab();
    if (auto* extension = findAggregatableExtension<IAggregatableSkinExtension>(Environment, getID())) {
        if (active) {
            extension->drawHighlight(this, AbsoluteRect, &AbsoluteClippingRect);
        } else if (pressed) {
            extension->drawPressedHighlight(this, AbsoluteRect, &AbsoluteClippingRect);
        }
    }
    drawChildren();
    if (pressed && widgetSecs() - pressTime > longTapTime) {
        pressed = false;
        const Callback longTap = onLongTap;
        longTap(this);
    }
    drop();
}
