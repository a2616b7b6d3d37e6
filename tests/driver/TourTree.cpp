#include "TourTree.h"

#include "online/stats/RateMeGUIElement.h"
#include "online/sync/SyncManager.h"
#include "support/FrameHook.h"

#include "aircraft/EngineSensorsConfigurator.h"
#include "aircraft/LogbookElement.h"

#include "core/Context.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/CallbackInsertGUIElement.h"
#include "gui/widgets/DrawFocusGUIElement.h"
#include "gui/widgets/OutsideCancelWindow.h"
#include "map2d/Map2D.h"
#include "panels/PanelManager.h"
#include "panels/PrimaryInstruments.h"
#include "panels/instruments/Altimeter.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/SlipIndicator.h"
#include "util/utf8.h"
#include "panels/MessageOverlay.h"

#include <irrlicht.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace tour {

namespace {

// The numerals of the altimeter's dial begin 0.58 of the dial's radius from
// its centre (media/alt_bg.png): what is written on the dial stays inside.
constexpr double kAltimeterFreeMiddle = 0.58;

std::string shortText(const wchar_t* text) {
    std::string s = convertWStringToUtf8String(text ? text : L"");
    for (char& c : s)
        if (c == '\n') c = '|';
    return s.size() > 48 ? s.substr(0, 45) + "..." : s;
}

std::string nameOf(gui::IGUIElement* e) {
    std::string kind = e->getName() && *e->getName() ? e->getName() : e->getTypeName();
    const std::string text = shortText(e->getText());
    if (!text.empty()) return kind + " \"" + text + "\"";
    const core::rect<s32> r = e->getAbsolutePosition();
    return kind + " at " + std::to_string(r.UpperLeftCorner.X) + "," + std::to_string(r.UpperLeftCorner.Y);
}

bool isOverlayKind(gui::IGUIElement* e) {
    switch (e->getType()) {
        case gui::EGUIET_WINDOW:
        case gui::EGUIET_MODAL_SCREEN:
        case gui::EGUIET_MESSAGE_BOX:
        case gui::EGUIET_CONTEXT_MENU: return true;
        // The input device's focus frame is drawn over everything on purpose.
        // The engine sensor configurator is a layer over the whole screen that holds its window.
        // The tour's frame hook draws nothing; the engine gives it a pixel at the origin, where
        // the portrait menu bar has a button.
        default:
            // The logbook window is such a layer too: the page's controls lie under it while it is open.
            // A callback element over the whole of its window is a layer of that window's own
            // (the preferences dialog's click area over its descriptions and its panes behind them).
            if (dynamic_cast<CallbackInsertGUIElement*>(e) && e->getParent() &&
                e->getRelativePosition().getSize() == e->getParent()->getRelativePosition().getSize())
                return true;
            return dynamic_cast<CMBox*>(e) != nullptr || dynamic_cast<DrawFocusGUIElement*>(e) != nullptr ||
                   dynamic_cast<EngineSensorsConfigurator*>(e) != nullptr || dynamic_cast<FrameHook*>(e) != nullptr ||
                   dynamic_cast<LogbookElement*>(e) != nullptr ||
                   // The sync window and the rating prompt hold their boxes in such a layer over the screen.
                   dynamic_cast<SyncManager*>(e) != nullptr || dynamic_cast<RateMeGUIElement*>(e) != nullptr;
    }
}

void measure(gui::IGUIElement* e, gui::IGUISkin* skin, screen::Widget& w) {
    const wchar_t* text = e->getText();
    if (!text || !*text) return;
    gui::IGUIFont* font = nullptr;
    core::dimension2d<u32> size(0, 0);
    if (auto* beautiful = dynamic_cast<BeautifulGUIText*>(e)) {
        auto* flexible = skin ? dynamic_cast<FlexibleFont*>(skin->getFont()) : nullptr;
        if (!flexible) return;
        const core::vector2d<f32> scale = flexible->getDefaultScale() * beautiful->getScale();
        size = flexible->getDimensionWithTabs(text, flexible->getDefaultTabSize(), scale);
    } else if (e->getType() == gui::EGUIET_STATIC_TEXT) {
        auto* label = static_cast<gui::IGUIStaticText*>(e);
        if (label->isWordWrapEnabled()) {
            size = core::dimension2d<u32>(static_cast<u32>(label->getTextWidth()),
                                          static_cast<u32>(label->getTextHeight()));
        } else if ((font = label->getActiveFont())) {
            size = font->getDimension(text);
        }
    } else if (e->getType() == gui::EGUIET_BUTTON) {
        if ((font = static_cast<gui::IGUIButton*>(e)->getActiveFont())) size = font->getDimension(text);
    } else if (e->getType() == gui::EGUIET_EDIT_BOX) {
        // An edit box scrolls a long text: only its contrast counts.
        w.text = text;
        w.textBox = w.rect;
        w.ellipsizes = true;
        return;
    } else {
        return;
    }
    w.text = text;
    w.textWidth = static_cast<int>(size.Width);
    w.textHeight = static_cast<int>(size.Height);
    w.textBox = w.rect;
}

screen::Widget widgetOf(gui::IGUIElement* e, gui::IGUISkin* skin) {
    screen::Widget w;
    w.name = nameOf(e);
    w.rect = e->getAbsolutePosition();
    w.drawn = e->getAbsoluteClippingRect();
    w.overlay = isOverlayKind(e);
    // A window paints its whole area; the wrapper that cancels a dialog on an
    // outside tap covers the screen but draws only the dialog inside it.
    if (e->getType() == gui::EGUIET_WINDOW && !dynamic_cast<OutsideCancelWindow*>(e))
        w.opaque = static_cast<gui::IGUIWindow*>(e)->getDrawBackground();
    w.handle = e;
    w.inactive = !e->isEnabled();
    measure(e, skin, w);
    // A combo box shows its chosen entry left of its arrow button.
    if (e->getType() == gui::EGUIET_COMBO_BOX) {
        auto* box = static_cast<gui::IGUIComboBox*>(e);
        if (box->getSelected() >= 0 && skin && skin->getFont()) {
            w.text = box->getItem(static_cast<u32>(box->getSelected()));
            const core::dimension2d<u32> size = skin->getFont()->getDimension(w.text.c_str());
            w.textWidth = static_cast<int>(size.Width);
            w.textHeight = static_cast<int>(size.Height);
            w.textBox = w.rect;
            w.textBox.LowerRightCorner.X -= w.rect.getHeight();
        }
        w.name = "comboBox \"" + convertWStringToUtf8String(w.text) + "\"";
    }
    // The parts of an engine widget (a combo box's button, a list's scroll bar) are its own drawing.
    for (gui::IGUIElement* child : e->getChildren())
        if (child->isVisible() && !child->isSubElement()) w.children.push_back(widgetOf(child, skin));
    return w;
}

screen::Widget pseudo(const std::string& name, const core::rect<s32>& r) {
    screen::Widget w;
    w.name = name;
    w.rect = w.drawn = r;
    return w;
}

// The map's placed text labels, each with its text measured in the panel font
// at the label's size, laid out in its box less the padding, and drawn where
// the panel clips it. The selection list lies over the map by design, and so
// does a dialog opened over the page: a label under either is not what the
// pilot reads.
void addMapLabels(Context* context, Map2D* map, const core::rect<s32>& panelRect, screen::Widget& panel) {
    const screen::Rect dialog = dialogRectangle(context);
    FlexibleFont* font = context->panelManager()->getFlexibleFont();
    for (const Map2D::RGDContent* label : map->getAllLabels()) {
        if (label->kind != 0 || !label->placed || label->text.empty()) continue;
        const core::rect<s32> r = label->rect + panelRect.UpperLeftCorner;
        core::rect<s32> shown = r;
        shown.clipAgainst(panelRect);
        if (shown.getArea() <= 0) continue;
        bool underList = false;
        for (const auto& block : map->getSelectionRects()) underList = underList || block.first.isRectCollided(r);
        if (underList || (dialog.getArea() > 0 && dialog.isRectCollided(r))) continue;
        screen::Widget w = pseudo("map label \"" + shortText(label->text.c_str()) + "\"", r);
        w.drawn = shown;
        w.text = label->text;
        w.textBox = r;
        if (label->drawBox) {
            w.textBox.UpperLeftCorner += core::vector2d<s32>(Map2D::kLabelPadX, Map2D::kLabelPadY);
            w.textBox.LowerRightCorner -= core::vector2d<s32>(Map2D::kLabelPadX, Map2D::kLabelPadY);
        }
        if (font) {
            const core::vector2d<f32> scale =
                font->getDefaultScale() * static_cast<f32>(label->textScale * map->getOptions().textSize);
            const core::dimension2d<u32> need =
                font->getDimensionWithTabs(label->text.c_str(), font->getDefaultTabSize(), scale);
            w.textWidth = static_cast<int>(need.Width);
            w.textHeight = static_cast<int>(need.Height);
        }
        panel.children.push_back(w);
    }
}

}  // namespace

screen::Picture captureWindow(IrrlichtDevice* device) {
    screen::Picture picture;
    const video::SExposedVideoData& data = device->getVideoDriver()->getExposedVideoData();
    auto* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const auto window = static_cast<Window>(data.OpenGLLinux.X11Window);
    if (!display || !window) return picture;
    const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
    // The frame's swap was sent on this connection: the image comes after it.
    XImage* image = XGetImage(display, window, 0, 0, size.Width, size.Height, AllPlanes, ZPixmap);
    if (!image) return picture;
    picture = screen::Picture(static_cast<int>(size.Width), static_cast<int>(size.Height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            picture.set(x, y, screen::Rgb{static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                                          static_cast<int>(p & 255)});
        }
    }
    XDestroyImage(image);
    return picture;
}

bool savePng(IrrlichtDevice* device, const screen::Picture& picture, const std::string& path) {
    if (picture.pixels.empty()) return false;
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(
        video::ECF_R8G8B8, core::dimension2d<u32>(static_cast<u32>(picture.width), static_cast<u32>(picture.height)));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const screen::Rgb c = picture.at(x, y);
            image->setPixel(static_cast<u32>(x), static_cast<u32>(y), video::SColor(255, c.r, c.g, c.b));
        }
    }
    const bool written = driver->writeImageToFile(image, path.c_str());
    image->drop();
    return written;
}

screen::Widget guiTree(Context* context) {
    gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
    screen::Widget root = widgetOf(env->getRootGUIElement(), env->getSkin());
    root.name = "GUI";
    // The GUI lies over the page by design (the map's buttons over the map).
    root.overlay = true;
    return root;
}

screen::Widget pageTree(Context* context) {
    PanelManager* panels = context->panelManager();
    const core::dimension2d<u32> size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    screen::Widget page = pseudo("page", core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)));
    const std::vector<IPanel*>& loaded = panels->getPanels();
    const std::vector<core::rect<s32>>& rects = panels->getPanelRectangles();
    for (size_t i = 0; i < loaded.size() && i < rects.size(); ++i) {
        if (panels->getPanelPage(loaded[i]) != panels->getCurrentPage()) continue;
        screen::Widget panel = pseudo("panel " + loaded[i]->getName(), rects[i]);
        panel.keepClear = isPrimaryInstrument(loaded[i]->getName());
        if (auto* altimeter = dynamic_cast<Altimeter*>(loaded[i])) {
            const GaugeGeometry gauge(rects[i]);
            const core::position2d<s32> c = gauge.square.getCenter();
            const s32 r = static_cast<s32>(kAltimeterFreeMiddle * 0.5 * GaugeGeometry::kDialFactor * gauge.width);
            screen::Widget middle = pseudo("altimeter dial's free middle", core::rect<s32>(c.X - r, c.Y - r, c.X + r, c.Y + r));
            middle.round = true;
            middle.children.push_back(pseudo("altimeter setting text", altimeter->getSettingTextRect()));
            panel.children.push_back(middle);
        }
        if (auto* map = dynamic_cast<Map2D*>(loaded[i])) addMapLabels(context, map, rects[i], panel);
        if (auto* slip = dynamic_cast<SlipIndicator*>(loaded[i])) {
            screen::Widget strip = pseudo("slip strip", slip->getStrip());
            if (slip->getTextBox().getArea() > 0) strip.children.push_back(pseudo("slip strip turn rate text", slip->getTextBox()));
            panel.children.push_back(strip);
        }
        page.children.push_back(panel);
    }
    if (context->messageOverlay()->isMessageBoxShown()) {
        const core::rect<s32>& box = context->messageOverlay()->getMessageBoxRect();
        screen::Widget message = pseudo("message box", box);
        // Over the map it may lie; over a primary instrument only for a glance, which the tour waits out.
        message.overlay = true;
        // The text lies 5 pixels inside the box, 10 on the right (the box layout).
        message.text = context->messageOverlay()->getMessageBoxText();
        message.textBox = core::rect<s32>(box.UpperLeftCorner.X + 5, box.UpperLeftCorner.Y + 5,
                                          box.LowerRightCorner.X - 10, box.LowerRightCorner.Y - 5);
        gui::IGUISkin* skin = context->getIrrlichtDevice()->getGUIEnvironment()->getSkin();
        if (gui::IGUIFont* font = skin ? skin->getFont() : nullptr) {
            const core::dimension2d<u32> need = font->getDimension(message.text.c_str());
            message.textWidth = static_cast<int>(need.Width);
            message.textHeight = static_cast<int>(need.Height);
        }
        page.children.push_back(message);
    }
    return page;
}

std::vector<screen::Panel> pagePanels(Context* context) {
    std::vector<screen::Panel> out;
    for (const screen::Widget& panel : pageTree(context).children)
        if (panel.name.rfind("panel ", 0) == 0) out.push_back({panel.name, panel.rect});
    return out;
}

screen::Rect dialogRectangle(Context* context) {
    gui::IGUIEnvironment* env = context->getIrrlichtDevice()->getGUIEnvironment();
    const core::dimension2d<u32> size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    screen::Rect dialog(0, 0, 0, 0);
    std::function<void(gui::IGUIElement*)> visit = [&](gui::IGUIElement* e) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            const core::rect<s32> r = child->getAbsolutePosition();
            const bool whole = r.getWidth() >= static_cast<s32>(size.Width) - 1 &&
                               r.getHeight() >= static_cast<s32>(size.Height) - 1;
            if (child->getType() == gui::EGUIET_WINDOW && !whole) {
                if (dialog.getArea() == 0) dialog = r;
                else dialog.addInternalPoint(r.UpperLeftCorner), dialog.addInternalPoint(r.LowerRightCorner);
            } else {
                visit(child);
            }
        }
    };
    visit(env->getRootGUIElement());
    return dialog;
}

void setVisible(const std::vector<const screen::Widget*>& widgets, bool visible) {
    for (const screen::Widget* w : widgets)
        if (w->handle) static_cast<gui::IGUIElement*>(const_cast<void*>(w->handle))->setVisible(visible);
}

}  // namespace tour
