// The forwarding window: the forwarding methods (one per forwarder factory),
// the forwarders running now, adding one through its factory's dialog and
// removing one after a confirmation. The forwarders live in the sensor manager.
#include "panels/menu/Menu.h"

#include "gui/widgets/CMBox.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/menu/MenuHost.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

using namespace irr;

void Menu::createForwardingWindow() {
    const int w = sideWidth;
    const int bh = buttonHeight;
    Skin* skin = environment.skin();
    const auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };
    const auto caption = [this](const wchar_t* text, core::rect<s32> r) {
        gui->addStaticText(text, r, false, false, forwarding, -1, false)
            ->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_LOWERRIGHT);
    };
    caption(L"Forwarding Methods:", {10, 10, w + 10, bh + 10});
    forwardingUI.methods = gui->addListBox({10, bh + 15, w + 10, 3 * bh + 15}, forwarding, -1, true);
    forwardingUI.methods->setItemHeight(bh);
    forwardingUI.add = gui->addButton({10, 3 * bh + 25, w + 10, 4 * bh + 25}, forwarding, style("confirmation"), L"Add");
    caption(L"Actual forwarders:", {10, 4 * bh + 30, w + 10, 5 * bh + 30});
    forwardingUI.forwarders = gui->addListBox({10, 5 * bh + 35, w + 10, 7 * bh + 35}, forwarding, -1, true);
    forwardingUI.forwarders->setItemHeight(bh);
    forwardingUI.remove =
        gui->addButton({10, 7 * bh + 40, w + 10, 8 * bh + 40}, forwarding, style("cancellation"), L"Remove");
    forwardingUI.help = gui->addButton({10, 8 * bh + 45, w + 10, 9 * bh + 50}, forwarding, -1, L"Help");
}

void Menu::showForwardingWindow() {
    hideSideWindows();
    forwarding->setVisible(true);
    forwarding->setRelativePosition(rightColumn);
    bringToFront(gui, forwarding);
    gui->setFocus(forwarding);
    forwardingUI.methods->clear();
    if (SensorManager* sensors = environment.sensorManager()) {
        for (int i = 0; i < sensors->getForwarderFactoryCount(); ++i)
            forwardingUI.methods->addItem(convertUtf8ToWString(sensors->getForwarderFactory(i)->getName()).c_str());
    }
    updateForwarderListBox();
}

void Menu::updateForwarderListBox() {
    forwardingUI.forwarders->clear();
    SensorManager* sensors = environment.sensorManager();
    if (!sensors) return;
    for (int i = 0; i < sensors->getSensorForwarderCount(); ++i)
        forwardingUI.forwarders->addItem(convertUtf8ToWString(sensors->getSensorForwarder(i)->getName()).c_str());
}

bool Menu::onForwardingEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller != forwardingUI.add && caller != forwardingUI.remove && caller != forwardingUI.help) return true;
    if (!forwarding->isVisible()) return false;
    if (caller == forwardingUI.add) {
        const int method = forwardingUI.methods->getSelected();
        if (method < 0) return false;
        forwarding->setVisible(false);
        setEnabled(false);
        MenuHost& addHost = host;
        bool added = false;
        // The factory's dialog runs frames of its own; a screen change there deletes this menu.
        if (!runGuarded([&addHost, &added, method] { added = addHost.addForwarder(method); })) return false;
        setEnabled(true);
        forwarding->setVisible(true);
        if (added) updateForwarderListBox();
        return false;
    }
    if (caller == forwardingUI.remove) {
        if (forwardingUI.forwarders->getSelected() < 0 || removeBox) return false;
        removeBox = new CMBox(device, L"Do you really want to remove the selected forwarder?", 0.75f, 0.75f, L"Yes",
                              L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        removeBox->setPositiveCallback([this] {
            removeBox = nullptr;
            const int selected = forwardingUI.forwarders->getSelected();
            SensorManager* sensors = environment.sensorManager();
            if (sensors && selected >= 0) sensors->deleteSensorForwarder(selected);
            updateForwarderListBox();
        });
        removeBox->setNegativeCallback([this] { removeBox = nullptr; });
        return false;
    }
    PanelEnvironment& env = environment;
    runGuarded([&env] { env.showManualPageAndWait("Forwarding.hti"); });
    return false;
}
