#include "TourTree.h"

#include "online/stats/RateMeGUIElement.h"
#include "online/sync/SyncManager.h"
#include "support/FrameHook.h"

#include "aircraft/EngineSensorsConfigurator.h"
#include "aircraft/LogbookElement.h"

#include "core/Context.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/TouchKey.h"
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

#include "support/WindowPixels.h"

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
    } else if (e->getType() == gui::EGUIET_CHECK_BOX) {
        if (skin && (font = skin->getFont())) size = font->getDimension(text);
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
    // A check box's caption starts 5 px right of its square, which takes the skin's check box width.
    if (skin && (e->getType() == gui::EGUIET_CHECK_BOX || dynamic_cast<BeautifulCheckBox*>(e)))
        w.textBox.UpperLeftCorner.X = std::min(w.rect.UpperLeftCorner.X + skin->getSize(gui::EGDS_CHECK_BOX_WIDTH) + 5,
                                               w.rect.LowerRightCorner.X);
}

screen::Widget pseudo(const std::string& name, const core::rect<s32>& r) {
    screen::Widget w;
    w.name = name;
    w.rect = w.drawn = r;
    return w;
}

// A drawn text as a widget: its measured box where it was placed, cut to what
// its clip let through (a text cut there does not fit), and drawn there.
screen::Widget drawnText(const std::string& kind, const DrawnText& t) {
    screen::Widget w = pseudo(kind + " \"" + shortText(t.text.c_str()) + "\"", t.placed);
    w.drawn = t.visible;
    w.text = t.text;
    w.textWidth = t.placed.getWidth();
    w.textHeight = t.placed.getHeight();
    w.textBox = t.visible;
    w.lineHeight = t.lineHeight;
    w.color = screen::Rgb{static_cast<int>(t.color.getRed()), static_cast<int>(t.color.getGreen()),
                          static_cast<int>(t.color.getBlue())};
    return w;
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
    switch (e->getType()) {
        case gui::EGUIET_BUTTON:
        case gui::EGUIET_CHECK_BOX:
        case gui::EGUIET_COMBO_BOX:
        case gui::EGUIET_EDIT_BOX:
        case gui::EGUIET_LIST_BOX:
        case gui::EGUIET_SCROLL_BAR:
        case gui::EGUIET_SPIN_BOX: w.control = true; break;
        default: w.control = dynamic_cast<BeautifulCheckBox*>(e) != nullptr;
    }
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
    // A hypertext page's runs of text; one scrolled partly out of the pane at its top or bottom
    // is read by dragging, one that runs past the pane's side is cut.
    if (auto* view = dynamic_cast<CHyperTextElement*>(e)) {
        for (const DrawnText& t : view->getDrawnTexts()) {
            if (t.visible.getArea() <= 0) continue;
            screen::Widget run = drawnText("hypertext run", t);
            run.textBox = core::rect<s32>(t.visible.UpperLeftCorner.X, t.placed.UpperLeftCorner.Y,
                                          t.visible.LowerRightCorner.X, t.placed.LowerRightCorner.Y);
            w.children.push_back(std::move(run));
        }
    }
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


// What a panel drew itself, each text a widget: its measured box where it was
// placed, the part its clip let through (a text cut there does not fit), and
// drawn there. A text whose middle lies in one of the panel's parts (the
// altimeter's free middle, the slip strip) belongs to that part.
void addDrawnTexts(const std::vector<DrawnText>& texts, screen::Widget& panel) {
    const size_t parts = panel.children.size();
    // A panel whose sources are stale lies under a dark veil with the words NO DATA over it:
    // what shows through the veil is dimmed on purpose, and the words lie over the panel's own texts.
    const auto noData = [](const DrawnText& t) { return t.text == L"NO DATA" || t.text == L"NO\nDATA"; };
    const bool marked = std::any_of(texts.begin(), texts.end(), noData);
    for (const DrawnText& t : texts) {
        screen::Widget w = drawnText(panel.name.substr(6) + " text", t);
        if (noData(t)) {
            w.overlay = true;
            panel.children.push_back(std::move(w));
            continue;
        }
        w.inactive = marked;
        screen::Widget* owner = &panel;
        for (size_t i = 0; i < parts; ++i)
            if (panel.children[i].rect.isPointInside(t.placed.getCenter())) owner = &panel.children[i];
        owner->children.push_back(std::move(w));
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
    const int width = static_cast<int>(size.Width), height = static_cast<int>(size.Height);
    const std::vector<uint32_t> shown = windowPixels(display, window, 0, 0, width, height);
    if (shown.empty()) return picture;
    picture = screen::Picture(width, height);
    // Through plain pointers: the tour reads every frame it judges, and this program is built unoptimised.
    const uint32_t* from = shown.data();
    screen::Rgb* to = picture.pixels.data();
    for (size_t i = 0, n = shown.size(); i < n; ++i)
        to[i] = screen::Rgb{static_cast<int>((from[i] >> 16) & 255), static_cast<int>((from[i] >> 8) & 255),
                            static_cast<int>(from[i] & 255)};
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
        if (dynamic_cast<Altimeter*>(loaded[i])) {
            const GaugeGeometry gauge(rects[i]);
            const core::position2d<s32> c = gauge.square.getCenter();
            const s32 r = static_cast<s32>(kAltimeterFreeMiddle * 0.5 * GaugeGeometry::kDialFactor * gauge.width);
            screen::Widget middle = pseudo("altimeter dial's free middle", core::rect<s32>(c.X - r, c.Y - r, c.X + r, c.Y + r));
            middle.round = true;
            panel.children.push_back(middle);
        }
        if (auto* slip = dynamic_cast<SlipIndicator*>(loaded[i])) panel.children.push_back(pseudo("slip strip", slip->getStrip()));
        // The map's labels are placed by the map itself and known with their boxes.
        if (auto* map = dynamic_cast<Map2D*>(loaded[i])) addMapLabels(context, map, rects[i], panel);
        else addDrawnTexts(panels->getDrawnTexts(loaded[i]), panel);
        page.children.push_back(panel);
    }
    return page;
}

std::vector<screen::Widget> layers(Context* context) {
    std::vector<screen::Widget> out;
    // The box as the frame on the screen drew it (this frame's comes after the GUI): a dialog's
    // own loop that draws no message box shows none.
    const MessageOverlay* overlay = context->messageOverlay();
    if (overlay->isMessageBoxShown() && overlay->lastDrawnFrame() + 1 >= framesBegun()) {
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
        message.staysOffControls = true;
        out.push_back(message);
    }
    // The on-screen keyboard from the band that previews the typed text down.
    InputSystem* input = context->inputSystem();
    const core::dimension2d<u32> size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    if (input && input->isInputShown() && input->getFreeBottom() < static_cast<s32>(size.Height)) {
        screen::Widget keyboard = pseudo("on-screen keyboard", core::rect<s32>(0, input->getFreeBottom(),
                                                                               static_cast<s32>(size.Width),
                                                                               static_cast<s32>(size.Height)));
        // Its keys are filled nearly opaque: what lies under them is not read.
        keyboard.overlay = keyboard.staysOffControls = keyboard.opaque = true;
        out.push_back(keyboard);
        // Its layout key, which switches the input, lies wherever the shown input puts it.
        if (TouchKey* change = input->getChangeButton()) {
            screen::Widget key = pseudo("on-screen keyboard's layout key", change->getRectangle());
            key.overlay = key.staysOffControls = true;
            if (key.rect.getArea() > 0) out.push_back(key);
        }
    }
    return out;
}

screen::Widget drawnScreen(const std::string& name, const screen::Rect& area, const std::vector<DrawnText>& texts) {
    screen::Widget w = pseudo(name, area);
    for (const DrawnText& t : texts) w.children.push_back(drawnText(name + " text", t));
    return w;
}

std::vector<screen::Panel> pagePanels(Context* context) {
    std::vector<screen::Panel> out;
    for (const screen::Widget& panel : pageTree(context).children)
        if (panel.name.rfind("panel ", 0) == 0) out.push_back({panel.name, panel.rect});
    return out;
}

bool backdropShown(Context* context) {
    const core::dimension2d<u32> size = context->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    for (gui::IGUIElement* child : context->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement()->getChildren()) {
        const core::rect<s32> r = child->getAbsolutePosition();
        if (child->isVisible() && child->getType() == gui::EGUIET_WINDOW &&
            static_cast<gui::IGUIWindow*>(child)->getDrawBackground() && r.getWidth() >= static_cast<s32>(size.Width) - 1 &&
            r.getHeight() >= static_cast<s32>(size.Height) - 1)
            return true;
    }
    return false;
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

// The flight display's titles and read-out labels are prescribed black on the
// tapes, whose colour is the pilot's setting (the demo's a light grey at a
// quarter opacity over the moving scene).
constexpr const char* kBlackTitle =
    "the flight display's tape titles and read-out labels are prescribed black; the tape behind them takes the "
    "pilot's tape colour over the moving sky and terrain";

const char* exemption(const std::string& screen, const screen::Finding& finding) {
    static const struct {
        const char* check;         // empty: every check
        const char* elementStart;  // the finding's element begins so
        const char* reason;
        const char* screen = "";   // empty: on every screen
        const char* elementHas = "";  // the finding's element (or either of two overlapping) holds this
    } kExemptions[] = {
        // The captions are not exempt: each takes the line breaks that let it stand largest.
        {"contrast", "GlideInfo text \"",
         "the glide field's boxes are prescribed and its measured ratio is scaled to fit its box: near level "
         "flight the ratio runs to five digits or more (\"-1:94152\"), which draws too thin for its glyphs to "
         "reach their colour, which stands 17 : 1 on the field",
         "", "1:"},
        {"contrast", "GliderPanel text ",
         "the glide table's colours are prescribed: each cell's text is the inverse of its background "
         "(green 16 x row, blue by column), 1.9 to 4.2 : 1 in its lower rows"},
        {"", "3D-Map text \"",
         "the pitch ladder's numbers are prescribed white beside their rungs over the moving sky and terrain, "
         "drawn with the whole screen as viewport wherever a rung's end lies in the panel",
         "map3d-page", "\u00b0\""},
        {"contrast", "3D-Map text \"IAS ", kBlackTitle, "map3d-page"},
        {"contrast", "3D-Map text \"GS ", kBlackTitle, "map3d-page"},
        {"contrast", "3D-Map text \"TAS ", kBlackTitle, "map3d-page"},
        {"contrast", "3D-Map text \"MSL (100", kBlackTitle, "map3d-page"},
        {"contrast", "3D-Map text \"ft/min\"", kBlackTitle, "map3d-page"},
        {"contrast", "3D-Map text \"GroundTrack/Bearing\"", kBlackTitle, "map3d-page"},
    };
    for (const auto& e : kExemptions)
        if ((!*e.check || finding.check == e.check) && (!*e.screen || screen == e.screen) &&
            finding.element.rfind(e.elementStart, 0) == 0 && finding.element.find(e.elementHas) != std::string::npos)
            return e.reason;
    return nullptr;
}

void setVisible(const std::vector<const screen::Widget*>& widgets, bool visible) {
    for (const screen::Widget* w : widgets)
        if (w->handle) static_cast<gui::IGUIElement*>(const_cast<void*>(w->handle))->setVisible(visible);
}

}  // namespace tour
