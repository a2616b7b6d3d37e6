#include "panels/PanelSetupWindow.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

using namespace irr;

PanelSetupWindow::PanelSetupWindow(gui::IGUIEnvironment* env, int W, int H, int b, s32 cancelStyle, s32 okStyle)
    : width(static_cast<int>(0.6 * W + 3)), height(H), screenWidth(W) {
    const int w = width;
    // The two columns: the kinds on the left, the page's panels on the right.
    const int left2 = static_cast<int>(0.3 * W - 2);
    const int right1 = static_cast<int>(0.3 * W + 3);
    const int right2 = static_cast<int>(0.6 * W - 2);
    const int tenth = static_cast<int>(0.1 * W);
    const int fifth = static_cast<int>(0.2 * W);
    const int middle = static_cast<int>(0.45 * W);
    using R = core::rect<s32>;

    window = env->addWindow(R(0, 0, w, H - 1), false, L"", nullptr, -1);
    window->setDrawTitlebar(false);
    window->getCloseButton()->setVisible(false);

    auto title = [&](const R& r, const wchar_t* text, bool centred) {
        gui::IGUIStaticText* t = env->addStaticText(text, r, false, false, window, -1, false);
        if (centred) t->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
        return t;
    };
    auto list = [&](const R& r) {
        gui::IGUIListBox* l = env->addListBox(r, window, -1, true);
        l->setItemHeight(b);
        return l;
    };
    auto button = [&](const R& r, const wchar_t* text, s32 id = -1) { return env->addButton(r, window, id, text); };

    kindsTitle = title(R(5, 10, left2, b + 10), L"available Panels:", false);
    kinds = list(R(5, b + 15, left2, H - 5 * b - 25));
    add = button(R(5, H - 5 * b - 20, left2, H - 4 * b - 20), L"Add");
    previousPage = button(R(5, H - 4 * b - 15, tenth, H - 3 * b - 15), L"<");
    pageLabel = title(R(tenth, H - 4 * b - 15, fifth, H - 3 * b - 15), L"Page:0", true);
    nextPage = button(R(fifth, H - 4 * b - 15, left2, H - 3 * b - 15), L">");
    pagePanelsTitle = title(R(right1, 10, right2, b + 10), L"actual Panels:", false);
    pagePanels = list(R(right1, b + 15, right2, H - 6 * b - 30));
    pageDown = button(R(right1, H - 6 * b - 25, middle, H - 5 * b - 25), L"PageDwn");
    pageUp = button(R(middle, H - 6 * b - 25, right2, H - 5 * b - 25), L"PageUp");
    moveToTop = button(R(right1, H - 5 * b - 20, right2, H - 4 * b - 20), L"Move to Top");
    removePanel = button(R(right1, H - 4 * b - 15, right2, H - 3 * b - 15), L"Remove");
    edit = button(R(right1, H - 3 * b - 10, right2, H - 2 * b - 10), L"Edit");
    const int bottom1 = H - b - 10, bottom2 = H - 10;
    cancel = button(R(w / 7 - w / 28, bottom1, 2 * w / 7 + w / 28, bottom2), L"Cancel", cancelStyle);
    help = button(R(3 * w / 7 - w / 28, bottom1, 4 * w / 7 + w / 28, bottom2), L"Help");
    ok = button(R(5 * w / 7 - w / 28, bottom1, 6 * w / 7 + w / 28, bottom2), L"Ok", okStyle);
    window->setVisible(false);
    fitTexts(env->getSkin() ? env->getSkin()->getFont() : nullptr);
}

void PanelSetupWindow::fitTexts(gui::IGUIFont* font) {
    const int W = screenWidth;
    const int left2 = static_cast<int>(0.3 * W - 2);
    const int right1 = static_cast<int>(0.3 * W + 3);
    const int right2 = static_cast<int>(0.6 * W - 2);
    int tenth = static_cast<int>(0.1 * W);
    int fifth = static_cast<int>(0.2 * W);
    int middle = static_cast<int>(0.45 * W);
    // A few pixels of the button's frame around a text; the label has room for a page number of two digits.
    auto need = [font](const wchar_t* text) { return font ? static_cast<int>(font->getDimension(text).Width) + 6 : 0; };
    const int label = need(L"Page:00");
    if (label > fifth - tenth) {
        tenth = (5 + left2) / 2 - label / 2;
        fifth = tenth + label;
    }
    const int down = need(L"PageDwn"), up = need(L"PageUp");
    if (down > middle - right1 || up > right2 - middle) middle = right1 + (right2 - right1) * down / (down + up);
    auto place = [](gui::IGUIElement* e, int x1, int x2) {
        core::rect<s32> r = e->getRelativePosition();
        r.UpperLeftCorner.X = x1;
        r.LowerRightCorner.X = x2;
        e->setRelativePosition(r);
    };
    place(previousPage, 5, tenth);
    place(pageLabel, tenth, fifth);
    place(nextPage, fifth, left2);
    place(pageDown, right1, middle);
    place(pageUp, middle, right2);
}

void PanelSetupWindow::remove() {
    if (window) window->remove();
    window = nullptr;
}
