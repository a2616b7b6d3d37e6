// One page with every button style of the catalogue and the common engine
// elements, drawn in dark and in light mode on a 1280 x 720 OpenGL screen and
// saved to /tmp/skin-dark.png and /tmp/skin-light.png for a look by eye.
#include "SkinTestSupport.h"

#include "gui/draw/FontTestSupport.h"
#include "gui/widgets/BeautifulGUIText.h"

#include <sstream>

using namespace irr;
using video::SColor;

class SkinScreenshotTest : public GLDeviceTest {
protected:
    static constexpr u32 kPageWidth = 1280;
    static constexpr u32 kPageHeight = 720;

    void SetUp() override {
        openDevice(kPageWidth, kPageHeight);
        if (!device) return;
        page = driver->addRenderTargetTexture(core::dimension2d<u32>(kPageWidth, kPageHeight), "page",
                                              video::ECF_A8R8G8B8);
        ASSERT_NE(page, nullptr);
    }

    void TearDown() override {
        holder.reset();
        fonts.reset();
        GLDeviceTest::TearDown();
    }

    // Draws the GUI into the page and returns it read back (dropped by the caller).
    video::IImage* drawPage() {
        beginSceneClearColorAndDepth(driver, skin->getBackgroundColor());
        driver->setRenderTarget(page, true, true, skin->getBackgroundColor());
        driver->setViewPort(core::rect<s32>(0, 0, kPageWidth, kPageHeight));
        holder->env->drawAll();
        driver->setRenderTarget(nullptr, false, false);
        driver->endScene();
        return driver->createImage(page, core::position2d<s32>(0, 0), page->getSize());
    }

    void buildPage() {
        holder.reset(new SkinHolder(device, repositoryMedia(), Skin::Dark));
        skin = holder->skin;
        gui::IGUIEnvironment* env = holder->env;

        fonts.reset(new FontManagerHolder(device));
        FlexibleFont* font = fonts->manager->getFont(productFontPath("Roboto/Roboto.fnt").c_str());
        ASSERT_NE(font, nullptr);
        font->setDefaultMaterialType(fonts->manager->getSDFFMaterialType());
        const f32 scale = 19.0f / static_cast<f32>(font->getFontDefintion().lineHeight);
        font->setDefaultScale(core::vector2d<f32>(scale, scale));
        skin->setFont(font);

        title = new BeautifulGUIText(L"", 0.0f, nullptr, false, true, env, 1.0f, -1, 1.3f, nullptr, nullptr,
                                     core::rect<s32>(12, 4, 1268, 34));
        title->drop();

        // The catalogue by index, six columns.
        const s32 h = skin->getButtonHeight();
        const s32 w = 205;
        for (u32 i = 0; i < skin->getButtonStyleCount(); ++i) {
            const s32 col = static_cast<s32>(i % 6);
            const s32 row = static_cast<s32>(i / 6);
            const core::rect<s32> r(10 + col * (w + 6), 40 + row * (h + 6), 10 + col * (w + 6) + w,
                                    40 + row * (h + 6) + h);
            std::wstringstream label;
            label << i << L" " << styleName(i).c_str();
            if (!skin->getButtonStyle(i)->texture) {
                buttons.push_back(env->addButton(r, nullptr, static_cast<s32>(i), label.str().c_str()));
                continue;
            }
            // Icon styles: a square button with its name beside it.
            const core::rect<s32> square(r.UpperLeftCorner, core::dimension2d<s32>(h + 8, h));
            buttons.push_back(env->addButton(square, nullptr, static_cast<s32>(i), L""));
            env->addStaticText(label.str().c_str(),
                               core::rect<s32>(square.LowerRightCorner.X + 6, r.UpperLeftCorner.Y,
                                               r.LowerRightCorner.X, r.LowerRightCorner.Y))
                ->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER);
        }

        // The common elements in the last band.
        const s32 top = 40 + 10 * (h + 6);
        gui::IGUIWindow* window = env->addWindow(core::rect<s32>(10, top, 420, 712), false, L"");
        window->setDrawTitlebar(false);
        window->getCloseButton()->setVisible(false);
        env->addCheckBox(true, core::rect<s32>(16, 12, 200, 12 + h), window, -1, L"Checked");
        env->addCheckBox(false, core::rect<s32>(210, 12, 400, 12 + h), window, -1, L"Unchecked");
        env->addEditBox(L"Edit box", core::rect<s32>(16, 18 + h, 394, 18 + 2 * h), true, window);

        gui::IGUIListBox* list = env->addListBox(core::rect<s32>(430, top, 700, 712), nullptr, -1, true);
        list->setItemHeight(h * 2 / 3);
        for (const wchar_t* item : {L"Selected row", L"Second row", L"Third row", L"Fourth row"}) list->addItem(item);
        list->setSelected(0);

        gui::IGUIButton* pressed = env->addButton(core::rect<s32>(710, top, 915, top + h), nullptr,
                                                  skin->getButtonStyle("confirmation"), L"pressed confirmation");
        pressed->setIsPushButton(true);
        pressed->setPressed(true);
        gui::IGUIButton* disabled = env->addButton(core::rect<s32>(925, top, 1130, top + h), nullptr,
                                                   skin->getButtonStyle("confirmation"), L"disabled confirmation");
        disabled->setEnabled(false);
        gui::IGUIButton* pressedRow = env->addButton(core::rect<s32>(710, top + h + 6, 915, top + 2 * h + 6), nullptr,
                                                     skin->getButtonStyle("menuRow"), L"pressed menuRow");
        pressedRow->setIsPushButton(true);
        pressedRow->setPressed(true);
        env->addScrollBar(true, core::rect<s32>(925, top + h + 6, 1270, top + h + 30))->setPos(40);
        env->addStaticText(L"static text", core::rect<s32>(1140, top, 1270, top + h));
    }

    std::string styleName(u32 index) {
        // The names of the catalogue, by index; the first yellow pair has lost its name.
        static const char* const names[] = {
            "blueVis", "blueRow", "blueNormal", "confirmation", "greenNormal", "greenRow", "redNormal",
            "cancellation", "redRow", "yellowVis (1st)", "yellowRow (1st)", "magentaVis", "magentaRow", "brownVis",
            "brownRow", "yellowVis", "yellowRow", "orangeVis", "orangeRow", "cyanVis", "cyanRow", "greyRow",
            "greyVis", "stdVis", "stdRow", "lightNormal", "stdNormal", "sensorsNormal", "gearNormal",
            "altimeterNormal", "weatherNormal", "downloadChartNormal", "syncNormal", "logbookNormal", "helpNormal",
            "eyeNormal", "eyeCrossedNormal", "upNormal", "downNormal", "roll_leftNormal", "roll_rightNormal",
            "yaw_leftNormal", "yaw_rightNormal", "pitch_upNormal", "pitch_downNormal", "directNormal", "procNormal",
            "direct2Normal", "proc2Normal", "intermediateNormal", "directRow", "procRow", "procStdRow", "menuRow",
            "menuStdRow", "binTransparent", "renameTransparent"};
        return index < sizeof(names) / sizeof(names[0]) ? names[index] : "?";
    }

    // The colour at a point of the image within tolerance.
    static bool near(video::IImage* image, s32 x, s32 y, SColor expected, int tol) {
        return colorNear(image->getPixel(static_cast<u32>(x), static_cast<u32>(y)), expected, tol);
    }

    video::ITexture* page = nullptr;
    std::unique_ptr<SkinHolder> holder;
    std::unique_ptr<FontManagerHolder> fonts;
    Skin* skin = nullptr;
    BeautifulGUIText* title = nullptr;
    std::vector<gui::IGUIButton*> buttons;
};

TEST_F(SkinScreenshotTest, EveryButtonStyleInBothModes) {
    buildPage();
    ASSERT_EQ(buttons.size(), 57u);
    struct Shot {
        Skin::Mode mode;
        const char* file;
        const wchar_t* title;
        u32 stdNormal;
    };
    const Shot shots[] = {{Skin::Dark, "/tmp/skin-dark.png", L"Skin: dark mode (night)", 0xff606060},
                          {Skin::Light, "/tmp/skin-light.png", L"Skin: light mode (day)", 0xffffffff}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        skin->setMode(shot.mode);
        title->setText(shot.title);
        video::IImage* image = drawPage();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(driver->writeImageToFile(image, shot.file));

        // The page is cleared with the mode's background.
        EXPECT_TRUE(near(image, 1275, 30, skin->getBackgroundColor(), 2));
        // "stdNormal" left of its label: the pane's middle, shaded a little by the image.
        const core::rect<s32> r = buttons[26]->getAbsolutePosition();
        EXPECT_TRUE(near(image, r.UpperLeftCorner.X + 12, r.getCenter().Y, SColor(shot.stdNormal), 24))
            << std::hex << image->getPixel(r.UpperLeftCorner.X + 12, r.getCenter().Y).color;
        // "confirmation" differs between the modes.
        const core::rect<s32> c = buttons[3]->getAbsolutePosition();
        EXPECT_TRUE(near(image, c.UpperLeftCorner.X + 12, c.getCenter().Y,
                         SColor(shot.mode == Skin::Dark ? 0xff2c72cc : 0xff7ab4ff), 24));
        image->drop();
    }
}
