// The toolkit's push button: a row or column of widgets (typically an image and
// a text) on the skin's button pane. A tap that starts and ends on the button
// sends the parent the engine's button-clicked event with the button as caller,
// so windows treat it exactly like a stock engine button, and keyboard
// shortcuts click it by posting that same event. The element id chooses the
// skin's button style.
#pragma once

#include "gui/widgets/AggregateGUIElement.h"

#include <IEventReceiver.h>

class BeautifulGUIButton : public AggregateGUIElement {
public:
    // activatedSubElements are shown instead of subElements while the button is active.
    BeautifulGUIButton(irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::f32 aspectRatio,
                       bool maintainAspectRatio, bool horizontal, bool scrollable,
                       const std::initializer_list<IAggregatableGUIElement*>& subElements,
                       const std::initializer_list<IAggregatableGUIElement*>& activatedSubElements, irr::s32 id,
                       void* data, irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rectangle);
    ~BeautifulGUIButton() override;

    // True for a completed tap (after the parent received the release and the click).
    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;
    // A tap on an activable button activates it too: either way the active
    // children take the place of the normal ones.
    using AggregateGUIElement::setActive;
    void setActive(bool active, bool notifyParent) override;

private:
    // The button's own press, which shows the pressed pane. It hides the base's
    // press of the same name, which drives the pressed highlight and the long tap.
    bool pressed;
    irr::core::rect<irr::s32> pressRect;
    irr::SEvent clickEvent;
};
