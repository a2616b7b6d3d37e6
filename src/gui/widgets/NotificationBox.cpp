#include "gui/widgets/NotificationBox.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

// The engine walks an element's children with a plain list iterator while it
// calls their OnPostRender, so a box that removed itself from its parent there
// would pull the list node from under that iterator. Timed boxes therefore sit
// in this layer under the root, which walks a copy of its children. The layer
// stays for the life of the GUI environment as an empty rectangle at the
// origin that clips its children to the screen, not to itself, takes no
// pointer event of its own and is hidden while it holds no box, so that it
// never counts as GUI under the pointer.
class TimedBoxLayer : public gui::IGUIElement {
public:
    explicit TimedBoxLayer(gui::IGUIEnvironment* environment)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1,
                           core::rect<s32>(0, 0, 0, 0)) {
        setNotClipped(true);
        setVisible(false);
        drop();  // the root holds it
    }

    bool isPointInside(const core::position2d<s32>&) const override { return false; }

    void addChild(gui::IGUIElement* child) override {
        gui::IGUIElement::addChild(child);
        setVisible(true);
    }

    void removeChild(gui::IGUIElement* child) override {
        gui::IGUIElement::removeChild(child);
        if (Children.empty()) setVisible(false);
    }

    void OnPostRender(u32 timeMs) override {
        if (!isVisible()) return;
        std::vector<gui::IGUIElement*> children;
        for (gui::IGUIElement* child : Children) children.push_back(child);
        for (gui::IGUIElement* child : children) child->grab();
        for (gui::IGUIElement* child : children) {
            if (child->getParent() == this) child->OnPostRender(timeMs);
        }
        for (gui::IGUIElement* child : children) child->drop();
    }

    static TimedBoxLayer* of(gui::IGUIEnvironment* environment) {
        gui::IGUIElement* root = environment->getRootGUIElement();
        for (gui::IGUIElement* child : root->getChildren()) {
            if (TimedBoxLayer* layer = dynamic_cast<TimedBoxLayer*>(child)) return layer;
        }
        return new TimedBoxLayer(environment);
    }
};

}  // namespace

NotificationBox::NotificationBox(u32 durationMs, IrrlichtDevice* device, std::wstring text, float widthFraction,
                                 float heightFraction, const wchar_t* positiveCaption, const wchar_t* negativeCaption,
                                 int positiveId, int negativeId, bool modal, gui::EGUI_ALIGNMENT alignX,
                                 gui::EGUI_ALIGNMENT alignY)
    : CMBox(device, std::move(text), widthFraction, heightFraction, positiveCaption, negativeCaption, positiveId,
            negativeId, modal, alignX, alignY),
      duration(durationMs),
      baseCaption(positiveCaption ? positiveCaption : negativeCaption ? negativeCaption : L"") {
    if (!environment) return;
    TimedBoxLayer::of(environment)->addChild(this);  // the layer now holds the box's only reference
    if (window) bringToFrontRecursive(window);
}

NotificationBox::~NotificationBox() = default;

void NotificationBox::countDownOnNegative() {
    if (!negativeButton) return;
    if (positiveButton) positiveButton->setText(baseCaption.c_str());
    onNegative = true;
    baseCaption = negativeButton->getText();
}

void NotificationBox::OnPostRender(u32 now) {
    CMBox::OnPostRender(now);
    if (timedOut) return;
    if (start == kNotStarted) start = now;
    gui::IGUIButton* counting = onNegative ? negativeButton : positiveButton ? positiveButton : negativeButton;
    if (now - start > duration) {
        timedOut = true;
        if (counting == positiveButton && positiveButton) {
            OnPositive();
        } else if (counting) {
            OnNegative();
        } else {
            setVisible(false);
            grab();
            remove();
            drop();
        }
        return;
    }
    if (!counting) return;
    const u32 seconds = (start + duration - now + 500) / 1000;
    const std::wstring caption = baseCaption + L" (" + std::to_wstring(seconds) + L")";
    counting->setText(caption.c_str());
}
