#include "gui/widgets/EditBoxDialog.h"

#include "DialogTestSupport.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;
using Rect = core::rect<s32>;

namespace {

// The engine's built-in font that also remembers every text it was asked to draw.
class RecordingFont : public gui::IGUIFont {
public:
    explicit RecordingFont(gui::IGUIFont* base) : base(base) { base->grab(); }
    ~RecordingFont() override { base->drop(); }
    void draw(const core::stringw& text, const Rect& position, video::SColor color, bool hcenter, bool vcenter,
              const Rect* clip) override {
        drawn.emplace_back(text.c_str());
        base->draw(text, position, color, hcenter, vcenter, clip);
    }
    core::dimension2d<u32> getDimension(const wchar_t* text) const override { return base->getDimension(text); }
    s32 getCharacterFromPos(const wchar_t* text, s32 x) const override { return base->getCharacterFromPos(text, x); }
    void setKerningWidth(s32 k) override { base->setKerningWidth(k); }
    void setKerningHeight(s32 k) override { base->setKerningHeight(k); }
    s32 getKerningWidth(const wchar_t* a, const wchar_t* b) const override { return base->getKerningWidth(a, b); }
    s32 getKerningHeight() const override { return base->getKerningHeight(); }
    void setInvisibleCharacters(const wchar_t* s) override { base->setInvisibleCharacters(s); }

    std::vector<std::wstring> drawn;

private:
    gui::IGUIFont* base;
};

struct Report {
    std::wstring text;
    bool ok;
    bool dialogStillInTree;
};

class EditBoxDialogTest : public NullDeviceTest {
protected:
    gui::IGUIEnvironment* env() { return device->getGUIEnvironment(); }

    // A dialog reporting into `reports`; the callable checks the dialog is still there while it runs.
    EditBoxDialog* open(const wchar_t* text = L"preset", bool password = false, const Rect* target = nullptr) {
        return new EditBoxDialog(
            [this](EditBoxDialog* dialog, const wchar_t* answer, bool ok) {
                reports.push_back({answer, ok, dialog->getParent() == env()->getRootGUIElement()});
            },
            device, L"Title", L"OK", L"Cancel", text, true, password, L'\u00B7', target);
    }

    int dialogsInTree() {
        int n = 0;
        for (gui::IGUIElement* child : env()->getRootGUIElement()->getChildren())
            n += dynamic_cast<EditBoxDialog*>(child) != nullptr;
        return n;
    }

    void typeText(const std::wstring& text) {
        for (wchar_t c : text) typeKey(device, KEY_KEY_A, c);
    }

    std::vector<Report> reports;
};

}  // namespace

TEST_F(EditBoxDialogTest, WindowFromTheScreenOrTheTargetRectangleInTheLayoutRatio) {
    struct Case {
        u32 w, h;
        bool withTarget;
        Rect target, window;
    } cases[] = {
        {1280, 800, false, Rect(), Rect(320, 40, 960, 400)},  // 640 x 360
        {1280, 720, false, Rect(), Rect(352, 36, 928, 360)},  // the area is too low: height decides
        {1280, 720, true, Rect(100, 100, 500, 400), Rect(100, 138, 500, 362)},  // too narrow: width decides
    };
    for (const Case& c : cases) {
        driver->OnResize(core::dimension2d<u32>(c.w, c.h));
        EditBoxDialog* dialog = open(L"", false, c.withTarget ? &c.target : nullptr);
        EXPECT_EQ(dialog->getAbsolutePosition(), Rect(0, 0, c.w, c.h)) << "the dialog element covers the screen";
        EXPECT_EQ(dialog->getWindow()->getAbsolutePosition(), c.window)
            << c.w << "x" << c.h << " got " << rectText(dialog->getWindow()->getAbsolutePosition());
        EXPECT_FALSE(dialog->getWindow()->isDraggable());
        EXPECT_FALSE(dialog->getWindow()->getDrawTitlebar());
        EXPECT_FALSE(dialog->getWindow()->getCloseButton()->isVisible());
        dialog->remove();
    }
}

TEST_F(EditBoxDialogTest, TextsAndTheCursorAfterThePresetText) {
    EditBoxDialog* dialog = open(L"abc");
    EXPECT_STREQ(dialog->getTitle()->getText(), L"Title");
    EXPECT_STREQ(dialog->getOkButton()->getText(), L"OK");
    EXPECT_STREQ(dialog->getCancelButton()->getText(), L"Cancel");
    EXPECT_STREQ(dialog->getEditBox()->getText(), L"abc");
    EXPECT_EQ(env()->getFocus(), dialog->getEditBox());
    EXPECT_EQ(dialog->getEditBox()->getID(), -3) << "a text box for the text input router";
    typeText(L"d");
    EXPECT_STREQ(dialog->getEditBox()->getText(), L"abcd") << "typed after the preset text";

    EditBoxDialog* empty = new EditBoxDialog([](EditBoxDialog*, const wchar_t*, bool) {}, device, nullptr, nullptr,
                                             nullptr, nullptr, false, false, L'*', nullptr);
    EXPECT_STREQ(empty->getTitle()->getText(), L"");
    EXPECT_STREQ(empty->getOkButton()->getText(), L"");
    EXPECT_STREQ(empty->getEditBox()->getText(), L"");
}

TEST_F(EditBoxDialogTest, OkCancelAndEnterReportOnceAndTheDialogIsGoneAfterwards) {
    enum Action { Ok, Cancel, Enter };
    for (const Action action : {Ok, Cancel, Enter}) {
        reports.clear();
        EditBoxDialog* dialog = open(L"ab");
        typeText(L"c");
        if (action == Ok) clickOn(device, dialog->getOkButton());
        if (action == Cancel) clickOn(device, dialog->getCancelButton());
        if (action == Enter) typeKey(device, KEY_RETURN, L'\r');
        ASSERT_EQ(reports.size(), 1u) << action;
        EXPECT_EQ(reports[0].text, L"abc");
        EXPECT_EQ(reports[0].ok, action != Cancel);
        EXPECT_TRUE(reports[0].dialogStillInTree) << "usable during the report";
        EXPECT_EQ(dialogsInTree(), 0);
        // Nothing left to click or type into: no second report.
        typeKey(device, KEY_RETURN, L'\r');
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(EditBoxDialogTest, MultiLineEnterBreaksTheLineAndOnlyOkConfirms) {
    EditBoxDialog* dialog = open(L"a");
    dialog->enableMultLineEditing(2.0f);
    typeKey(device, KEY_RETURN, L'\r');
    typeText(L"b");
    EXPECT_TRUE(reports.empty());
    clickOn(device, dialog->getOkButton());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, L"a\nb");
    EXPECT_TRUE(reports[0].ok);
}

TEST_F(EditBoxDialogTest, MultiLineGrowthMovesTheButtonsAndTheWindowBottom) {
    for (const float factor : {3.0f, 1.5f}) {
        driver->OnResize(core::dimension2d<u32>(1280, 800));
        EditBoxDialog* dialog = open();
        const Rect window = dialog->getWindow()->getRelativePosition();
        const Rect edit = dialog->getEditBox()->getRelativePosition();
        const Rect ok = dialog->getOkButton()->getRelativePosition();
        const Rect cancel = dialog->getCancelButton()->getRelativePosition();
        const s32 grow = static_cast<s32>(std::lround(edit.getHeight() * (factor - 1.0)));
        dialog->enableMultLineEditing(factor);
        EXPECT_TRUE(dialog->getEditBox()->isMultiLineEnabled());
        EXPECT_TRUE(dialog->getEditBox()->isWordWrapEnabled());
        EXPECT_EQ(dialog->getEditBox()->getRelativePosition(),
                  Rect(edit.UpperLeftCorner, core::position2d<s32>(edit.LowerRightCorner.X, edit.LowerRightCorner.Y + grow)));
        EXPECT_EQ(dialog->getOkButton()->getRelativePosition(), ok + core::position2d<s32>(0, grow));
        EXPECT_EQ(dialog->getCancelButton()->getRelativePosition(), cancel + core::position2d<s32>(0, grow));
        EXPECT_EQ(dialog->getWindow()->getRelativePosition(),
                  Rect(window.UpperLeftCorner,
                       core::position2d<s32>(window.LowerRightCorner.X, window.LowerRightCorner.Y + grow)))
            << "the bottom grows; the window is not centred again";
        dialog->remove();
    }
}

TEST_F(EditBoxDialogTest, MultiLineGrowthOfAFortyPixelBox) {
    // A window of 1.77778 x 213 makes the box 0.1875 x 213 = 40 pixels high.
    const Rect target(0, 0, 379, 213);
    EditBoxDialog* dialog = open(L"", false, &target);
    ASSERT_EQ(dialog->getEditBox()->getRelativePosition().getHeight(), 40);
    const s32 okTop = dialog->getOkButton()->getRelativePosition().UpperLeftCorner.Y;
    const s32 windowHeight = dialog->getWindow()->getRelativePosition().getHeight();
    dialog->enableMultLineEditing(3.0f);
    EXPECT_EQ(dialog->getEditBox()->getRelativePosition().getHeight(), 120);
    EXPECT_EQ(dialog->getOkButton()->getRelativePosition().UpperLeftCorner.Y, okTop + 80);
    EXPECT_EQ(dialog->getWindow()->getRelativePosition().getHeight(), windowHeight + 80);
}

TEST_F(EditBoxDialogTest, PasswordShowsTheCharacterAndReportsTheClearText) {
    RecordingFont* font = new RecordingFont(env()->getBuiltInFont());
    env()->getSkin()->setFont(font);
    font->drop();
    EditBoxDialog* dialog = open(L"", true);
    typeText(L"pw1");
    EXPECT_TRUE(dialog->getEditBox()->isPasswordBox());
    font->drawn.clear();
    env()->drawAll();
    bool dots = false, clear = false;
    for (const std::wstring& t : font->drawn) {
        dots = dots || t == L"\u00B7\u00B7\u00B7";
        clear = clear || t.find(L"pw1") != std::wstring::npos;
    }
    EXPECT_TRUE(dots) << "three middle dots drawn";
    EXPECT_FALSE(clear) << "the clear text is never drawn";
    clickOn(device, dialog->getOkButton());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, L"pw1");
}

TEST_F(EditBoxDialogTest, CallbackInterfaceAndEmptyCallable) {
    struct Callback : IEditBoxDialogCallback {
        void OnResult(EditBoxDialog*, const wchar_t* text, bool ok) override { results.emplace_back(text, ok); }
        std::vector<std::pair<std::wstring, bool>> results;
    } callback;
    EditBoxDialog* dialog =
        new EditBoxDialog(&callback, device, L"T", L"OK", L"Cancel", L"x", false, false, L'*', nullptr);
    clickOn(device, dialog->getCancelButton());
    ASSERT_EQ(callback.results.size(), 1u);
    EXPECT_EQ(callback.results[0], std::make_pair(std::wstring(L"x"), false));

    // Reports to nobody instead of crashing, and still closes.
    EditBoxDialog* silent = new EditBoxDialog(EditBoxDialog::Callable(), device, L"T", L"OK", L"Cancel", L"y", false,
                                              false, L'*', nullptr);
    clickOn(device, silent->getOkButton());
    EXPECT_EQ(dialogsInTree(), 0);
}

TEST_F(EditBoxDialogTest, BlockingFormReturnsTheConfirmedText) {
    std::wstring result = L"unchanged";
    int frame = 0;
    const bool ok = startEditBoxDialog(result, video::SColor(255, 0, 0, 0), device, L"T", L"OK", L"Cancel", L"ab",
                                       true, false, L'*', [&] {
                                           if (++frame != 3) return;
                                           typeText(L"c");
                                           typeKey(device, KEY_RETURN, L'\r');
                                       });
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, L"abc");
    EXPECT_EQ(frame, 3) << "the loop ends in the frame of the answer";

    result = L"unchanged";
    frame = 0;
    EXPECT_FALSE(startEditBoxDialog(result, video::SColor(255, 0, 0, 0), device, L"T", L"OK", L"Cancel", L"ab", true,
                                    false, L'*', [&] {
                                        if (++frame == 2) clickOn(device, [&]() -> gui::IGUIElement* {
                                                for (gui::IGUIElement* c : env()->getRootGUIElement()->getChildren())
                                                    if (auto* d = dynamic_cast<EditBoxDialog*>(c)) return d->getCancelButton();
                                                return nullptr;
                                            }());
                                    }));
    EXPECT_EQ(result, L"unchanged") << "a cancelled text is not copied";
}

TEST_F(EditBoxDialogTest, BlockingFormEndsWhenTheDeviceStops) {
    std::wstring result = L"unchanged";
    EXPECT_FALSE(startEditBoxDialog(result, video::SColor(255, 0, 0, 0), device, L"T", L"OK", L"Cancel", L"ab", true,
                                    false, L'*', [&] { device->closeDevice(); }));
    EXPECT_EQ(result, L"unchanged");
}
