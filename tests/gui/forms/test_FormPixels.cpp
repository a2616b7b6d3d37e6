// A generated form, the colour selector's preview, the record store dialog and the file browser drawn by OpenGL (Xvfb).
#include "FormTestSupport.h"
#include "BrowserTestSupport.h"

#include "gui/forms/FileSystemItemOrganizer.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulCheckBox.h"
#include "gui/widgets/WidgetTestSupport.h"

using namespace irr;

namespace {

// The program's ids for the parts the test skin draws: no panes, a plain scroll bar.
class PixelCustomization : public RecordingCustomization {
public:
    int getAggregationID() override { return kStyleNeither; }
    int getInvisibleAggregationID() override { return kStyleNeither; }
    int getAggregatableID() override { return kStyleItem; }
    int getScrollBarID() override { return kStyleScrollBar; }
};

bool near(video::SColor a, video::SColor b, int tolerance = 12) { return colorNear(a, b, tolerance); }

}  // namespace

class FormPixelTest : public GLDeviceTest {
protected:
    void SetUp() override {
        GLDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        env = device->getGUIEnvironment();
        Drawer2D::initStaticVars();
        drawer = new Drawer2D(device);
        skin = new TestSkin(env->createSkin(gui::EGST_WINDOWS_METALLIC), drawer, device);
        env->setSkin(skin);
        skin->drop();
        context = std::make_unique<dialog_test::TestAppContext>(device, 40, 24, "/tmp");
        context->drawer = drawer;
    }
    void TearDown() override {
        if (device) {
            editor.reset();
            env->clear();
            delete drawer;
        }
        GLDeviceTest::TearDown();
    }
    void drawGUI() {
        renderFrame([&] {
            env->drawAll();
            if (editor) editor->render();
        });
    }
    core::position2d<s32> centre(gui::IGUIElement* e) const { return e->getAbsolutePosition().getCenter(); }

    gui::IGUIEnvironment* env = nullptr;
    Drawer2D* drawer = nullptr;
    TestSkin* skin = nullptr;
    std::unique_ptr<dialog_test::TestAppContext> context;
    PixelCustomization customization;
    std::unique_ptr<CommonIniEditor> editor;
    IniFile file;
};

TEST_F(FormPixelTest, RowsCheckBoxChoiceListAndScrollBar) {
    editor = std::make_unique<CommonIniEditor>(
        context.get(), "S", L"n,Number,12,INT;b,Tick,0,BOOLEAN;o,Pick,A\\;B,ONE_OF;x,X,1,INT;y,Y,1,INT;z,Z,1,INT;",
        &customization, nullptr);
    editor->edit(&file);
    drawGUI();
    if (const char* out = std::getenv("QUARVEN_FORM_FRAME")) saveFrame(out);
    // Left of a widget lies the window's own background.
    auto beside = [&](gui::IGUIElement* e) {
        const core::rect<s32> r = e->getAbsolutePosition();
        return pixel(r.UpperLeftCorner.X - 6, r.getCenter().Y);
    };

    // The number box: its field, not the window, under its middle.
    gui::IGUIElement* number = editor->getRowElement(0);
    EXPECT_TRUE(near(pixel(centre(number).X, centre(number).Y), skin->getColor(gui::EGDC_WINDOW)));
    EXPECT_FALSE(near(pixel(centre(number).X, centre(number).Y), beside(number)));

    // The check box's square gets a mark when ticked.
    gui::IGUIElement* tick = editor->getRowElement(1);
    const core::rect<s32> row = tick->getAbsolutePosition();
    const s32 side = skin->getSize(gui::EGDS_CHECK_BOX_WIDTH);
    const s32 top = row.UpperLeftCorner.Y + (row.getHeight() - side) / 2;
    auto boxPixelsUnlike = [&](video::SColor c) {
        return countPixels(row.UpperLeftCorner.X + 2, top + 2, row.UpperLeftCorner.X + side - 2, top + side - 2,
                           [&](video::SColor p) { return !near(p, c, 40); });
    };
    const video::SColor editable = skin->getColor(gui::EGDC_EDITABLE);
    EXPECT_EQ(boxPixelsUnlike(editable), 0);
    static_cast<BeautifulCheckBox*>(tick)->setChecked(true);
    drawGUI();
    EXPECT_GT(boxPixelsUnlike(editable), 0);

    // The choice list: a field with its arrow button at the right end.
    gui::IGUIElement* choice = editor->getRowElement(2);
    const core::rect<s32> combo = choice->getAbsolutePosition();
    EXPECT_FALSE(near(pixel(combo.UpperLeftCorner.X + 4, combo.getCenter().Y), beside(choice), 4));
    const int arrow = countPixels(combo.LowerRightCorner.X - combo.getHeight(), combo.UpperLeftCorner.Y + 2,
                                  combo.LowerRightCorner.X - 2, combo.LowerRightCorner.Y - 2,
                                  [](video::SColor p) { return p.getRed() < 80; });
    EXPECT_GT(arrow, 4);

    // Six rows exceed the limit of this small screen: the scroll bar's column shows its track and thumb.
    const core::rect<s32> form = editor->getFormRect();
    const s32 barLeft = form.UpperLeftCorner.X + static_cast<s32>(0.975f * form.getWidth()) + 1;
    const int bar = countPixels(barLeft, form.UpperLeftCorner.Y, form.LowerRightCorner.X - 1, form.LowerRightCorner.Y,
                                [](video::SColor p) {
                                    return near(p, video::SColor(TestSkin::kThumbColor)) ||
                                           near(p, video::SColor(TestSkin::kTrackColor));
                                });
    EXPECT_GT(bar, form.getHeight() / 2);
}

TEST_F(FormPixelTest, ThePreviewShowsTheColourOverTheCheckeredGround) {
    // Cells of 8 texels: white and grey.
    video::ITexture* checkered = makeTexture("checkered", 16, 16, [](u32 x, u32 y) {
        return ((x / 8 + y / 8) % 2) ? video::SColor(255, 128, 128, 128) : video::SColor(255, 255, 255, 255);
    });
    customization.alpha = checkered;
    editor = std::make_unique<CommonIniEditor>(context.get(), "S", L"c,Colour,255\\,0\\,0\\,255,COLOR_RGBA;",
                                               &customization, nullptr);
    editor->edit(&file);
    editor->processEvent(guiEvent(gui::EGET_BUTTON_CLICKED, editor->getRowElement(0)));
    ColorSelector& selector = editor->getColorSelector();
    ASSERT_TRUE(selector.isVisible());
    drawGUI();
    const core::rect<s32> square = selector.previewRect();
    ASSERT_GT(square.getWidth(), 16);
    auto inside = [&](const std::function<bool(video::SColor)>& pred) {
        return countPixels(square.UpperLeftCorner.X + 1, square.UpperLeftCorner.Y + 1, square.LowerRightCorner.X - 1,
                           square.LowerRightCorner.Y - 1, pred);
    };
    const int area = (square.getWidth() - 2) * (square.getHeight() - 2);
    EXPECT_EQ(inside([](video::SColor p) { return near(p, video::SColor(255, 255, 0, 0)); }), area);

    // Half-transparent blue: the ground's two greys show through as two blues.
    selector.getEditBox(0)->setText(L"0");
    editor->processEvent(guiEvent(gui::EGET_EDITBOX_CHANGED, selector.getEditBox(0)));
    selector.getEditBox(2)->setText(L"255");
    editor->processEvent(guiEvent(gui::EGET_EDITBOX_CHANGED, selector.getEditBox(2)));
    selector.getEditBox(3)->setText(L"128");
    editor->processEvent(guiEvent(gui::EGET_EDITBOX_CHANGED, selector.getEditBox(3)));
    drawGUI();
    const int overWhite = inside([](video::SColor p) { return near(p, video::SColor(255, 127, 127, 255), 16); });
    const int overGrey = inside([](video::SColor p) { return near(p, video::SColor(255, 64, 64, 191), 16); });
    EXPECT_GT(overWhite, area / 5);
    EXPECT_GT(overGrey, area / 5);
    EXPECT_GT(overWhite + overGrey, area * 8 / 10);  // cell edges blend
}

// The record store dialog over a store with folders: folder rows (and "..")
// show the folder icon, record rows the record icon, and the selected row
// stands out. QUARVEN_STORE_DIALOG_FRAME=<file.png> keeps the frame.
namespace {

class SilentStoreOwner : public ILoadSaveSettingsCallback {
public:
    void OnResult(LoadSaveSettingsDialog*, IniFile*, Action, const char*, bool) override {}
};

}  // namespace

TEST_F(FormPixelTest, StoreDialogRowsShowTheirIconsAndTheSelection) {
    const video::SColor kFolderColor(255, 40, 200, 40), kRecordColor(255, 220, 40, 40);
    auto solid = [&](const char* name, video::SColor c) {
        return makeTexture(name, 16, 16, [c](u32, u32) { return c; });
    };
    IItemSelectIconSource icons(nullptr, nullptr, nullptr, solid("record", kRecordColor), solid("folder", kFolderColor));
    SilentStoreOwner owner;
    IniFile store;
    for (const char* name : {"/Trips/Alpha", "/Trips/Beta", "/Home", "/Zeta/x"}) store.set(name, "k", "v");
    auto* dialog = new LoadSaveSettingsDialog(&owner, device, drawer, &store, L"Saved Flight Plans",
                                              LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN, kStyleNeither, kStyleItem,
                                              kStyleNeither, kStyleNeither, &icons, "/tmp/plans.ini", true, -1, -1,
                                              L"FlightPlan", nullptr);
    drawGUI();
    drawGUI();
    if (const char* out = std::getenv("QUARVEN_STORE_DIALOG_FRAME")) saveFrame(out);
    // The colour in the middle of a row's icon, and in the gap beside it.
    auto partPixel = [&](u32 row, bool icon) {
        auto* r = static_cast<AggregateGUIElement*>(dialog->getList()->getSubElement(row));
        gui::IGUIElement* part = r->getSubElement(2);
        if (icon) part = static_cast<AggregateGUIElement*>(r->getSubElement(1))->getSubElement(1);
        const core::position2d<s32> c = part->getAbsolutePosition().getCenter();
        return pixel(c.X, c.Y);
    };
    auto iconPixel = [&](u32 row) { return partPixel(row, true); };
    auto gapPixel = [&](u32 row) { return partPixel(row, false); };
    ASSERT_EQ(dialog->getList()->getSubElementCount(), 3u);  // Home, Trips, Zeta
    EXPECT_TRUE(colorNear(iconPixel(0), kRecordColor, 16)) << std::hex << iconPixel(0).color;
    EXPECT_TRUE(colorNear(iconPixel(1), kFolderColor, 16)) << std::hex << iconPixel(1).color;
    EXPECT_TRUE(colorNear(iconPixel(2), kFolderColor, 16)) << std::hex << iconPixel(2).color;

    // Inside a folder the ".." row comes first with the folder icon.
    dialog->getList()->getSubElement(1)->setActive(true, true);
    drawGUI();
    drawGUI();
    ASSERT_EQ(dialog->getList()->getSubElementCount(), 3u);  // .., Alpha, Beta
    EXPECT_TRUE(colorNear(iconPixel(0), kFolderColor, 16)) << std::hex << iconPixel(0).color;
    EXPECT_TRUE(colorNear(iconPixel(1), kRecordColor, 16)) << std::hex << iconPixel(1).color;

    // A selected record is highlighted: the gap beside its icon differs from the unselected row's.
    const video::SColor before = gapPixel(1);
    EXPECT_TRUE(colorNear(before, gapPixel(2), 4));
    dialog->getList()->getSubElement(1)->setActive(true, true);
    drawGUI();
    EXPECT_EQ(dialog->getSelectedIndex(), 1);
    EXPECT_FALSE(colorNear(gapPixel(1), before, 12)) << std::hex << gapPixel(1).color << " " << before.color;
}

// The file browser in save mode over a temporary tree: the folder and file
// icons in their rows, the new-folder icon, and the sort arrow moving to the
// tapped column and turning with a second tap.
TEST_F(FormPixelTest, BrowserIconsAndTheSortArrowInSaveMode) {
    const video::SColor kAscending(255, 240, 200, 0), kDescending(255, 0, 200, 240), kMkdir(255, 200, 0, 200),
        kFile(255, 220, 40, 40), kFolder(255, 40, 200, 40);
    auto solid = [&](const char* name, video::SColor c) {
        return makeTexture(name, 16, 16, [c](u32, u32) { return c; });
    };
    IItemSelectIconSource icons(solid("asc", kAscending), solid("desc", kDescending), solid("mkdir", kMkdir),
                                solid("file", kFile), solid("folder", kFolder));
    TempDir tree;
    WorkingDirectoryGuard cwd;
    std::filesystem::create_directories(tree.path("folder"));
    tree.write("file.txt", "abc");
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
    FileSystemItemOrganizer organizer(device);
    RecordingItemSelectCallback callback;
    auto* browser = new ItemSelectElement(device, drawer, "new.txt", &organizer, &callback, kStyleNeither, kStyleItem,
                                          kStyleNeither, -1, true, &icons, {}, 0.98f, 0.98f, nullptr, true,
                                          std::regex(".*"));
    drawGUI();
    drawGUI();
    if (const char* out = std::getenv("QUARVEN_BROWSER_FRAME")) saveFrame(out);
    auto at = [&](gui::IGUIElement* e) {
        const core::position2d<s32> c = e->getAbsoluteClippingRect().getCenter();
        return pixel(c.X, c.Y);
    };
    // The arrow of a header button, or null when the column is not the sorted one.
    auto arrowOf = [&](size_t column) -> gui::IGUIElement* {
        BeautifulGUIButton* button = browser->getHeaderButtons()[column];
        return button->getSubElementCount() == 3 ? button->getSubElement(1) : nullptr;
    };

    AggregateGUIElement* rows = browser->getFilesAggregation();
    ASSERT_EQ(rows->getSubElementCount(), 2u);
    auto iconOf = [&](u32 row) { return static_cast<AggregateGUIElement*>(rows->getSubElement(row))->getSubElement(0); };
    EXPECT_TRUE(near(at(iconOf(0)), kFolder)) << std::hex << at(iconOf(0)).color;
    EXPECT_TRUE(near(at(iconOf(1)), kFile)) << std::hex << at(iconOf(1)).color;
    EXPECT_TRUE(near(at(browser->getMkdirButton()->getSubElement(0)), kMkdir));
    ASSERT_NE(arrowOf(0), nullptr);
    EXPECT_TRUE(near(at(arrowOf(0)), kAscending)) << std::hex << at(arrowOf(0)).color;

    auto tapHeader = [&](size_t column) {
        BeautifulGUIButton* b = browser->getHeaderButtons()[column];
        b->getParent()->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, b));
        drawGUI();
        drawGUI();
    };
    tapHeader(1);
    EXPECT_EQ(arrowOf(0), nullptr);
    ASSERT_NE(arrowOf(1), nullptr);
    EXPECT_TRUE(near(at(arrowOf(1)), kAscending)) << std::hex << at(arrowOf(1)).color;
    const s32 width = arrowOf(1)->getAbsolutePosition().getWidth();
    tapHeader(1);
    EXPECT_TRUE(near(at(arrowOf(1)), kDescending)) << std::hex << at(arrowOf(1)).color;
    tapHeader(2);
    ASSERT_NE(arrowOf(2), nullptr);
    EXPECT_TRUE(near(at(arrowOf(2)), kAscending));
    EXPECT_NEAR(arrowOf(2)->getAbsolutePosition().getWidth(), width, 1) << "one width in every column";
    browser->remove();  // before the organizer goes
}
