// Plain engine elements in the toolkit's rows and columns: stretched over the
// adapter, made by the creation functions, owned by the adapter, and their
// events passed on to the dialog.
#include "gui/widgets/AggregatableGUIElementAdapter.h"

#include "WidgetTestSupport.h"
#include "gui/widgets/AggregateGUIElement.h"

#include <gtest/gtest.h>

using namespace irr;

class AdapterTest : public WidgetTest {
protected:
    // A column at (10, 300) whose one slot is 200 x 40.
    AggregateGUIElement* column(gui::IGUIElement* parent = nullptr) {
        return adopt(new AggregateGUIElement(env, 1, 1, 1, 1, false, false, false, {}, {}, false, kStyleNeither,
                                             nullptr, parent, R(10, 300, 211, 341)));
    }
};

// Counts its destruction.
class DyingElement : public gui::IGUIElement {
public:
    DyingElement(gui::IGUIEnvironment* env, int* deaths)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, R(5, 5, 8, 8)), deaths(deaths) {}
    ~DyingElement() override { ++*deaths; }
    int* deaths;
};

TEST_F(AdapterTest, TheWrappedElementCoversTheAdaptersSlot) {
    gui::IGUIElement* plain = env->addStaticText(L"x", R(3, 4, 5, 6));
    plain->setAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_LOWERRIGHT, gui::EGUIA_SCALE, gui::EGUIA_SCALE);
    auto* adapter = adopt(new AggregatableGUIElementAdapter(env, 1.0f, 1.0f, false, plain, false, 7, nullptr, nullptr,
                                                            R(0, 0, 1, 1)));
    EXPECT_EQ(plain->getParent(), adapter);
    EXPECT_EQ(getFirstGUIElementChild(adapter), plain);
    EXPECT_EQ(adapter->getID(), 7);
    column()->addSubElement(adapter);
    frame();
    EXPECT_EQ(adapter->getAbsolutePosition(), R(10, 300, 210, 340));
    EXPECT_EQ(plain->getRelativePosition(), R(0, 0, 200, 40));
    EXPECT_EQ(plain->getAbsolutePosition(), R(10, 300, 210, 340));
}

TEST_F(AdapterTest, CreationFunctionsMakeTheStockElementWithItsId) {
    struct Case {
        const char* name;
        AggregatableGUIElementAdapter* adapter;
        gui::EGUI_ELEMENT_TYPE type;
        s32 id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"static text", addAggregatableStaticText(env, L"label", gui::EGUIA_CENTER, gui::EGUIA_LOWERRIGHT, 0.3f),
         gui::EGUIET_STATIC_TEXT, -1, L"label"},
        {"button", addAggregatableButton(env, L"OK", 0.2f, 41), gui::EGUIET_BUTTON, 41, L"OK"},
        {"edit box", addAggregatableEditBox(env, L"12", 0.25f, true, 42), gui::EGUIET_EDIT_BOX, 42, L"12"},
        {"check box", addAggregatableCheckBox(env, L"on", true, 0.1f, 43), gui::EGUIET_CHECK_BOX, 43, L"on"},
        {"combo box", addAggregatableComboBox(env, 0.15f, 44), gui::EGUIET_COMBO_BOX, 44, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui::IGUIElement* e = getFirstGUIElementChild(c.adapter);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getType(), c.type);
        EXPECT_EQ(e->getID(), c.id);
        EXPECT_EQ(c.adapter->getID(), 0);  // the id goes to the element, not the adapter
        if (c.text) {
            EXPECT_STREQ(e->getText(), c.text);
        }
        // Zero until the first layout; the engine raises every rectangle to its minimum of 1 x 1.
        EXPECT_EQ(e->getRelativePosition(), R(0, 0, 1, 1));
        EXPECT_EQ(c.adapter->getChildren().size(), 1u);
        EXPECT_EQ(e->getReferenceCount(), 1);  // the adapter's only
        EXPECT_FALSE(c.adapter->mustMaintainAspectRatio());
        EXPECT_FALSE(c.adapter->getActivableFlag());
        c.adapter->drop();  // the caller's creation reference; the root keeps it
    }
    auto* text = static_cast<gui::IGUIStaticText*>(getFirstGUIElementChild(cases[0].adapter));
    EXPECT_TRUE(text->isWordWrapEnabled());
    EXPECT_FALSE(text->isDrawBorderEnabled());
    EXPECT_FALSE(text->isDrawBackgroundEnabled());
    EXPECT_FLOAT_EQ(cases[0].adapter->getRecommendedSpace(), 0.3f);
    EXPECT_TRUE(static_cast<gui::IGUICheckBox*>(getFirstGUIElementChild(cases[3].adapter))->isChecked());
    EXPECT_EQ(static_cast<gui::IGUIComboBox*>(getFirstGUIElementChild(cases[4].adapter))->getItemCount(), 0u);

    // Laid out by a container, the element covers its slot.
    AggregateGUIElement* col = column();
    col->addSubElement(cases[1].adapter);
    frame();
    EXPECT_EQ(getFirstGUIElementChild(cases[1].adapter)->getAbsolutePosition(), R(10, 300, 210, 340));
}

TEST_F(AdapterTest, ANullElementLeavesAnEmptyAdapter) {
    auto* adapter = adopt(new AggregatableGUIElementAdapter(env, 1.0f, 2.0f, true, nullptr, true, -1, nullptr,
                                                            nullptr, R(0, 0, 1, 1)));
    EXPECT_TRUE(adapter->getChildren().empty());
    EXPECT_EQ(getFirstGUIElementChild(adapter), nullptr);
    EXPECT_EQ(getFirstGUIElementChild(nullptr), nullptr);
    column()->addSubElement(adapter);
    frame();  // lays out without a child
    EXPECT_EQ(adapter->getAbsolutePosition().getHeight(), 40);
}

TEST_F(AdapterTest, DestroyingTheAdapterDestroysItsElement) {
    int deaths = 0;
    auto* element = new DyingElement(env, &deaths);
    element->drop();  // the root holds it, until the adapter takes it over
    auto* adapter = adopt(new AggregatableGUIElementAdapter(env, 1.0f, 1.0f, false, element, false, -1, nullptr,
                                                            nullptr, R(0, 0, 1, 1)));
    adapter->remove();
    EXPECT_EQ(deaths, 1);

    // An owner holding its own reference keeps the element.
    auto* kept = new DyingElement(env, &deaths);
    auto* second = new AggregatableGUIElementAdapter(env, 1.0f, 1.0f, false, kept, false, -1, nullptr, nullptr,
                                                     R(0, 0, 1, 1));
    second->drop();
    second->remove();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getParent(), nullptr);
    kept->drop();
    EXPECT_EQ(deaths, 2);
}

TEST_F(AdapterTest, AStockButtonsClickReachesTheDialogWithTheButtonAsCaller) {
    auto* dialog = adopt(new RecordingWidget(env, R(0, 0, 400, 400)));
    AggregatableGUIElementAdapter* adapter = addAggregatableButton(env, L"Go", 1.0f, 5);
    column(dialog)->addSubElement(adapter);
    adapter->drop();
    frame();
    gui::IGUIElement* stock = getFirstGUIElementChild(adapter);
    tap(100, 320);
    ASSERT_EQ(dialog->countGui(gui::EGET_BUTTON_CLICKED), 1);
    for (const SEvent& e : dialog->events) {
        if (e.EventType == EET_GUI_EVENT && e.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
            EXPECT_EQ(e.GUIEvent.Caller, stock);
        }
    }
}
