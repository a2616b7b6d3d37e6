#include "gui/widgets/NumberEditBox.h"

#include "gui/draw/EngineCompat.h"
#include "util/StringHelpers.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>

#include <cstdint>
#include <initializer_list>

using namespace irr;

namespace {

template <class T>
T* asChild(T* element) {
    element->setSubElement(true);
    element->setTabStop(false);
    // Keep the size and follow the box's right edge.
    element->setAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
    element->grab();
    return element;
}

}  // namespace

NumberEditBox::NumberEditBox(gui::IGUIEnvironment* environment, gui::IGUIElement* parent, int id,
                             const core::rect<s32>& rectangle, int minimum, int maximum, int largeStep,
                             int smallStep, int value, int buttonWidth)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, environment, parent, id, rectangle),
      minimum(minimum),
      maximum(maximum),
      largeStep(largeStep),
      smallStep(smallStep),
      value(value) {
    const s32 w = rectangle.getWidth(), h = rectangle.getHeight(), b = buttonWidth;
    text = asChild(environment->addStaticText(convertToWString(value).c_str(), core::rect<s32>(2 * b, 0, w - 2 * b, h),
                                              false, true, this, -1, false));
    text->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    largeDecrementButton = asChild(environment->addButton(core::rect<s32>(0, 0, b, h), this, -1, L"--", nullptr));
    decrementButton = asChild(environment->addButton(core::rect<s32>(b, 0, 2 * b, h), this, -1, L"-", nullptr));
    incrementButton = asChild(environment->addButton(core::rect<s32>(w - 2 * b, 0, w - b, h), this, -1, L"+", nullptr));
    largeIncrementButton = asChild(environment->addButton(core::rect<s32>(w - b, 0, w, h), this, -1, L"++", nullptr));
}

NumberEditBox::~NumberEditBox() {
    for (gui::IGUIElement* child : std::initializer_list<gui::IGUIElement*>{
             text, largeDecrementButton, decrementButton, largeIncrementButton, incrementButton}) {
        child->drop();
    }
}

void NumberEditBox::showValue() { text->setText(convertToWString(value).c_str()); }

void NumberEditBox::setValue(int v) {
    value = v;
    showValue();
}

void NumberEditBox::setText(const wchar_t* t) {
    // A null text shows as empty and reads as 0.
    const wchar_t* shown = t ? t : L"";
    text->setText(shown);
    value = convertWStringTo<int>(shown);
}

const wchar_t* NumberEditBox::getText() const { return text->getText(); }

bool NumberEditBox::OnEvent(const SEvent& event) {
    // The dialog sees a click first and may take it over.
    if (Parent && Parent->OnEvent(event)) return true;
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return false;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    int64_t step = 0;
    if (caller == largeDecrementButton) {
        step = -static_cast<int64_t>(largeStep);
    } else if (caller == decrementButton) {
        step = -static_cast<int64_t>(smallStep);
    } else if (caller == largeIncrementButton) {
        step = largeStep;
    } else if (caller == incrementButton) {
        step = smallStep;
    } else {
        return false;
    }
    // 64 bits, so a step past the int range clamps instead of wrapping.
    int64_t next = value + step;
    if (next < minimum) {
        next = minimum;
    } else if (next > maximum) {
        next = maximum;
    }
    const int before = value;
    value = static_cast<int>(next);
    grab();  // the parent may remove this box while it handles the change
    if (value != before && Parent) {
        SEvent changed{};
        changed.EventType = EET_GUI_EVENT;
        changed.GUIEvent.Caller = this;
        changed.GUIEvent.Element = nullptr;
        changed.GUIEvent.EventType = kGuiEventToolkitChanged;
        Parent->OnEvent(changed);
    }
    showValue();
    drop();
    return false;
}

NumberEditBox* addNumberEditBox(gui::IGUIEnvironment* environment, gui::IGUIElement* parent,
                                const core::rect<s32>& rectangle, int buttonWidth, int minimum, int maximum,
                                int largeStep, int smallStep, int value, int id) {
    NumberEditBox* box = new NumberEditBox(environment, parent ? parent : environment->getRootGUIElement(), id,
                                           rectangle, minimum, maximum, largeStep, smallStep, value, buttonWidth);
    box->drop();
    return box;
}
