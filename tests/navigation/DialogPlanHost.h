// The set-up dialogs of the procedure kinds on an EDT_NULL device, over the
// procedures dialog's test host (the pilot's taps queued before the loop
// runs or after any drawn frame): message boxes recorded too, taps on check
// boxes, a plan of the test's own screen size, and a chart over an area tree
// of the test's own (every leaf overlaps every box).
#pragma once

#include "ProceduresDialogTestSupport.h"

#include "chart/store/IArea.h"

namespace plantest {

class SetupDialogHost : public dialogtest::DialogPlanHost {
public:
    void showMessageBox(const std::wstring& text, float width, float height) override {
        messageBoxes.push_back(text);
        boxSizes.emplace_back(width, height);
    }
    // A tap on the element as the engine reports it: a check box has already
    // changed its tick when it tells its parent.
    void tap(irr::gui::IGUIElement* caller) {
        if (!caller || caller->getType() != irr::gui::EGUIET_CHECK_BOX) return click(caller);
        auto* box = static_cast<irr::gui::IGUICheckBox*>(caller);
        box->setChecked(!box->isChecked());
        irr::SEvent e{};
        e.EventType = irr::EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.EventType = irr::gui::EGET_CHECKBOX_CHANGED;
        queue.push_back(e);
    }

    std::vector<std::wstring> messageBoxes;
    std::vector<std::pair<float, float>> boxSizes;
};

// A plan over that host on an EDT_NULL device of the given screen.
class DialogPlanTest : public ::testing::Test, public BasicPlanSetup<SetupDialogHost> {
protected:
    void openDevice(irr::u32 width = 1280, irr::u32 height = 720) {
        irr::SIrrlichtCreationParameters p;
        p.DriverType = irr::video::EDT_NULL;
        p.WindowSize = irr::core::dimension2d<irr::u32>(width, height);
        p.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        host.device = device;
        host.app.device = device;
        host.portrait = height > width;
    }
    void TearDown() override {
        plan.reset();
        if (device) device->drop();
    }
    void resize(irr::u32 width, irr::u32 height) {
        device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(width, height));
        host.portrait = height > width;
    }

    irr::IrrlichtDevice* device = nullptr;
};

// An area tree of the test's own: areas by index and the leaves that every
// box overlaps; the elements are the test's (ElementChart).
class TreeChart : public ElementChart {
public:
    std::map<int, IArea*> areas;
    std::vector<int> leaves;
    std::vector<std::pair<ChartPosition, ChartPosition>> boxes; // every box asked for

    IArea* getArea(int index) override {
        const auto it = areas.find(index);
        return it == areas.end() ? nullptr : it->second;
    }
    std::vector<int> getOverlappingLeafes(const ChartPosition& a, const ChartPosition& b) override {
        boxes.emplace_back(a, b);
        return leaves;
    }
};

// Adds the element to the leaf with the static bytes it writes, its type bits replaced.
inline void addToLeaf(AreaLeaf& leaf, int id, const IChartElement* element, int staticType) {
    char bytes[IChartElement::kStaticDataSize] = {};
    if (element) element->writeStaticData(bytes);
    bytes[0] = char((bytes[0] & ~0x3f) | staticType);
    leaf.elements.push_back(id);
    leaf.staticData.insert(leaf.staticData.end(), bytes, bytes + IChartElement::kStaticDataSize);
}

} // namespace plantest
