// The toolkit's check box: a text with the skin's check box square in front of
// it. The whole widget, box and text, is the tap target; a tap that starts and
// ends on it toggles the state. Box, colours and check icon come from the
// installed skin, so the box follows the dark and light modes. The state
// changes silently: owners read isChecked or set the click callback, which
// runs after the change.
#pragma once

#include "gui/widgets/BeautifulGUIText.h"

class BeautifulCheckBox : public BeautifulGUIText {
public:
    BeautifulCheckBox(const wchar_t* text, irr::video::SColor color, irr::f32 italicGradient,
                      const irr::core::matrix4* transform, bool centerH, bool centerV, irr::gui::IGUIEnvironment* env,
                      irr::f32 recommendedSpace, irr::s32 id, irr::f32 scale, void* data,
                      irr::gui::IGUIElement* parent, const irr::core::rect<irr::s32>& rectangle);
    // The text in the standard text colour.
    BeautifulCheckBox(const wchar_t* text, irr::f32 italicGradient, const irr::core::matrix4* transform, bool centerH,
                      bool centerV, irr::gui::IGUIEnvironment* env, irr::f32 recommendedSpace, irr::s32 id,
                      irr::f32 scale, void* data, irr::gui::IGUIElement* parent,
                      const irr::core::rect<irr::s32>& rectangle);
    ~BeautifulCheckBox() override;

    bool isChecked() const { return checkState; }
    // No event, no callback; the next frame shows it.
    void setChecked(bool checked) { checkState = checked; }

    bool OnEvent(const irr::SEvent& event) override;
    void draw() override;

private:
    bool checkState = false;
    // The widget's own press, which colours the box. It hides the base's press
    // of the same name, which drives the highlight and the long tap.
    bool pressed = false;
    irr::core::rect<irr::s32> pressRect{0, 0, 0, 0};
};
