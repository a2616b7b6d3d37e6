#include "core/InputDialog.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

using namespace irr;

gui::IGUIWindow* addInputDialog(gui::IGUIEnvironment* environment, const wchar_t* caption,
                                const wchar_t* explanation, const wchar_t* text, bool modal, bool withCancel,
                                int editBoxId, int okId, int cancelId) {
    const core::dimension2d<u32> screen = environment->getVideoDriver()->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width), h = static_cast<s32>(screen.Height);
    gui::IGUIFont* font = environment->getSkin() ? environment->getSkin()->getFont() : nullptr;
    const s32 th = font ? static_cast<s32>(font->getDimension(L"OK").Height) : 0;
    const s32 ww = static_cast<s32>(0.75 * w), wh = static_cast<s32>(0.5 * h);
    const s32 left = static_cast<s32>(0.025 * ww), right = static_cast<s32>(0.975 * ww);

    gui::IGUIWindow* window = environment->addWindow(
        core::rect<s32>(w / 2 - ww / 2, h / 3 - wh / 2, w / 2 + ww / 2, h / 3 + wh / 2), modal, caption, nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);

    gui::IGUIStaticText* info = environment->addStaticText(
        explanation, core::rect<s32>(left, 10, right, 4 * th + 10), false, true, window, -1, false);
    info->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    environment->addEditBox(text, core::rect<s32>(left, 5 * th + 10, right, 6 * th + 14), true, window, editBoxId);
    if (withCancel) {
        environment->addButton(core::rect<s32>(left, static_cast<s32>(0.8 * wh), static_cast<s32>(0.45 * ww), wh - 10),
                               window, cancelId, L"Cancel");
    }
    environment->addButton(
        core::rect<s32>(static_cast<s32>(0.55 * ww), static_cast<s32>(0.8 * wh), right, wh - 10), window, okId, L"Ok");
    return window;
}
