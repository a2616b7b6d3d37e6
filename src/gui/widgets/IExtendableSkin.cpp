#include "gui/widgets/IExtendableSkin.h"

#include <set>

using namespace irr;

namespace {

// Addresses of every living extendable skin (main thread only).
std::set<void*> extendableSkins;

}  // namespace

bool isExtendableSkin(void* skin) { return extendableSkins.count(skin) > 0; }

IExtendableSkin::IExtendableSkin(gui::IGUISkin* parentSkin_, Drawer2D* drawer_, IrrlichtDevice* device_)
    : drawer(drawer_), device(device_), parentSkin(parentSkin_) {
    extendableSkins.insert(static_cast<gui::IGUISkin*>(this));
}

IExtendableSkin::~IExtendableSkin() {
    extendableSkins.erase(static_cast<gui::IGUISkin*>(this));
    // An object filed under several keys is deleted once.
    std::set<ISkinExtension*> owned;
    for (auto& byName : extensions) {
        for (auto& byId : byName.second) owned.insert(byId.second);
    }
    extensions.clear();
    for (ISkinExtension* e : owned) delete e;
}

video::SColor IExtendableSkin::getColor(gui::EGUI_DEFAULT_COLOR color) const { return parentSkin->getColor(color); }

void IExtendableSkin::setColor(gui::EGUI_DEFAULT_COLOR which, video::SColor newColor) {
    parentSkin->setColor(which, newColor);
}

s32 IExtendableSkin::getSize(gui::EGUI_DEFAULT_SIZE size) const { return parentSkin->getSize(size); }

const wchar_t* IExtendableSkin::getDefaultText(gui::EGUI_DEFAULT_TEXT text) const {
    return parentSkin->getDefaultText(text);
}

void IExtendableSkin::setDefaultText(gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText) {
    parentSkin->setDefaultText(which, newText);
}

void IExtendableSkin::setSize(gui::EGUI_DEFAULT_SIZE which, s32 size) { parentSkin->setSize(which, size); }

gui::IGUIFont* IExtendableSkin::getFont(gui::EGUI_DEFAULT_FONT which) const { return parentSkin->getFont(which); }

void IExtendableSkin::setFont(gui::IGUIFont* font, gui::EGUI_DEFAULT_FONT which) { parentSkin->setFont(font, which); }

gui::IGUISpriteBank* IExtendableSkin::getSpriteBank() const { return parentSkin->getSpriteBank(); }

void IExtendableSkin::setSpriteBank(gui::IGUISpriteBank* bank) { parentSkin->setSpriteBank(bank); }

u32 IExtendableSkin::getIcon(gui::EGUI_DEFAULT_ICON icon) const { return parentSkin->getIcon(icon); }

void IExtendableSkin::setIcon(gui::EGUI_DEFAULT_ICON icon, u32 index) { parentSkin->setIcon(icon, index); }

void IExtendableSkin::draw3DButtonPaneStandard(gui::IGUIElement* element, const core::rect<s32>& rect,
                                               const core::rect<s32>* clip) {
    parentSkin->draw3DButtonPaneStandard(element, rect, clip);
}

void IExtendableSkin::draw3DButtonPanePressed(gui::IGUIElement* element, const core::rect<s32>& rect,
                                              const core::rect<s32>* clip) {
    parentSkin->draw3DButtonPanePressed(element, rect, clip);
}

void IExtendableSkin::draw3DSunkenPane(gui::IGUIElement* element, video::SColor bgcolor, bool flat,
                                       bool fillBackGround, const core::rect<s32>& rect, const core::rect<s32>* clip) {
    parentSkin->draw3DSunkenPane(element, bgcolor, flat, fillBackGround, rect, clip);
}

core::rect<s32> IExtendableSkin::draw3DWindowBackground(gui::IGUIElement* element, bool drawTitleBar,
                                                        video::SColor titleBarColor, const core::rect<s32>& rect,
                                                        const core::rect<s32>* clip,
                                                        core::rect<s32>* checkClientArea) {
    return parentSkin->draw3DWindowBackground(element, drawTitleBar, titleBarColor, rect, clip, checkClientArea);
}

void IExtendableSkin::draw3DMenuPane(gui::IGUIElement* element, const core::rect<s32>& rect,
                                     const core::rect<s32>* clip) {
    parentSkin->draw3DMenuPane(element, rect, clip);
}

void IExtendableSkin::draw3DToolBar(gui::IGUIElement* element, const core::rect<s32>& rect,
                                    const core::rect<s32>* clip) {
    parentSkin->draw3DToolBar(element, rect, clip);
}

void IExtendableSkin::draw3DTabButton(gui::IGUIElement* element, bool active, const core::rect<s32>& rect,
                                      const core::rect<s32>* clip, gui::EGUI_ALIGNMENT alignment) {
    parentSkin->draw3DTabButton(element, active, rect, clip, alignment);
}

void IExtendableSkin::draw3DTabBody(gui::IGUIElement* element, bool border, bool background,
                                    const core::rect<s32>& rect, const core::rect<s32>* clip, s32 tabHeight,
                                    gui::EGUI_ALIGNMENT alignment) {
    parentSkin->draw3DTabBody(element, border, background, rect, clip, tabHeight, alignment);
}

void IExtendableSkin::drawIcon(gui::IGUIElement* element, gui::EGUI_DEFAULT_ICON icon,
                               const core::position2di position, u32 starttime, u32 currenttime, bool loop,
                               const core::rect<s32>* clip) {
    parentSkin->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
}

void IExtendableSkin::draw2DRectangle(gui::IGUIElement* element, const video::SColor& color,
                                      const core::rect<s32>& pos, const core::rect<s32>* clip) {
    parentSkin->draw2DRectangle(element, color, pos, clip);
}

gui::EGUI_SKIN_TYPE IExtendableSkin::getType() const { return gui::EGST_UNKNOWN; }

bool IExtendableSkin::isFiledElsewhere(const ISkinExtension* extension, const std::string& name, u32 id) const {
    for (const auto& byName : extensions) {
        for (const auto& byId : byName.second) {
            if (byId.second == extension && (byName.first != name || byId.first != id)) return true;
        }
    }
    return false;
}

void IExtendableSkin::registerExtension(ISkinExtension* extension, u32 id) {
    if (!extension) return;
    const std::string& name = extension->getName();
    ISkinExtension*& slot = extensions[name][id];
    ISkinExtension* old = slot;
    if (old == extension) return;  // already filed here: deleting it would leave the slot dangling
    slot = extension;
    if (old && !isFiledElsewhere(old, name, id)) delete old;
}

ISkinExtension* IExtendableSkin::getExtension(const std::string& name, u32 id) {
    const auto byName = extensions.find(name);
    if (byName == extensions.end()) return nullptr;
    const auto byId = byName->second.find(id);
    return byId == byName->second.end() ? nullptr : byId->second;
}

gui::IGUISkin* IExtendableSkin::getParentSkin() { return parentSkin; }

IrrlichtDevice* IExtendableSkin::getDevice() { return device; }

Drawer2D* IExtendableSkin::getDrawer2D() { return drawer; }
