// The preferences dialog as the cockpit lays it out, on an EDT_NULL device with
// the cockpit's own font and skin: in landscape and in portrait every check
// box's caption, every button's caption and every profile's description reads
// whole inside its place, and nothing of the dialog lies outside the screen.
#include "panels/PanelTestSupport.h"

#include "core/ContextPreferenceDialogHost.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/font.h"
#include "gui/widgets/GUI.h"
#include "panels/menu/PreferenceDialog.h"
#include "util/utf8.h"

#include <IGUICheckBox.h>
#include <IGUISkin.h>

using namespace irr;

namespace {

class PreferenceDialogLayoutTest : public PanelShellTest {
protected:
    void SetUp() override {}

    // A cockpit of that screen with the cockpit's own font.
    void boot(u32 width, u32 height) {
        start(width, height);
        useCockpitFont();
    }
};

std::string nameOf(gui::IGUIElement* e) {
    return e->getText() ? convertWStringToUtf8String(e->getText()) : std::string("(no text)");
}

TEST_F(PreferenceDialogLayoutTest, EveryCaptionAndDescriptionReadsWholeInBothOrientations) {
    const core::dimension2d<u32> screens[] = {{1280, 720}, {720, 1280}, {1024, 600}, {600, 1024}};
    for (const core::dimension2d<u32>& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.Width) + " x " + std::to_string(screen.Height));
        boot(screen.Width, screen.Height);
        if (HasFatalFailure()) return;
        ContextPreferenceDialogHost host(context);
        {
            // From the menu: the dialog always shows, whatever the home's file says.
            PreferenceDialog dialog(host, false, false);
            ASSERT_NE(dialog.window(), nullptr);
            gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
            auto* font = dynamic_cast<FlexibleFont*>(skin->getFont());
            ASSERT_NE(font, nullptr) << "the panel font is the skin's";
            const s32 square = skin->getSize(gui::EGDS_CHECK_BOX_WIDTH);
            const core::rect<s32> whole(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));

            int boxes = 0, buttons = 0;
            for (const char* const* group : {PreferenceDialog::kProfileBoxes, PreferenceDialog::kStyleBoxes}) {
                const int count = group == PreferenceDialog::kStyleBoxes ? 3 : 5;
                for (int i = 0; i < count; ++i) EXPECT_NE(dialog.box(group[i]), nullptr) << group[i];
            }
            for (gui::IGUIElement* e : dialog.window()->getChildren()) {
                const core::rect<s32> r = e->getAbsolutePosition();
                // The window's own title bar buttons are hidden.
                if (!e->isVisible()) continue;
                if (e->getType() != gui::EGUIET_CHECK_BOX && e->getType() != gui::EGUIET_BUTTON) continue;
                EXPECT_TRUE(whole.isRectCollided(r) && r.UpperLeftCorner.X >= 0 && r.UpperLeftCorner.Y >= 0 &&
                            r.LowerRightCorner.X <= whole.LowerRightCorner.X &&
                            r.LowerRightCorner.Y <= whole.LowerRightCorner.Y)
                    << nameOf(e) << " lies off the screen";
                const core::dimension2d<u32> text = font->getDimension(e->getText());
                // The engine's check box draws its caption right of the square, 5 pixels apart.
                const s32 room = e->getType() == gui::EGUIET_CHECK_BOX ? r.getWidth() - square - 5 : r.getWidth();
                EXPECT_LE(static_cast<s32>(text.Width), room) << "caption cut: " << nameOf(e);
                EXPECT_LE(static_cast<s32>(text.Height), r.getHeight()) << "caption too high: " << nameOf(e);
                ++(e->getType() == gui::EGUIET_CHECK_BOX ? boxes : buttons);
            }
            EXPECT_EQ(boxes, 10);
            EXPECT_EQ(buttons, 2);

            // The descriptions are wrapped to their rectangle's width and drawn at three quarters of the font.
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(PreferenceDialog::kProfileAreas[i]);
                const core::rect<s32> area = dialog.profileArea(i);
                const std::wstring wrapped = makeWordWrappedText(PreferenceDialog::kProfileTexts[i],
                                                                 static_cast<u32>(area.getWidth()), font, true, true);
                const core::vector2d<f32> drawn = font->getDefaultScale() * 0.75f;
                const core::dimension2d<u32> size =
                    font->getDimensionWithTabs(wrapped.c_str(), font->getDefaultTabSize(), drawn);
                EXPECT_LE(static_cast<s32>(size.Width), area.getWidth());
                EXPECT_LE(static_cast<s32>(size.Height), area.getHeight()) << "the last lines are cut";
            }
        }
        stop();
    }
}

}  // namespace
