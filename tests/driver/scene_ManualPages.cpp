// The manual of the panel shell on "index.hti", waited for in the shell's own
// modal loop until "Ok" closes it, telling what it shows: the scene of the
// manual's page click test (tests/gui/docs/clicks).
//
//   quarven-test-driver --full ManualPages
//
// Says at the start: "window <X11 id>", "button <label> <x> <y>" for the five
// buttons and "Ok", "pane <x1> <y1> <x2> <y2>"; after every frame in which
// they changed: "page <name> heading <text>" (then "link <target> <x> <y>" for
// each link of the page), "zoom <steps> height <content height>",
// "scroll <fraction>"; at the end "manual closed".
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/docs/DivideElement.h"
#include "gui/docs/LinkElement.h"
#include "panels/PanelManager.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <irrlicht.h>

#include <string>

using namespace irr;

namespace {

// Drawn with the GUI in every frame of the manual's loop, it reports what the
// manual shows; it takes no space and no events. A click brings the manual's
// window to the front, so a change may be told a frame late.
class ManualReporter : public gui::IGUIElement {
public:
    ManualReporter(gui::IGUIEnvironment* env, CHyperTextElement* manual)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(-10, -10, -9, -9)),
          manual(manual) {}

    void draw() override {
        const Document& d = manual->getDocument();
        if (d.getCurrentFile() != page) {
            page = d.getCurrentFile();
            driverSay("page %s heading %s", page.c_str(), firstHeading(d.toHTML("")).c_str());
            reportLinks(d);
        }
        const int height = d.getLayoutRect().getHeight();
        if (d.getZoom() != zoom || height != layoutHeight) {
            zoom = d.getZoom();
            layoutHeight = height;
            driverSay("zoom %d height %d", zoom, layoutHeight);
        }
        if (d.getScroll() != scroll) {
            scroll = d.getScroll();
            driverSay("scroll %.3f", scroll);
        }
    }
    bool isPointInside(const core::position2d<s32>&) const override { return false; }

private:
    static std::string firstHeading(const std::string& html) {
        const size_t start = html.find("<h1>\n");
        if (start == std::string::npos) return "(none)";
        const size_t end = html.find("</h1>", start);
        return html.substr(start + 5, end - start - 5);
    }
    // The links of a page of rows, where the current layout puts them on the screen.
    void reportLinks(const Document& d) {
        const auto* rows = dynamic_cast<const DivideElement*>(d.getRoot());
        if (!rows || !rows->isRows()) return;
        const core::rect<s32> pane = manual->getContentRect();
        int top = pane.UpperLeftCorner.Y + 3 - static_cast<int>(d.getScroll() * d.getLayoutRect().getHeight());
        const auto& rects = rows->getMemberRects();
        for (size_t i = 0; i < rows->getMembers().size() && i < rects.size(); ++i) {
            if (const auto* link = dynamic_cast<const LinkElement*>(rows->getMembers()[i].get())) {
                const core::rect<s32> b = link->getButtonRect();
                driverSay("link %s %d %d", link->getTarget().c_str(),
                          pane.UpperLeftCorner.X + 3 + (b.UpperLeftCorner.X + b.LowerRightCorner.X) / 2,
                          top + (b.UpperLeftCorner.Y + b.LowerRightCorner.Y) / 2);
            }
            top += rects[i].getHeight();
        }
    }

    CHyperTextElement* manual;
    std::string page;
    int zoom = 0;
    int layoutHeight = -1;
    float scroll = 0.0f;
};

void sayButton(gui::IGUIElement* button) {
    if (!button) return;
    const core::position2di c = button->getAbsolutePosition().getCenter();
    const std::wstring label = button->getText();
    driverSay("button %s %d %d", std::string(label.begin(), label.end()).c_str(), c.X, c.Y);
}

}  // namespace

QUARVEN_DRIVER_SCENE(ManualPages) {
    PanelManager* panels = scene.context->panelManager();
    CHyperTextElement* manual = panels ? panels->getManual().text() : nullptr;
    if (!manual) {
        driverSay("no manual");
        return 1;
    }
    driverSay("window %lu",
              static_cast<unsigned long>(scene.device->getVideoDriver()->getExposedVideoData().OpenGLLinux.X11Window));
    manual->gotoFile("index.hti", nullptr);
    panels->getManual().show();
    for (gui::IGUIElement* b : {manual->getBackButton(), manual->getForwardButton(), manual->getZoomInButton(),
                                manual->getZoomOutButton(), manual->getZoomResetButton()})
        sayButton(b);
    for (gui::IGUIElement* child : manual->getParent()->getChildren()) {
        if (child->getType() == gui::EGUIET_BUTTON) sayButton(child);
    }
    const core::rect<s32> pane = manual->getContentRect();
    driverSay("pane %d %d %d %d", pane.UpperLeftCorner.X, pane.UpperLeftCorner.Y, pane.LowerRightCorner.X,
              pane.LowerRightCorner.Y);
    ManualReporter* reporter = new ManualReporter(scene.device->getGUIEnvironment(), manual);
    panels->blockForManualExit();
    reporter->remove();
    reporter->drop();
    driverSay("manual closed");
    return panels->getManual().isVisible() ? 1 : 0;
}
