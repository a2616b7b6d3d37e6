// The choice list a combo box opens gets rows of the height asked for, and
// stays on the screen.
#include "gui/widgets/ComboBoxItemHeight.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"

#include <irrlicht.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_ComboBoxItemHeight {

using irr::core::rect;
using irr::s32;

class ComboBoxItemHeightTest : public NullDeviceTest {
protected:
    irr::gui::IGUIComboBox* combo(const rect<s32>& r, int items) {
        irr::gui::IGUIComboBox* box = device->getGUIEnvironment()->addComboBox(r);
        for (int i = 0; i < items; ++i) box->addItem((L"choice " + std::to_wstring(i)).c_str());
        return box;
    }
    // A click on the box opens its list; the next frame fits it.
    irr::gui::IGUIListBox* open(irr::gui::IGUIComboBox* box) {
        const irr::core::position2d<s32> c = box->getAbsolutePosition().getCenter();
        box->OnEvent(mouseEvent(irr::EMIE_LMOUSE_LEFT_UP, c.X, c.Y, 0));
        device->getGUIEnvironment()->drawAll();
        for (irr::gui::IGUIElement* child : box->getChildren()) {
            if (child->getType() == irr::gui::EGUIET_LIST_BOX) return static_cast<irr::gui::IGUIListBox*>(child);
        }
        return nullptr;
    }
};

TEST_F(ComboBoxItemHeightTest, TheOpenedListHasRowsOfTheHeightAndRoomForThem) {
    struct Case {
        rect<s32> box;
        int items;
        s32 height;
        s32 listTop;  // relative to the box
    } cases[] = {
        {rect<s32>(100, 100, 300, 130), 3, 40, 30},        // below the box: 3 rows
        {rect<s32>(100, 100, 300, 130), 9, 40, 30},        // at most the box's selection rows (5)
        {rect<s32>(100, 650, 300, 680), 3, 50, -152},      // no room below: above the box
    };
    for (const Case& c : cases) {
        irr::gui::IGUIComboBox* box = combo(c.box, c.items);
        setComboBoxItemHeight(device->getGUIEnvironment(), box, 20);
        setComboBoxItemHeight(device->getGUIEnvironment(), box, c.height);  // a second call changes it
        irr::gui::IGUIListBox* list = open(box);
        ASSERT_NE(list, nullptr);
        const s32 rows = c.items < 5 ? c.items : 5;
        const rect<s32> r = list->getRelativePosition();
        EXPECT_EQ(r.getHeight(), rows * c.height + 2) << c.items;
        EXPECT_EQ(r.UpperLeftCorner.Y, c.listTop) << c.items;
        const rect<s32> a = list->getAbsolutePosition();
        EXPECT_EQ(list->getItemAt(a.UpperLeftCorner.X + 5, a.UpperLeftCorner.Y + 1 + c.height + c.height / 2), 1);
        EXPECT_EQ(list->getItemAt(a.UpperLeftCorner.X + 5, a.UpperLeftCorner.Y + c.height - 2), 0);
        box->remove();
    }
}

TEST_F(ComboBoxItemHeightTest, WithoutTheHelperTheEngineKeepsItsOwnRows) {
    irr::gui::IGUIComboBox* plain = combo(rect<s32>(100, 100, 300, 130), 3);
    irr::gui::IGUIListBox* list = open(plain);
    ASSERT_NE(list, nullptr);
    const irr::s32 engineHeight = list->getRelativePosition().getHeight();  // the list closes when another opens
    EXPECT_LT(engineHeight, 3 * 40);
    irr::gui::IGUIComboBox* reset = combo(rect<s32>(400, 100, 600, 130), 3);
    setComboBoxItemHeight(device->getGUIEnvironment(), reset, 40);
    setComboBoxItemHeight(device->getGUIEnvironment(), reset, 0);
    irr::gui::IGUIListBox* resetList = open(reset);
    ASSERT_NE(resetList, nullptr);
    EXPECT_EQ(resetList->getRelativePosition().getHeight(), engineHeight);
}

}  // namespace test_ComboBoxItemHeight
