// Shared pieces of the tests of buttons, check boxes and shortcuts: a skin that
// also records button panes, sunken panes with their colours and icons, a
// FlexibleFont on the skin for text widgets, and an element that records the
// events a widget hands its parent.
#pragma once

#include "WidgetTestSupport.h"
#include "gui/draw/FontTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// What the skin was asked to draw, beyond TestSkin's rectangles and sunken panes.
struct PaneCall {
    enum Kind { Standard, Pressed, Sunken, Icon } kind;
    irr::gui::IGUIElement* element;
    irr::core::rect<irr::s32> rect;  // the icon's position in UpperLeftCorner
    irr::video::SColor color;        // sunken panes only
    bool clipped;
};

class RecordingSkin : public TestSkin {
public:
    using TestSkin::TestSkin;

    void draw3DButtonPaneStandard(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                  const irr::core::rect<irr::s32>* clip = 0) override {
        panes.push_back({PaneCall::Standard, element, rect, irr::video::SColor(0), clip != nullptr});
    }
    void draw3DButtonPanePressed(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                 const irr::core::rect<irr::s32>* clip = 0) override {
        panes.push_back({PaneCall::Pressed, element, rect, irr::video::SColor(0), clip != nullptr});
    }
    void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat, bool fill,
                          const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0) override {
        // Only the check box's filled, raised-edge box is of interest here.
        if (!flat && fill) panes.push_back({PaneCall::Sunken, element, rect, bgcolor, clip != nullptr});
        TestSkin::draw3DSunkenPane(element, bgcolor, flat, fill, rect, clip);
    }
    void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon,
                  const irr::core::position2di position, irr::u32 = 0, irr::u32 = 0, bool = false,
                  const irr::core::rect<irr::s32>* clip = 0) override {
        if (icon == irr::gui::EGDI_CHECK_BOX_CHECKED) {
            panes.push_back({PaneCall::Icon, element, irr::core::rect<irr::s32>(position, position),
                             irr::video::SColor(0), clip != nullptr});
        }
    }

    std::vector<PaneCall> panesOf(const irr::gui::IGUIElement* element) const {
        std::vector<PaneCall> out;
        for (const PaneCall& p : panes) {
            if (p.element == element) out.push_back(p);
        }
        return out;
    }

    std::vector<PaneCall> panes;
};

// A null device whose skin records panes and draws texts in the fixture font.
class ToolkitTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        if (HasFatalFailure()) return;
        recorder = new RecordingSkin(env->createSkin(irr::gui::EGST_WINDOWS_METALLIC), drawer, device);
        env->setSkin(recorder);
        recorder->drop();
        skin = recorder;
        fonts.reset(new FontManagerHolder(device));
        irr::gui::IGUIFont* font = fonts->manager->getFont(fontFixturePath("test.fnt").c_str());
        ASSERT_NE(font, nullptr);
        builtInFont = recorder->getFont();
        builtInFont->grab();
        recorder->setFont(font);
    }
    void TearDown() override {
        // Texts first, then the font goes back to the manager before the device.
        if (device) env->clear();
        if (builtInFont) {
            recorder->setFont(builtInFont);
            builtInFont->drop();
        }
        fonts.reset();
        WidgetTest::TearDown();
    }

    // One frame, with the pane record emptied first.
    void drawFrame() {
        recorder->panes.clear();
        frame();
    }

    RecordingSkin* recorder = nullptr;
    irr::gui::IGUIFont* builtInFont = nullptr;
    std::unique_ptr<FontManagerHolder> fonts;
};

// The events reaching a widget's parent.
inline bool isMouse(const irr::SEvent& e, irr::EMOUSE_INPUT_EVENT kind) {
    return e.EventType == irr::EET_MOUSE_INPUT_EVENT && e.MouseInput.Event == kind;
}
inline bool isGui(const irr::SEvent& e, irr::gui::EGUI_EVENT_TYPE kind) {
    return e.EventType == irr::EET_GUI_EVENT && e.GUIEvent.EventType == kind;
}

// One step of a pointer path.
struct PointerStep {
    irr::EMOUSE_INPUT_EVENT kind;
    irr::s32 x, y;
};

// A pointer path and whether it completes a tap.
struct TapPath {
    const char* name;
    std::vector<PointerStep> steps;
    bool tapped;
};
