// A box that shows AML pages in a window of its own: the AML view over a button
// that closes the box. The back key steps back in the view's history. The box
// closes itself at the first event after the screen size changed (unless told
// otherwise). Create it with new and let go of it: the GUI root owns it.
#pragma once

#include "gui/docs/AMLGUIElement.h"

#include <IGUIElement.h>
#include <SColor.h>

#include <string>

class ICommonAppContext;
namespace irr::gui { class IGUIButton; class IGUIWindow; }

class AMLBox : public irr::gui::IGUIElement {
public:
    // The three ids, the navigation, the language label, the link id (a
    // button style) and the text colour are the AML view's; the fractions
    // size the window on the screen. A null colour means the view's default.
    AMLBox(ICommonAppContext* context, int viewId, int aggregationId, int scrollBarId,
           const AMLGUIElement::NavButtons* navigation, const std::string& languageLabel, float widthFraction,
           float heightFraction, const wchar_t* buttonText, int buttonId, bool modal, int linkId,
           irr::video::SColor* textColor);
    ~AMLBox() override;

    void gotoFile(const std::string& path);
    bool setCode(const std::string& code, bool keep);
    void setCloseOnScreenResize(bool close) { closeOnScreenResize = close; }

    bool OnEvent(const irr::SEvent& event) override;
    void OnPostRender(irr::u32 timeMs) override;

    irr::gui::IGUIButton* getButton() const { return button; }
    irr::gui::IGUIWindow* getWindow() const { return window; }
    AMLGUIElement* getView() const { return view; }
    bool isCloseRequested() const { return closeRequested; }
    const std::string& getLanguageLabel() const { return view->getLanguageLabel(); }
    const std::string& getFile() const { return view->getCurrentFile(); }
    int getLinkId() const { return view->getLinkId(); }
    bool hasTextColor() const { return view->hasDefaultTextColor(); }
    irr::video::SColor getTextColor() const { return view->getDefaultTextColor(); }

private:
    int screenWidth;
    int screenHeight;
    bool closeOnScreenResize = true;
    bool closeRequested = false;
    bool handingOnWheel = false;  // a wheel handed to the page comes back up through the box
    irr::gui::IGUIWindow* window = nullptr;
    AMLGUIElement* view = nullptr;
    irr::gui::IGUIButton* button = nullptr;
};
