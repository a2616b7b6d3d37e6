// Shared pieces of the AML tests: a null device whose skin draws with the
// hand-written fixture font (A 25, B 22, V 26, space 10 pixels wide; a line 50
// high, each further line 39), a context that records the web addresses it is
// asked to open, a view whose page is 1000 x 500 pixels, and a description of the widget
// tree a page built.
#pragma once

#include "DocsTestSupport.h"

#include "gui/docs/AMLGUIElement.h"
#include "gui/draw/Drawer2D.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/DialogTestSupport.h"
#include "util/utf8.h"

#include <cstdio>
#include <string>
#include <vector>

class RecordingAppContext : public dialog_test::TestAppContext {
public:
    using TestAppContext::TestAppContext;
    void gotoURL(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

class AMLTest : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        if (HasFatalFailure()) return;
        env = device->getGUIEnvironment();
        env->getSkin()->setFont(font);
        drawer = new Drawer2D(device);
        context = new RecordingAppContext(device, 100, 40, pages.path());
        context->drawer = drawer;
        context->font = font;
    }
    void TearDown() override {
        if (env) env->clear();
        delete context;
        delete drawer;
        DocsTest::TearDown();
    }

    // A view over 1000 x 500 pixels of the screen, owned by the root element.
    AMLGUIElement* makeView(const std::string& label = "", const AMLGUIElement::NavButtons* nav = nullptr,
                            const irr::video::SColor* color = nullptr) {
        auto* view = new AMLGUIElement(context, 1.0f, 1.0f, false, 7, 4, 10, folder(), label, nav,
                                       env->getRootGUIElement(), irr::core::rect<irr::s32>(0, 0, 1001, 501), -1,
                                       color);
        view->drop();
        return view;
    }

    // The page's root container, null while the slot holds something else.
    static AggregateGUIElement* pageRoot(AMLGUIElement* view) {
        return dynamic_cast<AggregateGUIElement*>(view->getContent());
    }

    // "kind#id(space)" per widget, containers with their children in [ ],
    // texts with their text in quotes.
    static std::string describe(IAggregatableGUIElement* e) {
        char space[32];
        std::snprintf(space, sizeof space, "(%g)", static_cast<double>(e->getRecommendedSpace()));
        std::string kind = "?";
        if (dynamic_cast<BeautifulGUIButton*>(e)) kind = "link";
        else if (dynamic_cast<AggregateGUIElement*>(e)) kind = "agg";
        else if (dynamic_cast<BeautifulGUIImage*>(e)) kind = "img";
        else if (dynamic_cast<EmptyGUIElement*>(e)) kind = "empty";
        else if (dynamic_cast<ScrollBar*>(e)) kind = "bar";
        else if (dynamic_cast<BeautifulGUIText*>(e)) kind = "text'" + convertWStringToUtf8String(e->getText()) + "'";
        std::string out = kind + "#" + std::to_string(e->getID()) + space;
        if (auto* a = dynamic_cast<AggregateGUIElement*>(e)) {
            out += "[";
            for (irr::u32 i = 0; i < a->getSubElementCount(); ++i) out += (i ? " " : "") + describe(a->getSubElement(i));
            out += "]";
        }
        return out;
    }
    // The children of the page's root.
    static std::string page(AMLGUIElement* view) {
        AggregateGUIElement* root = pageRoot(view);
        if (!root) return "(no page)";
        const std::string all = describe(root);
        return all.substr(all.find('[') + 1, all.size() - all.find('[') - 2);
    }
    // The texts of the root's children, joined by "|".
    static std::string texts(AMLGUIElement* view) {
        std::string out;
        AggregateGUIElement* root = pageRoot(view);
        for (irr::u32 i = 0; root && i < root->getSubElementCount(); ++i) {
            if (auto* t = dynamic_cast<BeautifulGUIText*>(root->getSubElement(i)))
                out += (out.empty() ? "" : "|") + convertWStringToUtf8String(t->getText());
        }
        return out;
    }
    // Builds the code, capturing the error stream.
    bool build(AMLGUIElement* view, const std::string& code, std::string* errors = nullptr) {
        testing::internal::CaptureStderr();
        const bool ok = view->setCode(code, true);
        const std::string err = testing::internal::GetCapturedStderr();
        if (errors) *errors = err;
        return ok;
    }
    // A picture file of the given size in the page folder.
    void writePicture(const std::string& name, irr::u32 w, irr::u32 h) {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
        image->fill(irr::video::SColor(255, 200, 0, 0));
        ASSERT_TRUE(driver->writeImageToFile(image, (folder() + name).c_str()));
        image->drop();
    }

    irr::gui::IGUIEnvironment* env = nullptr;
    Drawer2D* drawer = nullptr;
    RecordingAppContext* context = nullptr;
};
