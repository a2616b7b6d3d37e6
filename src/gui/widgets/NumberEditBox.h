// An integer within limits changed by tapping buttons: the value in the middle,
// "--" and "-" on the left, "+" and "++" on the right. A change made by a button
// reaches the parent as a GUI event of the toolkit's change type with the box
// as caller.
#pragma once

#include <IGUIElement.h>

namespace irr::gui { class IGUIButton; class IGUIStaticText; }

class NumberEditBox : public irr::gui::IGUIElement {
public:
    // The value is taken as given, even outside the limits.
    NumberEditBox(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent, int id,
                  const irr::core::rect<irr::s32>& rectangle, int minimum, int maximum, int largeStep, int smallStep,
                  int value, int buttonWidth);
    ~NumberEditBox() override;

    bool OnEvent(const irr::SEvent& event) override;
    // The value becomes the text's leading integer (0 without one); not clamped, no event.
    void setText(const wchar_t* text) override;
    const wchar_t* getText() const override;

    int getValue() const { return value; }
    // Not clamped, no event.
    void setValue(int value);

    irr::gui::IGUIStaticText* getStaticText() const { return text; }
    irr::gui::IGUIButton* getLargeDecrementButton() const { return largeDecrementButton; }
    irr::gui::IGUIButton* getDecrementButton() const { return decrementButton; }
    irr::gui::IGUIButton* getLargeIncrementButton() const { return largeIncrementButton; }
    irr::gui::IGUIButton* getIncrementButton() const { return incrementButton; }

private:
    void showValue();

    int minimum;
    int maximum;
    int largeStep;
    int smallStep;
    int value;
    irr::gui::IGUIStaticText* text = nullptr;
    irr::gui::IGUIButton* largeDecrementButton = nullptr;
    irr::gui::IGUIButton* decrementButton = nullptr;
    irr::gui::IGUIButton* largeIncrementButton = nullptr;
    irr::gui::IGUIButton* incrementButton = nullptr;
};

// Adds a box under parent (the root element when null); the parent holds the only reference.
NumberEditBox* addNumberEditBox(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent,
                                const irr::core::rect<irr::s32>& rectangle, int buttonWidth, int minimum, int maximum,
                                int largeStep, int smallStep, int value, int id);
