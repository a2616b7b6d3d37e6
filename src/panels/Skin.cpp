#include "panels/Skin.h"

#include "gui/draw/LoadTextureFile.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/widgets/AggregateSkinExtension.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/ScrollBarSkinExtension.h"
#include "panels/RectangularAggregation.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

using namespace irr;

const video::SColor Skin::bgColor[2] = {video::SColor(0xff40465b), video::SColor(0xffd5d6dd)};

namespace {

using ModeColors = const video::SColor[2];

ModeColors buttonTextColor = {video::SColor(0xffffffff), video::SColor(0xff000000)};
ModeColors listBoxBgColor = {video::SColor(0xff545c78), video::SColor(0xfff5f5ff)};
ModeColors scrollBarBgColor = {video::SColor(0xff40465b), video::SColor(0xff9a9ba8)};
ModeColors editBoxBgColor = {video::SColor(0xff545c78), video::SColor(0xffa8ae94)};
ModeColors editBoxFocusedBgColor = {video::SColor(0xff757e9f), video::SColor(0xffdfe7ff)};
ModeColors scrollHandleColor = {video::SColor(0xff7ab4ff), video::SColor(0xff7ab4ff)};
ModeColors scrollBackgroundColor = {video::SColor(0xff606060), video::SColor(0xffffffff)};
ModeColors lightBgListItemColor = {video::SColor(0xff2b4055), video::SColor(0xff9db5cd)};
ModeColors darkBgListItemColor = {video::SColor(0xff1d2c39), video::SColor(0xff789bba)};
const char* const sunkenPaneBgAlphaImagePath[2] = {"media/sunkenPaneBgAlpha.png",
                                                   "media/sunkenPaneBgAlphaLight.png"};
const wchar_t* const modeName[2] = {L"Dark", L"Light"};
const std::unordered_map<std::string, Skin::Mode> modeNameMap = {{"Dark", Skin::Dark}, {"Light", Skin::Light}};

const char* const scrollHandleImage = "media/button_normal_bright.png";
const char* const scrollTrackImage = "media/button_normal_pressed_bright.png";

constexpr u32 kEngineColorCount = gui::EGDC_COUNT;  // EGDC_3D_DARK_SHADOW .. EGDC_FOCUSED_EDITABLE

// sqrt(width * height) of the screen: the length the screen-relative sizes scale with.
double screenScale(video::IVideoDriver* driver) {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    return std::sqrt(static_cast<double>(screen.Width) * static_cast<double>(screen.Height));
}

// One channel of setGUIBrightness: truncated, only the low 8 bits kept.
u32 scaledChannel(u32 channel, float factor) {
    const double v = static_cast<double>(channel) * static_cast<double>(factor);
    if (!std::isfinite(v)) return 0;
    return static_cast<u32>(static_cast<s64>(std::clamp(v, -1e15, 1e15))) & 0xffu;
}

}  // namespace

Skin::Skin(gui::IGUISkin* parentSkin, IrrlichtDevice* device, Drawer2D* drawer_, PathResolver resolvePath_,
           Mode mode_)
    : IExtendableSkin(parentSkin, drawer_, device),
      resolvePath(std::move(resolvePath_)),
      drawer(drawer_),
      driver(device->getVideoDriver()),
      gradientPictures(device->getVideoDriver(), drawer_) {
    if (!resolvePath) resolvePath = [](const std::string& path) { return path; };
    const f32 s = static_cast<f32>(screenScale(driver));

    registerExtension(new ScrollBarSkinExtension(this, {video::SColor(0xffffffff), video::SColor(0xffc4c6c9)}, 0.1f,
                                                 0.3f),
                      1);
    video::ITexture* handle = loadTexture(scrollHandleImage);
    video::ITexture* track = loadTexture(scrollTrackImage);
    registerExtension(new ScrollBarImageSkinExtension(this, {video::SColor(0xffffffff), video::SColor(0xffffffff)},
                                                      0.09f, 0.3f, drawer, 0.33f, s * 0.01f, 0.0f, handle, track),
                      11);
    registerExtension(new RectangularAggregation(this), 8);
    registerExtension(new AggregateSkinExtension(this, false, true, loadTexture("media/sunkenPaneBg.png"), nullptr,
                                                 false),
                      9);
    registerExtension(new IAggregatableSkinExtension(this, true, false), 0);

    defaultColors.clear();
    for (u32 i = 0; i < kEngineColorCount; ++i) {
        defaultColors.push_back(parentSkin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i)));
    }
    OnScreenChanged();

    checkMarkTexture = textureOnDemand("media/tick.png");
    buttonImage = textureOnDemand("media/button.png");
    buttonPressedImage = textureOnDemand("media/button_pressed.png");

    bNormal = addButtonTexture("bNormal", "media/button_normal_bright.png", 0.164f, 0.164f);
    bPressed = addButtonTexture("bPressed", "media/button_normal_pressed_bright.png", 0.164f, 0.164f);
    // The buttons (the menu bar's, drawn every frame at a few sizes) are
    // copied from pictures instead of filtered from their image again; a
    // dialog with more button sizes than pictures draws the rest directly.
    for (ButtonTexture* button : {bNormal, bPressed})
        if (button) button->setPicturesKept(true, kButtonPicturesInUse);
    gradientPictures.setKept(true, kButtonPicturesInUse);
    sunkenPane = addButtonTexture("sunkenPane", "media/sunkenPaneBg.png", 0.33f, 0.01f);
    guiRectangle = addButtonTexture("guiRectangle", "media/guiRectangle.png", 0.4f, 0.015f);
    sunkenPaneFlat = addButtonTexture("sunkenPaneFlat", "media/sunkenPaneFlat.png", 0.33f, 0.01f);
    windowBg = addButtonTexture("windowBg", "media/windowBg.png", 0.4f, 0.1f);
    windowBgBright = addButtonTexture("windowBgBright", "media/windowBgBright.png", 0.4f, 0.1f);
    windowShadow = addButtonTexture("windowShadow", "media/windowShadow.png", 0.4f, 0.1f);
    // The flight display's panes. Those drawn smaller than their image, every
    // frame at a few sizes and tints (the value boxes, the read-outs below
    // the tapes), are copied from pictures, the value boxes' opaque middles
    // unblended, instead of filtered from the image's smaller mipmaps with
    // the anisotropic filter each frame.
    for (const char* name : {"pfdRect", "pfdLabel", "pfdLabel2"})
        if (ButtonTexture* box = addButtonTexture(name, std::string("media/") + name + ".png", 0.3f, 0.05f))
            box->setPicturesKept(true, kButtonPicturesInUse);
    addButtonTexture("labelBg", "media/labelBg.png", 0.3f, 0.05f);
    addButtonTexture("label3DBg", "media/label3DBg.png", 0.1f, 0.05f);
    addButtonTexture("drawing", "media/drawing.png", 0.22f, 0.05f);

    video::ITexture* ascending = loadTexture("media/ascending.png");
    video::ITexture* descending = loadTexture("media/descending.png");
    video::ITexture* mkdir = loadTexture("media/mkdir.png");
    video::ITexture* file = loadTexture("media/file.png");
    video::ITexture* folder = loadTexture("media/folder.png");
    iconSource = new IItemSelectIconSource(ascending, descending, mkdir, file, folder);

    addStandardButtonStyles();
    standardStyleIndex = getButtonStyle("stdNormal");

    windowTint[Dark] = video::SColor(0xff283c4e);
    windowTint[Light] = video::SColor(0xffffffff);
    parentSkin->setColor(gui::EGDC_GRAY_TEXT, video::SColor(0xff808080));
    parentSkin->setColor(gui::EGDC_HIGH_LIGHT, video::SColor(0xff0092d1));

    setMode(mode_);
}

Skin::~Skin() {
    for (auto& entry : buttonTextures) delete entry.second;
    buttonTextures.clear();
    getParentSkin()->drop();
    delete iconSource;
}

void Skin::reportMissing(const std::string& path) {
    // The GUI stays usable without the image; say once which file is wanted.
    if (reportedMissing.insert(path).second) {
        std::fprintf(stderr, "Skin: cannot load texture \"%s\"; drawing without it\n", path.c_str());
    }
}

video::ITexture* Skin::loadTexture(const std::string& file) {
    const std::string path = resolvePath(file);
    video::ITexture* texture = loadTextureFile(driver, path.c_str());
    if (!texture) reportMissing(path);
    return texture;
}

TextureOnDemand Skin::textureOnDemand(const std::string& file) {
    return TextureOnDemand(driver, resolvePath(file), [this](const std::string& path) { reportMissing(path); });
}

ButtonTexture* Skin::addButtonTexture(const std::string& key, const std::string& file, f32 cornerFactor,
                                      f32 screenFactor) {
    const std::string path = resolvePath(file);
    ButtonTexture* texture = new ButtonTexture(driver, drawer, path, cornerFactor, screenFactor,
                                               [this](const std::string& missing) { reportMissing(missing); });
    ButtonTexture*& slot = buttonTextures[key];
    delete slot;
    slot = texture;
    return texture;
}

void Skin::setMode(Mode m) {
    mode = m == Light ? Light : Dark;
    setColor(gui::EGDC_BUTTON_TEXT, buttonTextColor[mode]);
    setColor(gui::EGDC_3D_HIGH_LIGHT, listBoxBgColor[mode]);
    setColor(gui::EGDC_EDITABLE, editBoxBgColor[mode]);
    setColor(gui::EGDC_FOCUSED_EDITABLE, editBoxFocusedBgColor[mode]);
    setColor(gui::EGDC_SCROLLBAR, scrollBarBgColor[mode]);
    namedColors["bg"] = bgColor[mode];
    registerModeExtensions();
}

void Skin::registerModeExtensions() {
    video::ITexture* pane = loadTexture(sunkenPaneBgAlphaImagePath[mode]);
    registerExtension(new AggregateSkinExtension(this, true, true, pane, nullptr, false), 2);
    registerExtension(new AggregateSkinExtension(this, true, false, pane, nullptr, false), 5);
    registerExtension(new AggregateSkinExtension(this, false, true, pane, nullptr, false), 3);
    registerExtension(new AggregateSkinExtension(this, false, false, pane, nullptr, false), 4);
    registerExtension(new AggregateSkinExtension(this, true, false, pane, &lightBgListItemColor[mode], false), 6);
    registerExtension(new AggregateSkinExtension(this, true, false, pane, &darkBgListItemColor[mode], false), 7);

    const f32 s = static_cast<f32>(screenScale(driver));
    video::ITexture* handle = loadTexture(scrollHandleImage);
    video::ITexture* track = loadTexture(scrollTrackImage);
    registerExtension(new ScrollBarImageSkinExtension(this, {scrollHandleColor[mode], scrollBackgroundColor[mode]},
                                                      0.09f, 0.3f, drawer, 0.33f, s * 0.01f, 0.0f, handle, track),
                      10);
}

void Skin::setMode(const std::string& name) {
    const auto it = modeNameMap.find(name);
    setMode(it == modeNameMap.end() ? Dark : it->second);
}

const wchar_t* Skin::getModeName(Mode m) { return modeName[m == Light ? Light : Dark]; }

video::SColor Skin::getBackgroundColor() const { return bgColor[mode]; }

void Skin::setColor(gui::EGUI_DEFAULT_COLOR which, video::SColor color) {
    IExtendableSkin::setColor(which, color);
    if (which == gui::EGDC_BUTTON_TEXT) setAllBeautifulTextStandardColor(color);
}

video::SColor Skin::getColor(const std::string& name) const {
    const auto it = namedColors.find(name);
    return it != namedColors.end() ? it->second : IExtendableSkin::getColor(gui::EGDC_3D_HIGH_LIGHT);
}

void Skin::setColor(std::string name, video::SColor color) { namedColors[std::move(name)] = color; }

ButtonTexture* Skin::getButtonTexture(std::string name) {
    const auto it = buttonTextures.find(name);
    return it == buttonTextures.end() ? nullptr : it->second;
}

u32 Skin::addButtonStyle(std::string name, const std::array<ButtonStyle, 2>& looks) {
    styles.push_back(looks);
    const int index = static_cast<int>(styles.size() - 1);
    styleIndices[std::move(name)] = index;
    return static_cast<u32>(index);
}

u32 Skin::addButtonStyle(std::string name, const ButtonStyle& look) {
    return addButtonStyle(std::move(name), std::array<ButtonStyle, 2>{look, look});
}

s32 Skin::getButtonStyle(std::string name) {
    const auto it = styleIndices.find(name);
    return it == styleIndices.end() ? -1 : it->second;
}

ButtonStyle* Skin::getButtonStyle(unsigned index) {
    return index < styles.size() ? &styles[index][mode] : nullptr;
}

u32 Skin::getButtonStyleCount() const { return static_cast<u32>(styles.size()); }

void Skin::OnScreenChanged() {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const double s = screenScale(driver);
    buttonHeight = static_cast<int>(0.049410625 * s);
    buttonWidth = nearestInt(0.12649 * s);
    checkBoxWidth = (buttonHeight * 6) / 10;
    checkMarkSize = (checkBoxWidth * 64) / 50;
    if (checkMarkSize % 2 == 0) ++checkMarkSize;  // odd: the mark has a centre pixel
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    setSize(gui::EGDS_CHECK_BOX_WIDTH, checkBoxWidth);
    setSize(gui::EGDS_BUTTON_WIDTH, buttonWidth);
    setSize(gui::EGDS_BUTTON_HEIGHT, buttonHeight);
    setSize(gui::EGDS_MESSAGE_BOX_GAP_SPACE, 10);
    setSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_WIDTH, w / 8);
    setSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_WIDTH, w / 2);
    setSize(gui::EGDS_MESSAGE_BOX_MIN_TEXT_HEIGHT, h / 8);
    setSize(gui::EGDS_MESSAGE_BOX_MAX_TEXT_HEIGHT, h / 2);
}

void Skin::setGUITransparency(int alpha) {
    gui::IGUISkin* parent = getParentSkin();
    for (u32 i = 0; i < kEngineColorCount; ++i) {
        const auto which = static_cast<gui::EGUI_DEFAULT_COLOR>(i);
        const u32 rgb = parent->getColor(which).color & 0x00ffffffu;
        parent->setColor(which, video::SColor(static_cast<u32>(alpha) * 0x1000000u + rgb));
    }
}

void Skin::setGUIBrightness(float factor) {
    gui::IGUISkin* parent = getParentSkin();
    for (u32 i = 0; i < kEngineColorCount && i < defaultColors.size(); ++i) {
        const auto which = static_cast<gui::EGUI_DEFAULT_COLOR>(i);
        const video::SColor d = defaultColors[i];
        parent->setColor(which, video::SColor(parent->getColor(which).getAlpha(), scaledChannel(d.getRed(), factor),
                                              scaledChannel(d.getGreen(), factor), scaledChannel(d.getBlue(), factor)));
    }
}

gui::EGUI_SKIN_TYPE Skin::getType() const { return gui::EGST_UNKNOWN; }
