// The window of the pilot's own chart elements: the kind to create, the index
// bar over the custom elements (ids -1 to -n), the chosen element's label and
// sketch, and its editor or removal.
#include "panels/menu/Menu.h"

#include "chart/elements/IChartElement.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/IChartElementFactory.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ComboBoxItemHeight.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/menu/MenuHost.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEnvironment.h>
#include <IGUIScrollBar.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

using namespace irr;

namespace {

const wchar_t* const kRemoveQuestion =
    L"Do you really want to remove the selected ChartElement? The flight plan is emptied as well.";

// Message acceptance as it was before an editor ran, put back however the
// editor ends (a screen change included: the overlay outlives this menu).
class MessagesOff {
public:
    explicit MessagesOff(MessageOverlay* overlay) : overlay(overlay), was(overlay && overlay->isAcceptMessagesEnabled()) {
        if (overlay) overlay->setAcceptMessagesEnabled(false);
    }
    ~MessagesOff() {
        if (overlay) overlay->setAcceptMessagesEnabled(was);
    }
    MessagesOff(const MessagesOff&) = delete;
    MessagesOff& operator=(const MessagesOff&) = delete;

private:
    MessageOverlay* overlay;
    bool was;
};

}  // namespace

void Menu::createCustomElementWindow() {
    const s32 w = sideWidth, bh = buttonHeight;
    Skin* skin = environment.skin();
    const auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };
    const auto row = [w](s32 top, s32 rows) { return core::rect<s32>(10, top, w + 10, top + rows); };
    CustomElementControls& c = customElementUI;
    c.kind = gui->addComboBox(row(10, bh), customElement, -1);
    setComboBoxItemHeight(gui, c.kind, bh);
    if (ExtendedChart* store = host.chartStore()) {
        for (int kind = IChartElement::AIRSPACE; kind <= IChartElement::POI; ++kind) {
            if (IChartElementFactory* factory = store->getChartElementFactory(kind))
                c.kind->addItem(factory->getName().c_str(), static_cast<u32>(kind));
        }
    }
    c.create = gui->addButton(row(bh + 15, bh), customElement, style("confirmation"), L"Create New");
    c.help = gui->addButton(row(2 * bh + 20, bh), customElement, -1, L"Help");
    c.label = gui->addStaticText(L"Index: ", row(3 * bh + 25, bh), false, false, customElement, -1);
    c.label->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    c.index = gui->addScrollBar(true, row(4 * bh + 25, bh), customElement, -1);
    c.index->setSmallStep(1);
    c.index->setLargeStep(1);
    c.sketch = row(5 * bh + 30, 5 * bh);
    c.edit = gui->addButton(row(10 * bh + 35, bh), customElement, -1, L"Edit");
    c.remove = gui->addButton(row(11 * bh + 40, bh), customElement, style("cancellation"), L"Remove");
}

int Menu::customElementCount() const {
    ExtendedChart* store = host.chartStore();
    return store ? store->getCustomElementCount() : 0;
}

IChartElement* Menu::chosenCustomElement() const {
    ExtendedChart* store = host.chartStore();
    return store && customElementCount() > 0 ? store->getChartElement(-customElementUI.index->getPos()) : nullptr;
}

void Menu::showCustomElementWindow() {
    hideGUIWindowsExcept(customElement, rightColumn);
    if (!customElement->isVisible()) return;
    gui->setFocus(customElement);
    const int n = customElementCount();
    CustomElementControls& c = customElementUI;
    for (gui::IGUIElement* e : {static_cast<gui::IGUIElement*>(c.label), static_cast<gui::IGUIElement*>(c.index),
                                static_cast<gui::IGUIElement*>(c.edit)})
        e->setVisible(n > 0);
    if (n <= 0) return;
    c.index->setMax(n);
    c.index->setMin(1);
    c.index->setPos(n);
    updateDescString();
}

void Menu::updateDescString() {
    IChartElement* element = chosenCustomElement();
    if (!element) return;
    customElementUI.label->setText(
        convertUtf8ToWString(element->getIndicatedLabel(true, environment.unitConverter())).c_str());
}

void Menu::refreshCustomElementButtons() {
    const bool any = customElementCount() > 0;
    customElementUI.edit->setVisible(any);
    customElementUI.remove->setVisible(any);
}

void Menu::renderAfterGUI() {
    if (!customElement || !customElement->isVisible()) return;
    IChartElement* element = chosenCustomElement();
    IChartElementRenderer** renderers = environment.getChartElementRenderer();
    if (!element || !renderers) return;
    const int type = element->getType();
    if (type < 0 || type >= IChartElement::kKindCount || !renderers[type]) return;
    renderers[type]->renderSketch(element, customElementUI.sketch + customElement->getAbsolutePosition().UpperLeftCorner);
}

bool Menu::runEditor(bool createNew, int kind, int id) {
    ExtendedChart* store = host.chartStore();
    IChartElementFactory* factory = store ? store->getChartElementFactory(kind) : nullptr;
    if (!factory) return true;
    MessagesOff quiet(environment.messageOverlay());
    return runGuarded([store, factory, createNew, id] { factory->edit(store, createNew, id, nullptr); });
}

bool Menu::onCustomElementEvent(const SEvent& event) {
    if (!customElement || !customElement->isVisible()) return true;
    const SEvent::SGUIEvent& e = event.GUIEvent;
    CustomElementControls& c = customElementUI;
    if (e.EventType == gui::EGET_SCROLL_BAR_CHANGED && e.Caller == c.index) {
        updateDescString();
        return false;
    }
    if (e.EventType != gui::EGET_BUTTON_CLICKED) return true;
    if (e.Caller == c.create) {
        const s32 selected = c.kind->getSelected();
        if (selected < 0) return false;
        customElement->setVisible(false);
        if (!runEditor(true, static_cast<int>(c.kind->getItemData(static_cast<u32>(selected))), 0)) return false;
        customElement->setVisible(false);
        return false;
    }
    if (e.Caller == c.edit) {
        customElement->setVisible(false);
        IChartElement* element = chosenCustomElement();
        if (element) runEditor(false, element->getType(), -c.index->getPos());
        return false;
    }
    if (e.Caller == c.help) {
        PanelEnvironment& env = environment;
        runGuarded([&env] { env.showManualPageAndWait("CustomChartElemts.hti"); });
        return false;
    }
    if (e.Caller == c.remove) {
        if (customElementCount() <= 0 || removeElementBox) return false;
        removeElementBox = new CMBox(device, kRemoveQuestion, 0.75f, 0.75f, L"Yes", L"No", -1, -1, true,
                                     gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        const int id = -c.index->getPos();
        removeElementBox->setPositiveCallback([this, id] {
            removeElementBox = nullptr;
            if (ExtendedChart* store = host.chartStore()) store->deleteCustomChartElement(id);
            customElement->setVisible(false);
            if (ProcedureManager* procedures = environment.procedureManager()) procedures->deleteAllProcedures();
        });
        removeElementBox->setNegativeCallback([this] { removeElementBox = nullptr; });
        return false;
    }
    return true;
}

void Menu::forgetCustomElementBox() {
    // It answers into this menu: once the menu goes, its answer must go nowhere.
    if (!removeElementBox) return;
    removeElementBox->setPositiveCallback(nullptr);
    removeElementBox->setNegativeCallback(nullptr);
    removeElementBox->remove();
    removeElementBox = nullptr;
}
