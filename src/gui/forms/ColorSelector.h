// A small centred window that edits one ARGB colour channel by channel: a
// number field and a slider per channel that follow each other, a preview
// square over an optional (checkered) background, Ok and Cancel. It is a plain
// object; its engine elements are built once and reused for every opening.
#pragma once

#include <SColor.h>
#include <dimension2d.h>
#include <rect.h>

#include <list>

class ICommonAppContext;
namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui {
class IGUIButton;
class IGUIEditBox;
class IGUIElement;
class IGUIEnvironment;
class IGUIScrollBar;
class IGUIStaticText;
class IGUIWindow;
}  // namespace gui
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace irr

class ColorSelector {
public:
    // background may be null; it is not owned.
    ColorSelector(ICommonAppContext* context, irr::video::ITexture* background, irr::video::SColor initial);
    ~ColorSelector();
    ColorSelector(const ColorSelector&) = delete;
    ColorSelector& operator=(const ColorSelector&) = delete;

    // The colour as last edited, also after Cancel.
    irr::video::SColor getColor() const { return color; }
    // Takes effect in the fields at the next select.
    void setColor(irr::video::SColor c) { color = c; }
    // Opens on the stored colour; without alpha the colour becomes opaque.
    void select(bool alphaEnabled);
    // Reacts only to GUI events of its own elements.
    void processEvent(irr::SEvent event);
    // The preview, and the focus kept inside the window; nothing while closed.
    void render();
    bool isVisible() const;
    bool lastSuccess() const { return success; }
    void addRecursiveAllowedFocus(irr::gui::IGUIElement* element);

    // For the form's tests and the preview probes.
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIEditBox* getEditBox(int channel) const { return editBoxes[channel]; }
    irr::gui::IGUIScrollBar* getScrollBar(int channel) const { return scrollBars[channel]; }
    irr::gui::IGUIStaticText* getLabel(int channel) const { return labels[channel]; }
    irr::gui::IGUIButton* getOkButton() const { return okButton; }
    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }
    irr::core::rect<irr::s32> getWindowRect() const { return windowRect; }
    // The preview square on the screen for the window's current place.
    irr::core::rect<irr::s32> previewRect() const;

private:
    void setChannel(int channel, irr::s32 value);

    ICommonAppContext* context;
    irr::video::SColor color;
    bool success = false;
    bool alphaEnabled = true;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::core::dimension2d<irr::u32> screenSize;
    irr::core::rect<irr::s32> windowRect;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* labels[4] = {};
    irr::gui::IGUIEditBox* editBoxes[4] = {};
    irr::gui::IGUIScrollBar* scrollBars[4] = {};
    irr::gui::IGUIButton* okButton = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    std::list<irr::gui::IGUIElement*> allowedFocus;
    irr::video::ITexture* background;
};
