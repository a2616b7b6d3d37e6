#include "gui/widgets/ChooseFromListDialog.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/OutsideCancelWindow.h"
#include "util/timing.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

const core::rect<s32> kNoChooserArea(0, 0, 0, 0);
// The rebuild waits until the screen size has been steady this long.
constexpr double kRebuildDelaySeconds = 0.33;

u32 textWidth(gui::IGUIFont* font, const std::wstring& text) {
    return font ? font->getDimension(text.c_str()).Width : 0;
}

// One unit, or as high as the entry's lines need with a pad of air.
s32 rowHeight(gui::IGUIFont* font, const std::wstring& text, s32 unit, s32 pad) {
    const s32 lines = font ? static_cast<s32>(font->getDimension(text.c_str()).Height) + pad : 0;
    return std::max(unit, lines);
}

// The window's rectangle for its width and height: centred on the W x H
// screen, or placed in the placement's area with its corner at the point,
// on the side of the point where it fits.
core::rect<s32> windowRect(s32 width, s32 height, s32 W, s32 H, const ChooseFromListPlacement* placement) {
    if (!placement) return core::rect<s32>(W / 2 - width / 2, H / 2 - height / 2, W / 2 + width / 2, H / 2 + height / 2);
    const core::rect<s32>& area = placement->area;
    auto along = [](s32 at, s32 length, s32 low, s32 high) {
        s32 start = at + length <= high ? at : at - length;
        return std::max(low, std::min(start, high - length));
    };
    const s32 x = along(placement->near.X, width, area.UpperLeftCorner.X, area.LowerRightCorner.X);
    const s32 y = along(placement->near.Y, height, area.UpperLeftCorner.Y, area.LowerRightCorner.Y);
    return core::rect<s32>(x, y, x + width, y + height);
}

void addSpacer(gui::IGUIEnvironment* env, AggregateGUIElement* list, f32 share, s32 itemId) {
    EmptyGUIElement* spacer =
        new EmptyGUIElement(env, 0.2f * share, 1.0f, 0.2f * share, 1.0f, false, false, itemId, nullptr, nullptr, kNoChooserArea);
    list->addSubElement(spacer);
    spacer->drop();
}

// Watches the clicks of the dialog's buttons; the GUI still handles every event.
class ChooseFromListEventReceiver : public IEventReceiver {
public:
    bool OnEvent(const SEvent& event) override {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
            for (size_t i = 0; i < buttons.size(); ++i) {
                if (buttons[i] && event.GUIEvent.Caller == buttons[i]) {
                    result = static_cast<int>(i);
                    running = false;
                }
            }
        }
        return false;
    }

    // Nobody chose anything while the loop ran: not the first entry.
    int result = -1;
    bool running = true;
    std::vector<gui::IGUIButton*> buttons;
};

}  // namespace

gui::IGUIWindow* createChooseFromListDialog(IrrlichtDevice* device, std::vector<gui::IGUIButton*>& buttons,
                                            const std::vector<int>& ids, const std::vector<std::wstring>& texts,
                                            const std::wstring& title, int listId, int itemId, bool modal,
                                            bool cancelOnOutsideTap, const ChooseFromListPlacement* placement) {
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    const core::dimension2d<u32> screen = device->getVideoDriver()->getScreenSize();
    const s32 W = static_cast<s32>(screen.Width), H = static_cast<s32>(screen.Height);
    const double d = std::sqrt(static_cast<double>(W) * H);
    const s32 unit = static_cast<s32>(d * 0.049410625 + 0.5);
    const s32 pad = static_cast<s32>(d * 0.01 + 0.5);

    gui::IGUIFont* font = env->getSkin() ? env->getSkin()->getFont() : nullptr;
    u32 widest = textWidth(font, title) + 4 * pad;
    for (const std::wstring& text : texts) widest = std::max(widest, textWidth(font, text) + 4 * pad);
    const s32 width = static_cast<s32>(widest);
    const size_t n = texts.size();
    std::vector<s32> rows(n);
    s32 extra = 0;  // over one unit a row
    for (size_t i = 0; i < n; ++i) {
        rows[i] = rowHeight(font, texts[i], unit, pad);
        extra += rows[i] - unit;
    }
    // A menu without a title (the map's long-tap menu) keeps no empty band above its entries.
    const s32 titleBand = title.empty() ? 0 : unit + pad;
    s32 height = static_cast<s32>(n * 1.2 * unit + 2 * pad + 0.2 * unit + extra) + titleBand;
    // Where it does not fit, the list scrolls.
    const bool placed = placement && width <= placement->area.getWidth() &&
                        placement->area.getHeight() >= std::min(height, 3 * unit + 3 * pad);
    if (!placed) placement = nullptr;
    height = std::min(height, placed ? placement->area.getHeight() : H);

    gui::IGUIWindow* window = env->addWindow(windowRect(width, height, W, H, placement), modal, L"", nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDraggable(false);
    window->setDrawTitlebar(false);

    if (titleBand > 0) {
        gui::IGUIStaticText* titleText = env->addStaticText(
            title.c_str(), core::rect<s32>(pad, pad, width - pad, unit + pad), false, false, window, -1, false);
        titleText->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    }

    const core::rect<s32> listRect(pad, titleBand + pad, width - pad, height - pad);
    AggregateGUIElement* list = new AggregateGUIElement(env, 1.0f, 1.0f, 1.0f, 1.0f, false, false, true, {}, {},
                                                        false, listId, nullptr, window, listRect);
    list->drop();  // the window holds it
    const f32 listHeight = listRect.getHeight() > 0 ? static_cast<f32>(listRect.getHeight()) : static_cast<f32>(unit);
    const f32 share = static_cast<f32>(unit) / listHeight;

    buttons.assign(n, nullptr);
    addSpacer(env, list, share, itemId);
    for (size_t i = 0; i < n; ++i) {
        gui::IGUIButton* button = env->addButton(kNoChooserArea, nullptr, ids[i], texts[i].c_str(), nullptr);
        buttons[i] = button;
        AggregatableGUIElementAdapter* row = new AggregatableGUIElementAdapter(
            env, static_cast<f32>(rows[i]) / listHeight, 4.0f, false, button, false, itemId, nullptr, nullptr, kNoChooserArea);
        list->addSubElement(row);
        row->drop();
        addSpacer(env, list, share, itemId);
    }
    if (cancelOnOutsideTap) return new OutsideCancelWindow(env, window, -1);
    return window;
}

int startChooseFromListDialog(IrrlichtDevice* device, const std::vector<int>& ids,
                              const std::vector<std::wstring>& texts, const std::wstring& title, int listId,
                              int itemId, video::SColor clear, bool modal) {
    IEventReceiver* previous = device->getEventReceiver();
    ChooseFromListEventReceiver receiver;
    device->setEventReceiver(&receiver);
    video::IVideoDriver* driver = device->getVideoDriver();
    gui::IGUIEnvironment* env = device->getGUIEnvironment();

    core::dimension2d<u32> size = driver->getScreenSize();
    double sizeChanged = getSecs();
    bool rebuildPending = false;
    auto build = [&] {
        gui::IGUIWindow* w =
            createChooseFromListDialog(device, receiver.buttons, ids, texts, title, listId, itemId, modal, false);
        // A modal window sits on its modal screen: that is what goes to the back.
        gui::IGUIElement* top = w->getParent() && w->getParent() != env->getRootGUIElement() ? w->getParent() : w;
        if (top->getParent()) top->getParent()->sendToBack(top);
        return top;
    };
    gui::IGUIElement* dialog = build();

    while (receiver.running && device->run()) {
        beginSceneClearColorAndDepth(driver, clear);
        env->drawAll();
        driver->endScene();
        device->yield();
        if (!receiver.running) break;
        if (rebuildPending && getSecs() - sizeChanged > kRebuildDelaySeconds) {
            dialog->remove();
            dialog = build();
            rebuildPending = false;
        }
        if (driver->getScreenSize() != size) {
            size = driver->getScreenSize();
            sizeChanged = getSecs();
            rebuildPending = true;
        }
    }
    dialog->remove();
    device->setEventReceiver(previous);
    return receiver.result;
}
