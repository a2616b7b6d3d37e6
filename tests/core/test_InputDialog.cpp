// The input dialog's geometry from the screen and the skin font's text height.
#include "core/InputDialog.h"

#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

// Every text is 10 pixels per character wide and `height` high.
class FixedFont : public gui::IGUIFont {
public:
    explicit FixedFont(u32 height) : height(height) {}
    void draw(const core::stringw&, const Rect&, video::SColor, bool, bool, const Rect*) override {}
    core::dimension2d<u32> getDimension(const wchar_t* text) const override {
        return core::dimension2d<u32>(10 * static_cast<u32>(core::stringw(text).size()), height);
    }
    s32 getCharacterFromPos(const wchar_t*, s32) const override { return -1; }
    void setKerningWidth(s32) override {}
    void setKerningHeight(s32) override {}
    s32 getKerningWidth(const wchar_t*, const wchar_t*) const override { return 0; }
    s32 getKerningHeight() const override { return 0; }
    void setInvisibleCharacters(const wchar_t*) override {}

private:
    u32 height;
};

gui::IGUIElement* child(gui::IGUIElement* parent, s32 id) {
    for (gui::IGUIElement* c : parent->getChildren())
        if (c->getID() == id) return c;
    return nullptr;
}

}  // namespace

class InputDialogTest : public NullDeviceTest {};

TEST_F(InputDialogTest, GeometryTable) {
    const struct {
        u32 w, h, textHeight;
        bool cancel;
        Rect window, info, edit, cancelButton, ok;
    } cases[] = {
        {1000, 600, 20, true, Rect(125, 50, 875, 350), Rect(18, 10, 731, 90), Rect(18, 110, 731, 134),
         Rect(18, 240, 337, 290), Rect(412, 240, 731, 290)},
        {1000, 600, 20, false, Rect(125, 50, 875, 350), Rect(18, 10, 731, 90), Rect(18, 110, 731, 134), Rect(),
         Rect(412, 240, 731, 290)},
        {1280, 720, 16, true, Rect(160, 60, 1120, 420), Rect(24, 10, 936, 74), Rect(24, 90, 936, 110),
         Rect(24, 288, 432, 350), Rect(528, 288, 936, 350)},
    };
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    for (const auto& c : cases) {
        driver->OnResize(core::dimension2d<u32>(c.w, c.h));
        FixedFont* font = new FixedFont(c.textHeight);
        env->getSkin()->setFont(font);
        font->drop();
        gui::IGUIWindow* window = addInputDialog(env, L"Caption", L"Explain", L"start", true, c.cancel, 10, 11, 12);
        EXPECT_EQ(window->getAbsolutePosition(), c.window);
        EXPECT_STREQ(window->getText(), L"Caption");
        EXPECT_FALSE(window->getDrawTitlebar());
        EXPECT_FALSE(window->getCloseButton()->isVisible());
        gui::IGUIElement* info = nullptr;
        for (gui::IGUIElement* e : window->getChildren())
            if (e->getType() == gui::EGUIET_STATIC_TEXT) info = e;
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getRelativePosition(), c.info);
        EXPECT_STREQ(info->getText(), L"Explain");
        ASSERT_NE(child(window, 10), nullptr);
        EXPECT_EQ(child(window, 10)->getType(), gui::EGUIET_EDIT_BOX);
        EXPECT_EQ(child(window, 10)->getRelativePosition(), c.edit);
        EXPECT_STREQ(child(window, 10)->getText(), L"start");
        ASSERT_NE(child(window, 11), nullptr);
        EXPECT_EQ(child(window, 11)->getRelativePosition(), c.ok);
        EXPECT_STREQ(child(window, 11)->getText(), L"Ok");
        if (c.cancel) {
            ASSERT_NE(child(window, 12), nullptr);
            EXPECT_EQ(child(window, 12)->getRelativePosition(), c.cancelButton);
            EXPECT_STREQ(child(window, 12)->getText(), L"Cancel");
        } else {
            EXPECT_EQ(child(window, 12), nullptr);
        }
        // A modal window sits on its modal screen.
        (window->getParent() == env->getRootGUIElement() ? window : window->getParent())->remove();
    }
}
