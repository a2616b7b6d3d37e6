// The welcome page in its AML box, opened as the sensor configuration chooser
// opens it (over the whole screen, modal, empty language label, "OK" in the
// skin's "confirmation" style), over a page that stands in for the chooser: a
// "Help" button that opens a box of its own. Runs frames until the pilot has
// closed the welcome box and "Help" has opened its box.
//
//   quarven-test-driver WelcomeBox
//
// Says at the start: "window <X11 id>", "opened <ms>" (creating the box and
// building its page), "button OK <x> <y>", "help <x> <y>"; then "probe <name>
// <r> <g> <b> <count>" for pixels read back from one frame (the first body
// text's pixels in the text colour, the picture's sky, the link's pane, the
// OK button's pane, the window's ground); after every frame in which it changed:
// "page <file name>" with "link <id> <x> <y>" for each link of the page, "box
// closed", "help opened". Exit code 0 when "Help" opened its box.
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/docs/AMLBox.h"
#include "support/AMLBoxes.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "panels/Skin.h"

#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {

// The page under the box: its "Help" button opens a box with the second welcome page.
class StandInPage : public gui::IGUIElement {
public:
    StandInPage(gui::IGUIEnvironment* env, const core::rect<s32>& screen)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, screen) {
        const s32 cx = screen.getWidth() / 2, bottom = screen.getHeight();
        help = env->addButton(core::rect<s32>(cx - 100, bottom - 70, cx + 100, bottom - 20), this, -1, L"Help");
    }
    bool OnEvent(const SEvent& event) override {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
            event.GUIEvent.Caller == help) {
            helpClicked = true;
            return true;
        }
        return gui::IGUIElement::OnEvent(event);
    }
    gui::IGUIButton* help;
    bool helpClicked = false;
};

AMLBox* openBox(DriverScene& scene, const char* page) {
    AMLBox* box = new AMLBox(scene.context, 4, 4, 10, nullptr, "", 1.0f, 1.0f, L"OK", -1, true, -1, nullptr);
    if (scene.context->skin()) box->getButton()->setID(scene.context->skin()->getButtonStyle(std::string("confirmation")));
    box->gotoFile(scene.context->getPath(std::string("media/amlDoc/") + page));
    return box;
}

void sayPlace(const char* what, gui::IGUIElement* e) {
    const core::position2di c = e->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", what, c.X, c.Y);
}

// The first widget of type T in the page, depth first.
template <class T>
T* firstOf(gui::IGUIElement* e) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) return t;
        if (T* t = firstOf<T>(child)) return t;
    }
    return nullptr;
}

// One frame into a texture, read back; says what the probes see.
void probe(DriverScene& scene, AMLBox* box) {
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    const core::dimension2d<u32> size = driver->getScreenSize();
    video::ITexture* target = driver->addRenderTargetTexture(size, "welcome-probe", video::ECF_A8R8G8B8);
    if (!target) {
        driverSay("probe none");
        return;
    }
    beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
    driver->setRenderTarget(target, true, true, video::SColor(255, 0, 0, 0));
    driver->setViewPort(core::rect<s32>(0, 0, size.Width, size.Height));
    scene.device->getGUIEnvironment()->drawAll();
    driver->setRenderTarget(nullptr, false, false);
    driver->endScene();
    video::IImage* image = driver->createImage(target, core::position2d<s32>(0, 0), size);
    if (!image) {
        driverSay("probe none");
        return;
    }
    const auto at = [&](core::position2di p) { return image->getPixel(p.X, p.Y); };
    const auto say = [](const char* name, video::SColor c, int count) {
        driverSay("probe %s %u %u %u %d", name, c.getRed(), c.getGreen(), c.getBlue(), count);
    };
    AMLGUIElement* view = box->getView();
    // Text: the pixels of the first body text that are the text colour.
    const video::SColor ink = view->getDefaultTextColor();
    BeautifulGUIText* text = nullptr;
    if (auto* picture = firstOf<BeautifulGUIImage>(view)) {
        // The body text follows the picture (and a spacer) in the page's column.
        bool after = false;
        for (gui::IGUIElement* s : picture->getParent()->getChildren()) {
            if (s == picture) after = true;
            else if (after && !text) text = dynamic_cast<BeautifulGUIText*>(s);
        }
    }
    if (text) {
        const core::rect<s32> r = text->getAbsoluteClippingRect();
        int count = 0;
        for (s32 y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (s32 x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) {
                const video::SColor c = image->getPixel(x, y);
                count += std::abs(static_cast<int>(c.getRed()) - static_cast<int>(ink.getRed())) < 16 &&
                         std::abs(static_cast<int>(c.getGreen()) - static_cast<int>(ink.getGreen())) < 16 &&
                         std::abs(static_cast<int>(c.getBlue()) - static_cast<int>(ink.getBlue())) < 16;
            }
        say("text", ink, count);
    }
    // The picture: the sky of its dial (picture coordinates 525, 55 of 640 x 200).
    if (auto* picture = firstOf<BeautifulGUIImage>(view)) {
        const core::rect<s32> r = picture->getAbsolutePosition();
        // The picture keeps its proportions: it is centred in its slot.
        const s32 h = r.getHeight(), w = h * 640 / 200;
        const s32 left = r.getCenter().X - w / 2;
        say("picture", at({left + w * 525 / 640, r.UpperLeftCorner.Y + h * 55 / 200}), 1);
    }
    if (gui::IGUIElement* link = view->getElementById("more")) {
        const core::rect<s32> r = link->getAbsolutePosition();
        say("link", at({r.UpperLeftCorner.X + 6, r.getCenter().Y}), 1);
    }
    const core::rect<s32> ok = box->getButton()->getAbsolutePosition();
    say("ok", at({ok.UpperLeftCorner.X + 8, ok.getCenter().Y}), 1);
    // The window's own ground, between the page and the button.
    say("ground", at({box->getWindow()->getAbsolutePosition().UpperLeftCorner.X + 20, ok.UpperLeftCorner.Y - 20}), 1);
    image->drop();
    driver->removeTexture(target);
}

}  // namespace

QUARVEN_DRIVER_SCENE(WelcomeBox) {
    gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    driverSay("window %lu", static_cast<unsigned long>(driver->getExposedVideoData().OpenGLLinux.X11Window));
    const core::dimension2d<u32> size = driver->getScreenSize();
    auto* page = new StandInPage(env, core::rect<s32>(0, 0, size.Width, size.Height));
    page->drop();

    const auto start = std::chrono::steady_clock::now();
    AMLBox* box = openBox(scene, "welcome.aml");
    driverSay("opened %.2f",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    sayPlace("button OK", box->getButton());
    sayPlace("help", page->help);
    probe(scene, box);

    std::string file;
    bool boxOpen = true, helpOpen = false;
    int framesAfterHelp = 0;
    while (scene.device->run() && framesAfterHelp < 5) {
        scene.context->yieldAndUpdate();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
        env->drawAll();
        driver->endScene();
        AMLBox* now = findAMLBox(env);
        if (boxOpen && now != box) {
            boxOpen = false;
            driverSay("box closed");
        }
        if (boxOpen && box->getFile() != file) {
            file = box->getFile();
            driverSay("page %s", file.substr(file.find_last_of('/') + 1).c_str());
            for (const auto& [link, params] : box->getView()->getLinks()) {
                const core::position2di c = link->getAbsolutePosition().getCenter();
                driverSay("link %s %d %d", params.href.c_str(), c.X, c.Y);
            }
        }
        if (page->helpClicked && !helpOpen) {
            helpOpen = true;
            openBox(scene, "welcome-sensors.aml");
            driverSay("help opened");
        }
        if (helpOpen) ++framesAfterHelp;
    }
    return helpOpen ? 0 : 1;
}
