#include "gui/widgets/ComboBoxItemHeight.h"

#include <IGUIComboBox.h>
#include <IGUIElement.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>

#include <algorithm>

using namespace irr;

namespace {

// Drawn by the combo box before the list it opens (the list is added after
// it), so the list has its rows before its first frame.
class ComboItemHeightKeeper : public gui::IGUIElement {
public:
    ComboItemHeightKeeper(gui::IGUIEnvironment* env, gui::IGUIComboBox* box)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, box, -1, core::rect<s32>(0, 0, 0, 0)) {
        setSubElement(true);
        setTabStop(false);
    }

    ~ComboItemHeightKeeper() override {
        if (fitted) fitted->drop();
    }

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void draw() override {
        if (height <= 0 || !Parent) return;
        for (gui::IGUIElement* child : Parent->getChildren()) {
            if (child->getType() != gui::EGUIET_LIST_BOX || child == fitted) continue;
            fit(static_cast<gui::IGUIListBox*>(child));
        }
    }

    s32 height = 0;

private:
    // Rows of the wanted height, as many as the box shows at once, kept on the
    // screen: above the box when there is no room below it.
    void fit(gui::IGUIListBox* list) {
        // Held until the next list, so that a new list never takes its address.
        list->grab();
        if (fitted) fitted->drop();
        fitted = list;
        list->setItemHeight(height);
        const gui::IGUIComboBox* box = static_cast<gui::IGUIComboBox*>(Parent);
        const u32 rows = std::max(1u, std::min(list->getItemCount(), box->getMaxSelectionRows()));
        const s32 boxHeight = Parent->getAbsolutePosition().getHeight();
        const s32 width = Parent->getAbsolutePosition().getWidth();
        const s32 listHeight = static_cast<s32>(rows) * height + 2;  // the list's frame
        list->setRelativePosition(core::rect<s32>(0, boxHeight, width, boxHeight + listHeight));
        const s32 screenBottom = Environment->getRootGUIElement()->getAbsolutePosition().LowerRightCorner.Y;
        if (list->getAbsolutePosition().LowerRightCorner.Y > screenBottom)
            list->setRelativePosition(core::rect<s32>(0, -listHeight, width, 0));
    }

    gui::IGUIElement* fitted = nullptr;
};

}  // namespace

void setComboBoxItemHeight(gui::IGUIEnvironment* env, gui::IGUIComboBox* comboBox, s32 height) {
    if (!env || !comboBox) return;
    for (gui::IGUIElement* child : comboBox->getChildren()) {
        if (auto* keeper = dynamic_cast<ComboItemHeightKeeper*>(child)) {
            keeper->height = height;
            return;
        }
    }
    auto* keeper = new ComboItemHeightKeeper(env, comboBox);
    keeper->height = height;
    keeper->drop();  // the combo box holds it
}
