// The application's GUI skin. It wraps the engine's classic skin and adds two
// modes (Dark for the night, Light for the day), each with its own GUI colours,
// pane textures and button looks; named pane textures for the panels; a table
// of named button styles chosen by a button's element id; the registered
// drawing extensions of the widget toolkit; and the button, check box and
// message box sizes that follow the screen size.
#pragma once

#include "gui/widgets/IExtendableSkin.h"
#include "panels/ButtonStyle.h"
#include "panels/ButtonTexture.h"
#include "panels/PanePictures.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace irr { namespace video { class IVideoDriver; } }
class IItemSelectIconSource;
class SystemManager;

class Skin : public IExtendableSkin {
public:
    enum Mode { Dark = 0, Light = 1 };
    // Turns a media file name relative to the application home into a path.
    using PathResolver = std::function<std::string(const std::string&)>;

    // Screen clear colour of each mode.
    static const irr::video::SColor bgColor[2];

    // Takes over one reference to parentSkin. Media files are found through
    // the system manager.
    Skin(irr::gui::IGUISkin* parentSkin, irr::IrrlichtDevice* device, Drawer2D* drawer, SystemManager* systemManager,
         Mode mode);
    // The same with media files found through resolvePath.
    Skin(irr::gui::IGUISkin* parentSkin, irr::IrrlichtDevice* device, Drawer2D* drawer, PathResolver resolvePath,
         Mode mode);
    ~Skin() override;

    // Sets the GUI colours, the named colour "bg" and the mode's pane
    // extensions; texts in the standard colour follow at once.
    void setMode(Mode mode);
    // "Dark" or "Light" exactly; any other name gives Dark.
    void setMode(const std::string& name);
    Mode getMode() const { return mode; }
    static const wchar_t* getModeName(Mode mode);
    irr::video::SColor getBackgroundColor() const;

    using IExtendableSkin::getColor;
    // Also recolours the texts in the standard colour when which is the button text.
    void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor color) override;
    // A named colour; an unknown name gives the parent's 3D highlight colour.
    irr::video::SColor getColor(const std::string& name) const;
    void setColor(std::string name, irr::video::SColor color);

    // Null for an unknown key.
    ButtonTexture* getButtonTexture(std::string name);

    // Appends a style (Dark look first) and returns its index; a name defined
    // before now refers to the new style, the older one stays reachable by index.
    irr::u32 addButtonStyle(std::string name, const std::array<ButtonStyle, 2>& looks);
    irr::u32 addButtonStyle(std::string name, const ButtonStyle& look);
    // The index to give a button as its element id; -1 for an unknown name.
    irr::s32 getButtonStyle(std::string name);
    // The look of the current mode; null for an index beyond the table.
    ButtonStyle* getButtonStyle(unsigned index);
    irr::u32 getButtonStyleCount() const;

    // Recomputes the button, check box and message box sizes for the screen.
    void OnScreenChanged();
    irr::s32 getButtonWidth() const { return buttonWidth; }
    irr::s32 getButtonHeight() const { return buttonHeight; }
    irr::s32 getCheckBoxWidth() const { return checkBoxWidth; }
    irr::s32 getCheckMarkSize() const { return checkMarkSize; }

    // Sets the alpha of all engine GUI colours (texts in the standard colour keep theirs).
    void setGUITransparency(int alpha);
    // The engine GUI colours as at construction, RGB scaled by factor.
    void setGUIBrightness(float factor);

    // The standard button pane, pressed or not, tinted with color (null: white).
    void drawStandardButton(const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                            bool pressed, irr::video::SColor* color);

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
    void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                  const irr::core::position2di position, irr::u32 starttime = 0, irr::u32 currenttime = 0,
                  bool loop = false, const irr::core::rect<irr::s32>* clip = 0) override;
    void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                         const irr::core::rect<irr::s32>& pos, const irr::core::rect<irr::s32>* clip = 0) override;
    irr::gui::EGUI_SKIN_TYPE getType() const override;

    // How often a gradient button's pane was drawn into a picture.
    int getGradientPictureBuilds() const { return gradientPictures.getBuilds(); }

    // The file browser's icons; owned by the skin.
    IItemSelectIconSource* iconSource = nullptr;

private:
    // The texture of a media file (null when it does not load; reported once).
    irr::video::ITexture* loadTexture(const std::string& file);
    // The same file, loaded when first drawn.
    TextureOnDemand textureOnDemand(const std::string& file);
    ButtonTexture* addButtonTexture(const std::string& key, const std::string& file, irr::f32 cornerFactor,
                                    irr::f32 screenFactor);
    void reportMissing(const std::string& path);
    void addStandardButtonStyles();
    void registerModeExtensions();
    const ButtonStyle& lookOf(irr::gui::IGUIElement* element) const;
    // A pane texture, or a flat rectangle of the tint when the texture did not load.
    void drawPane(ButtonTexture* pane, const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                  const irr::video::SColor* tint);
    void drawGradientPane(const ButtonStyle& look, irr::video::ITexture* image, const irr::core::rect<irr::s32>& rect,
                          const irr::core::rect<irr::s32>* clip);
    void drawStyleIcon(irr::video::ITexture* icon, const irr::core::rect<irr::s32>& area,
                       const irr::core::rect<irr::s32>* clip);
    void applyTextColor(irr::gui::IGUIElement* element, const ButtonStyle& look);

    SystemManager* systemManager = nullptr;
    PathResolver resolvePath;
    Drawer2D* drawer;
    irr::video::IVideoDriver* driver;
    // The gradient buttons' pictures: the menu bar's, drawn every frame.
    PanePictures gradientPictures;
    TextureOnDemand buttonImage;
    TextureOnDemand buttonPressedImage;
    TextureOnDemand checkMarkTexture;
    std::map<std::string, int> styleIndices;
    std::vector<std::array<ButtonStyle, 2>> styles;
    std::map<std::string, ButtonTexture*> buttonTextures;
    std::map<std::string, irr::video::SColor> namedColors;
    // Button pictures used within that many draws are kept (PanePictures::setKept).
    static constexpr unsigned long kButtonPicturesInUse = 256;
    ButtonTexture* bNormal = nullptr;
    ButtonTexture* bPressed = nullptr;
    ButtonTexture* sunkenPane = nullptr;
    ButtonTexture* sunkenPaneFlat = nullptr;
    ButtonTexture* guiRectangle = nullptr;
    ButtonTexture* windowBg = nullptr;
    ButtonTexture* windowBgBright = nullptr;
    ButtonTexture* windowShadow = nullptr;
    int standardStyleIndex = -1;
    irr::video::SColor windowTint[2];
    std::vector<irr::video::SColor> defaultColors;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int checkBoxWidth = 0;
    int checkMarkSize = 0;
    Mode mode = Dark;
    std::set<std::string> reportedMissing;
};
