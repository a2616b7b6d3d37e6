// A GUI skin that wraps another skin and keeps named drawing extensions for the
// toolkit's own widgets. Every engine skin operation is forwarded to the parent
// skin, so a derived skin overrides only what it draws differently. Widgets look
// their extension up by (name, their engine id); the id is a style number agreed
// between the code that creates a widget and the skin that registers the styles.
#pragma once

#include <IGUISkin.h>

#include <map>
#include <string>
#include <unordered_map>

namespace irr { class IrrlichtDevice; }
class Drawer2D;

// A drawing extension of a skin; owned by the skin it is registered with.
class ISkinExtension {
public:
    virtual ~ISkinExtension() = default;
    // The registry key the extension is filed under (together with an id).
    virtual const std::string& getName() = 0;
};

class IExtendableSkin : public irr::gui::IGUISkin {
public:
    // The parent skin is neither grabbed nor dropped and must outlive this skin.
    // The device is the one the drawer draws with.
    IExtendableSkin(irr::gui::IGUISkin* parentSkin, Drawer2D* drawer, irr::IrrlichtDevice* device);
    ~IExtendableSkin() override;
    IExtendableSkin(const IExtendableSkin&) = delete;
    IExtendableSkin& operator=(const IExtendableSkin&) = delete;

    irr::video::SColor getColor(irr::gui::EGUI_DEFAULT_COLOR color) const override;
    void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor) override;
    irr::s32 getSize(irr::gui::EGUI_DEFAULT_SIZE size) const override;
    const wchar_t* getDefaultText(irr::gui::EGUI_DEFAULT_TEXT text) const override;
    void setDefaultText(irr::gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText) override;
    void setSize(irr::gui::EGUI_DEFAULT_SIZE which, irr::s32 size) override;
    irr::gui::IGUIFont* getFont(irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) const override;
    void setFont(irr::gui::IGUIFont* font, irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) override;
    irr::gui::IGUISpriteBank* getSpriteBank() const override;
    void setSpriteBank(irr::gui::IGUISpriteBank* bank) override;
    irr::u32 getIcon(irr::gui::EGUI_DEFAULT_ICON icon) const override;
    void setIcon(irr::gui::EGUI_DEFAULT_ICON icon, irr::u32 index) override;
    void draw3DButtonPaneStandard(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                  const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DButtonPanePressed(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                 const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat, bool fillBackGround,
                          const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0) override;
    irr::core::rect<irr::s32> draw3DWindowBackground(irr::gui::IGUIElement* element, bool drawTitleBar,
                                                     irr::video::SColor titleBarColor,
                                                     const irr::core::rect<irr::s32>& rect,
                                                     const irr::core::rect<irr::s32>* clip = 0,
                                                     irr::core::rect<irr::s32>* checkClientArea = 0) override;
    void draw3DMenuPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DToolBar(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                       const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DTabButton(irr::gui::IGUIElement* element, bool active, const irr::core::rect<irr::s32>& rect,
                         const irr::core::rect<irr::s32>* clip = 0,
                         irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
    void draw3DTabBody(irr::gui::IGUIElement* element, bool border, bool background,
                       const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0,
                       irr::s32 tabHeight = -1, irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
    void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                  const irr::core::position2di position, irr::u32 starttime = 0, irr::u32 currenttime = 0,
                  bool loop = false, const irr::core::rect<irr::s32>* clip = 0) override;
    void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                         const irr::core::rect<irr::s32>& pos, const irr::core::rect<irr::s32>* clip = 0) override;
    irr::gui::EGUI_SKIN_TYPE getType() const override;

    // Takes ownership. An extension already filed under (its name, id) is
    // replaced and deleted; registering the filed object itself again is a no-op.
    virtual void registerExtension(ISkinExtension* extension, irr::u32 id);
    // Exactly (name, id), or null; there is no fallback to another id.
    virtual ISkinExtension* getExtension(const std::string& name, irr::u32 id);
    virtual irr::gui::IGUISkin* getParentSkin();
    virtual irr::IrrlichtDevice* getDevice();
    virtual Drawer2D* getDrawer2D();

private:
    bool isFiledElsewhere(const ISkinExtension* extension, const std::string& name, irr::u32 id) const;

    Drawer2D* drawer;
    irr::IrrlichtDevice* device;
    irr::gui::IGUISkin* parentSkin;
    std::unordered_map<std::string, std::map<irr::u32, ISkinExtension*>> extensions;
};

// The environment only hands out an IGUISkin*: true when skin is a living
// IExtendableSkin, so that it may be used as one.
bool isExtendableSkin(void* skin);
