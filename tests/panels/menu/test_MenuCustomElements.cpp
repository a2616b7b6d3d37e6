// The window of the pilot's own chart elements over a chart store in a
// temporary home, with element factories whose editors are fakes: the kind
// choice, Create and Edit through the factory, the index bar over -1 ... -n,
// the label, Remove with its question, messages held back during an editor
// (a screen change included), and the window's geometry.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"
#include "panels/instruments/InstrumentProcedures.h"
#include "support/InputEvents.h"

#include "chart/elements/MarkElement.h"
#include "chart/elements/WaypointElement.h"
#include "chart/store/ChartElementFactories.h"
#include "chart/store/ExtendedChart.h"
#include "gui/widgets/CMBox.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/menu/Menu.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <filesystem>

using namespace irr;

namespace {

struct EditCall {
    IChart* chart;
    bool createNew;
    int id;
    bool messagesAccepted;  // while the editor ran
};

// A factory of a real kind whose editor is the test's.
template <class Base>
class ScriptedFactory : public Base {
public:
    explicit ScriptedFactory(std::function<void(IChart*, bool, int)> onEdit) : onEdit(std::move(onEdit)) {}
    void edit(IChart* chart, bool createNew, int id, const ChartPosition*) override { onEdit(chart, createNew, id); }
    std::function<void(IChart*, bool, int)> onEdit;
};

class ChartMenuHost : public RecordingMenuHost {
public:
    ExtendedChart* chartStore() const override { return store; }
    ExtendedChart* store = nullptr;
};

MarkElement mark(const std::string& name) {
    MarkElement m;
    m.name = name;
    m.position = {11.3, 47.26};
    return m;
}

class MenuCustomElementsTest : public PanelShellTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        menu.reset();
        store.reset();
        PanelShellTest::TearDown();
    }

    // The store of a home with the given custom elements, and the menu over it.
    void open(u32 width, u32 height, const std::vector<std::string>& marks, bool withFactories = true) {
        start(width, height);
        const auto onEdit = [this](IChart* chart, bool createNew, int id) {
            edits.push_back({chart, createNew, id, context->messageOverlay()->isAcceptMessagesEnabled()});
            if (duringEdit) duringEdit();
        };
        obstruction = std::make_unique<ScriptedFactory<ObstructionFactory>>(onEdit);
        markFactory = std::make_unique<ScriptedFactory<MarkFactory>>(onEdit);
        if (withFactories) {
            table[IChartElement::OBSTRUCTION] = obstruction.get();
            table[IChartElement::MARK] = markFactory.get();
        }
        ChartStoreSetup setup;
        setup.home = storeHome.path();
        setup.factories = table;
        store = std::make_unique<ExtendedChart>(setup);
        for (const std::string& name : marks) store->saveCustomChartElement(mark(name), 0);
        host.store = store.get();
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, false);
    }

    const Menu::CustomElementControls& ui() const { return menu->customElementControls(); }
    bool press(gui::IGUIElement* e) { return menu->processEvent(buttonClickEvent(e)); }
    void moveBar(s32 position) {
        ui().index->setPos(position);
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = ui().index;
        e.GUIEvent.EventType = gui::EGET_SCROLL_BAR_CHANGED;
        menu->processEvent(e);
    }
    std::wstring label() const { return ui().label->getText(); }
    int count() const { return store->getCustomElementCount(); }

    TempDir storeHome;
    ChartMenuHost host;
    std::unique_ptr<ExtendedChart> store;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<IChartElementFactory> obstruction, markFactory;
    IChartElementFactory* table[IChartElement::kKindCount] = {};
    std::vector<EditCall> edits;
    std::function<void()> duringEdit;
};

TEST_F(MenuCustomElementsTest, TheKindChoiceOffersTheKindsWithAFactoryAndCreateUsesTheChosenOne) {
    open(1280, 720, {});
    gui::IGUIComboBox* kinds = ui().kind;
    ASSERT_EQ(kinds->getItemCount(), 2u);
    EXPECT_STREQ(kinds->getItem(0), obstruction->getName().c_str());
    EXPECT_STREQ(kinds->getItem(1), markFactory->getName().c_str());
    EXPECT_EQ(kinds->getItemData(1), static_cast<u32>(IChartElement::MARK));
    EXPECT_EQ(kinds->getSelected(), 0) << "the first kind is chosen from the start";

    menu->showCustomElementWindow();
    ASSERT_TRUE(menu->customElementWindow()->isVisible());
    for (gui::IGUIElement* hidden : {static_cast<gui::IGUIElement*>(ui().label),
                                     static_cast<gui::IGUIElement*>(ui().index),
                                     static_cast<gui::IGUIElement*>(ui().edit)})
        EXPECT_FALSE(hidden->isVisible()) << "nothing to browse yet";
    menu->render({});
    EXPECT_FALSE(ui().remove->isVisible());

    // The editor stores a new element; the window stays closed after it.
    duringEdit = [this] { store->saveCustomChartElement(mark("NEW"), 0); };
    context->messageOverlay()->setAcceptMessagesEnabled(true);
    EXPECT_FALSE(press(ui().create));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].chart, store.get());
    EXPECT_TRUE(edits[0].createNew);
    EXPECT_EQ(edits[0].id, 0);
    EXPECT_FALSE(edits[0].messagesAccepted) << "messages wait while the editor is open";
    EXPECT_TRUE(context->messageOverlay()->isAcceptMessagesEnabled());
    EXPECT_FALSE(menu->customElementWindow()->isVisible());
    EXPECT_EQ(count(), 1);
    menu->render({});
    EXPECT_TRUE(ui().edit->isVisible());
    EXPECT_TRUE(ui().remove->isVisible());

    // Another kind chosen: its factory edits; the acceptance is put back as it was (off here).
    menu->showCustomElementWindow();
    kinds->setSelected(1);
    duringEdit = nullptr;
    context->messageOverlay()->setAcceptMessagesEnabled(false);
    press(ui().create);
    EXPECT_EQ(edits.size(), 2u);
    EXPECT_FALSE(context->messageOverlay()->isAcceptMessagesEnabled());
}

TEST_F(MenuCustomElementsTest, WithoutAnyFactoryCreateDoesNothingAndTheWindowStays) {
    open(1280, 720, {}, false);
    EXPECT_EQ(ui().kind->getItemCount(), 0u);
    menu->showCustomElementWindow();
    EXPECT_FALSE(press(ui().create));
    EXPECT_TRUE(edits.empty());
    EXPECT_TRUE(menu->customElementWindow()->isVisible());
}

TEST_F(MenuCustomElementsTest, TheIndexBarStepsThroughTheElementsNewestFirstAndEditOpensTheChosenOne) {
    open(1280, 720, {"ALPHA", "BRAVO", "CHARLIE"});
    menu->showCustomElementWindow();
    EXPECT_EQ(ui().index->getMin(), 1);
    EXPECT_EQ(ui().index->getMax(), 3);
    EXPECT_EQ(ui().index->getPos(), 3);
    EXPECT_NE(label().find(L"CHARLIE"), std::wstring::npos) << std::string(label().begin(), label().end());
    moveBar(1);
    EXPECT_NE(label().find(L"ALPHA"), std::wstring::npos);

    context->messageOverlay()->setAcceptMessagesEnabled(true);
    EXPECT_FALSE(press(ui().edit));
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_FALSE(edits[0].createNew);
    EXPECT_EQ(edits[0].id, -1);
    EXPECT_FALSE(edits[0].messagesAccepted);
    EXPECT_TRUE(context->messageOverlay()->isAcceptMessagesEnabled());
    EXPECT_FALSE(menu->customElementWindow()->isVisible());

    // The buttons act only while the window shows.
    EXPECT_TRUE(press(ui().edit));
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(MenuCustomElementsTest, RemoveAsksAndYesDeletesTheElementAndEmptiesTheFlightPlan) {
    open(1280, 720, {"ALPHA", "BRAVO", "CHARLIE"});
    ProcedureManager* plan = context->procedureManager();
    plan->addProcedure(new FakeProcedure);
    menu->showCustomElementWindow();
    moveBar(2);

    // No: nothing changes.
    EXPECT_FALSE(press(ui().remove));
    ASSERT_NE(menu->removeElementConfirmation(), nullptr);
    EXPECT_STREQ(menu->removeElementConfirmation()->getTextElement()->getText(),
                 L"Do you really want to remove the selected ChartElement? The flight plan is emptied as well.");
    menu->removeElementConfirmation()->OnNegative();
    EXPECT_EQ(menu->removeElementConfirmation(), nullptr);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(plan->getProcedureCount(), 1);
    EXPECT_TRUE(menu->customElementWindow()->isVisible());

    press(ui().remove);
    menu->removeElementConfirmation()->OnPositive();
    EXPECT_EQ(menu->removeElementConfirmation(), nullptr);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(plan->getProcedureCount(), 0);
    EXPECT_FALSE(menu->customElementWindow()->isVisible());

    // The bar covers what is left, and BRAVO is gone from it.
    menu->showCustomElementWindow();
    EXPECT_EQ(ui().index->getMax(), 2);
    EXPECT_NE(label().find(L"CHARLIE"), std::wstring::npos);
    moveBar(1);
    EXPECT_NE(label().find(L"ALPHA"), std::wstring::npos);
}

TEST_F(MenuCustomElementsTest, RemoveWithNothingLeftAsksNothing) {
    open(1280, 720, {"ALPHA"});
    menu->showCustomElementWindow();
    press(ui().remove);
    menu->removeElementConfirmation()->OnPositive();
    EXPECT_EQ(count(), 0);
    menu->showCustomElementWindow();
    EXPECT_FALSE(press(ui().remove));
    EXPECT_EQ(menu->removeElementConfirmation(), nullptr);
}

TEST_F(MenuCustomElementsTest, AScreenChangeInTheEditorEndsTheCommandAndMessagesComeBack) {
    open(1280, 720, {"ALPHA"});
    menu->showCustomElementWindow();
    context->messageOverlay()->setAcceptMessagesEnabled(true);
    duringEdit = [this] { host.fireResizeCallbacks(); };
    EXPECT_FALSE(press(ui().edit));
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_TRUE(context->messageOverlay()->isAcceptMessagesEnabled());
}

TEST_F(MenuCustomElementsTest, TheWindowIsTheLastOfTheListInTheRightColumnInBothOrientations) {
    struct Case {
        u32 width, height;
        s32 left, top, bottom;
    };
    // 1280 x 800: bh 50, w 384; portrait 800 x 1280: the band starts below the top bar.
    for (const Case& c : {Case{1280, 800, 1280 - 384 - 20, 0, 749}, Case{800, 1280, 800 - 384 - 20, 50, 1229}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        open(c.width, c.height, {"ALPHA"});
        ASSERT_EQ(menu->menuWindows().back(), menu->customElementWindow());
        menu->showCustomElementWindow();
        const core::rect<s32> r = menu->customElementWindow()->getRelativePosition();
        EXPECT_EQ(r, core::rect<s32>(c.left, c.top, c.width - 1, c.bottom));
        EXPECT_EQ(ui().remove->getRelativePosition(), core::rect<s32>(10, 590, 394, 640));
        EXPECT_EQ(ui().kind->getRelativePosition(), core::rect<s32>(10, 10, 394, 60));
        EXPECT_EQ(ui().sketch, core::rect<s32>(10, 280, 394, 530));
        TearDown();
    }
}

}  // namespace
