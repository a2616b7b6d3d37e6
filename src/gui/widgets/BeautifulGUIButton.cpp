#include "gui/widgets/BeautifulGUIButton.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/TapTracking.h"

#include <IGUISkin.h>

using namespace irr;

BeautifulGUIButton::BeautifulGUIButton(gui::IGUIEnvironment* env, f32 recommendedSpace_, f32 aspectRatio_,
                                       bool maintainAspectRatio_, bool horizontal_, bool scrollable_,
                                       const std::initializer_list<IAggregatableGUIElement*>& subElements_,
                                       const std::initializer_list<IAggregatableGUIElement*>& activatedSubElements_,
                                       s32 id, void* data_, gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : AggregateGUIElement(env, recommendedSpace_, aspectRatio_, recommendedSpace_, aspectRatio_, maintainAspectRatio_,
                          horizontal_, scrollable_, subElements_, activatedSubElements_, false, id, data_, parent,
                          rectangle),
      pressed(false),
      pressRect(0, 0, 0, 0),
      clickEvent{} {
    clickEvent.EventType = EET_GUI_EVENT;
    clickEvent.GUIEvent.Caller = this;
    clickEvent.GUIEvent.Element = nullptr;
    clickEvent.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
}

BeautifulGUIButton::~BeautifulGUIButton() = default;

bool BeautifulGUIButton::OnEvent(const SEvent& event) {
    if (trackTap(event, AbsoluteRect, pressed, pressRect) && Parent && isTrulyVisible(this)) {
        // The parent's handling may remove the button; it must live until we return.
        grab();
        AggregateGUIElement::OnEvent(event);
        if (Parent) Parent->OnEvent(clickEvent);
        drop();
        return true;
    }
    return AggregateGUIElement::OnEvent(event);
}

void BeautifulGUIButton::setActive(bool active_, bool notifyParent) {
    IAggregatableGUIElement::setActive(active_, notifyParent);
    showChildrenFor(active_);
}

void BeautifulGUIButton::draw() {
    if (!isVisible()) return;
    grab();
    if (layoutDirty) updateAbsolutePosition();
    updateScrollSpeed();
    if (gui::IGUISkin* skin = Environment->getSkin()) {
        if (pressed) {
            skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
        } else {
            skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
        }
    }
    IAggregatableGUIElement::draw();
    drop();
}
