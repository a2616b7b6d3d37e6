// The modal host: adoption, the editor's window under it, exactly one of the
// two functions per edit, and its removal after the form has closed.
#include "FormTestSupport.h"

#include "gui/forms/IniEditorGUIElement.h"

namespace {

// Counts its destruction and its own cancel path in the test's counters.
class CountingEditor : public CommonIniEditor {
public:
    using CommonIniEditor::CommonIniEditor;
    ~CountingEditor() override { ++*destroyed; }
    void OnCancel() override { ++*cancelled; }
    int* destroyed = nullptr;
    int* cancelled = nullptr;
};

bool hasChild(irr::gui::IGUIElement* parent, irr::gui::IGUIElement* child) {
    for (irr::gui::IGUIElement* c : parent->getChildren()) {
        if (c == child) return true;
    }
    return false;
}

}  // namespace

class HostTest : public FormTest {
protected:
    CountingEditor* newEditor() {
        auto* e = new CountingEditor(context.get(), "S", L"a,A,1,INT;", &customization, nullptr);
        e->destroyed = &destroyed;
        e->cancelled = &editorCancels;
        return e;
    }
    // A click of the form's buttons reaches the host through the editor's window.
    static void send(IniEditorGUIElement* host, irr::gui::IGUIElement* caller) {
        host->OnEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, caller));
    }
    void frame() { env->drawAll(); }

    int destroyed = 0;
    int editorCancels = 0;
    int oks = 0;
    int cancels = 0;
};

TEST_F(HostTest, AdoptedByTheRootOrByAParentWithTheEditorWindowUnderIt) {
    CountingEditor* editor = newEditor();
    auto* host = new IniEditorGUIElement(editor, nullptr, true);
    EXPECT_EQ(host->getParent(), env->getRootGUIElement());
    EXPECT_EQ(editor->getWindow()->getParent(), host);
    EXPECT_EQ(host->getRelativePosition(), irr::core::rect<irr::s32>(0, 0, 1280, 720));
    host->remove();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(editorCancels, 0);  // never opened: no cancel path

    irr::gui::IGUIElement* parent = env->addStaticText(L"", irr::core::rect<irr::s32>(0, 0, 10, 10));
    auto* child = new IniEditorGUIElement(newEditor(), parent, true);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_FALSE(hasChild(env->getRootGUIElement(), child));
}

TEST_F(HostTest, OkOrCancelCallsItsFunctionOnceAndTheHostGoesAfterTheNextFrame) {
    for (bool ok : {true, false}) {
        destroyed = oks = cancels = 0;
        CountingEditor* editor = newEditor();
        auto* host = new IniEditorGUIElement(editor, nullptr, true);
        host->edit(&file, [this] { ++oks; }, [this] { ++cancels; });
        EXPECT_TRUE(host->isVisible());
        frame();
        send(host, ok ? editor->getOkButton() : editor->getCancelButton());
        send(host, editor->getOkButton());  // the form is closed: nothing more
        EXPECT_EQ(oks, ok ? 1 : 0);
        EXPECT_EQ(cancels, ok ? 0 : 1);
        EXPECT_EQ(file.isAvailable("S", "a"), ok);
        EXPECT_EQ(destroyed, 0);
        frame();  // marks the host; it is gone no later than the next frame, with no event
        frame();
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(hasChild(env->getRootGUIElement(), host));
        file.sections.clear();
    }
}

TEST_F(HostTest, AnEventAfterTheMarkingFrameIsTakenAndTheHostGoes) {
    new IniEditorGUIElement(newEditor(), nullptr, true);  // a first host leaves the remover in the root
    frame();
    destroyed = 0;
    CountingEditor* editor = newEditor();
    auto* host = new IniEditorGUIElement(editor, nullptr, true);
    host->edit(&file, [this] { ++oks; });
    frame();
    send(host, editor->getOkButton());
    env->getRootGUIElement()->bringToFront(host);  // drawn after the remover: marked, not yet removed
    frame();
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(host->isRemovePending());
    EXPECT_TRUE(host->OnEvent(guiEvent(irr::gui::EGET_ELEMENT_HOVERED, host)));
    frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(oks, 1);
}

TEST_F(HostTest, AHostNeverEditedGoesAtOnce) {
    new IniEditorGUIElement(newEditor(), nullptr, true);
    frame();
    frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(editorCancels, 0);
}

TEST_F(HostTest, AScreenChangeClosesTheFormWithoutEitherFunction) {
    auto* host = new IniEditorGUIElement(newEditor(), nullptr, true);
    host->edit(&file, [this] { ++oks; }, [this] { ++cancels; });
    frame();
    driver->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    frame();
    frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(oks + cancels + editorCancels, 0);
    EXPECT_FALSE(file.isSectionAvailable("S"));

    // Without closeOnScreenChange the form stays.
    CountingEditor* staying = newEditor();
    auto* kept = new IniEditorGUIElement(staying, nullptr, false);
    kept->edit(&file, [this] { ++oks; });
    frame();
    driver->OnResize(irr::core::dimension2d<irr::u32>(1280, 720));
    frame();
    EXPECT_TRUE(staying->isVisible());
    kept->remove();
}

TEST_F(HostTest, DestroyedWhileOpenRunsOnlyTheEditorsCancelPath) {
    CountingEditor* editor = newEditor();
    auto* host = new IniEditorGUIElement(editor, nullptr, true);
    host->edit(&file, [this] { ++oks; }, [this] { ++cancels; });
    host->remove();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(editorCancels, 1);
    EXPECT_EQ(cancels + oks, 0);
    EXPECT_FALSE(file.isSectionAvailable("S"));
}

TEST_F(HostTest, EmptyFunctionsAreSkipped) {
    CountingEditor* editor = newEditor();
    auto* host = new IniEditorGUIElement(editor, nullptr, true);
    host->edit(&file, nullptr, nullptr);
    send(host, editor->getOkButton());
    EXPECT_TRUE(file.isAvailable("S", "a"));
}
