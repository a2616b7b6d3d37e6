#include "panels/ManualWindow.h"

#include "core/EventReceiver.h"
#include "gui/docs/CHyperTextElement.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IrrlichtDevice.h>

using namespace irr;

ManualWindow::ManualWindow(IrrlichtDevice* device, std::function<EventReceiver*()> events)
    : device(device), events(std::move(events)) {}

ManualWindow::~ManualWindow() { remove(); }

void ManualWindow::build(int W, int H, int bw, int b, const std::string& folder) {
    remove();
    savedBackButton = nullptr;
    gui::IGUIEnvironment* guiEnvironment = device->getGUIEnvironment();
    area = core::rect<s32>(0, 0, W - 1, H - 1);
    window = guiEnvironment->addWindow(area, false, L"", nullptr, -1);
    window->setDrawTitlebar(false);
    // A drag in the page scrolls it; were the window dragged along, until the
    // next frame puts it back, a tap right after the drag would miss its button.
    window->setDraggable(false);
    okButton = guiEnvironment->addButton(core::rect<s32>(W / 2 - bw / 2, H - 10 - b, W / 2 + bw / 2, H - 10), window, -1,
                                         L"Ok");
    manualText = new CHyperTextElement(device, core::rect<s32>(10, 10, W - 10, H - b - 20), "index.hti",
                                       static_cast<int>(0.3 * W), b, folder.c_str(), window, nullptr, -1);
    manualText->drop();  // the manual window owns it
    window->getCloseButton()->setVisible(false);
    window->setVisible(false);
}

void ManualWindow::remove() {
    if (window) window->remove();
    window = nullptr;
    okButton = nullptr;
    manualText = nullptr;
}

void ManualWindow::show() {
    if (!window) return;
    window->setVisible(true);
    if (EventReceiver* receiver = events()) {
        savedBackButton = receiver->getBackButton();
        receiver->setBackButton(okButton);
    }
    device->getGUIEnvironment()->setFocus(window);
    for (gui::IGUIElement* e = window; e && e->getParent(); e = e->getParent()) {
        e->getParent()->bringToFront(e);
    }
}

void ManualWindow::showPage(const std::string& page) {
    if (manualText) manualText->gotoFile(page, nullptr);
    show();
}

void ManualWindow::OnMustFreeMemory() {
    if (manualText) manualText->gotoFile("index.hti", nullptr);
}

bool ManualWindow::isVisible() const { return window && window->isVisible(); }

void ManualWindow::processEvent(const SEvent& event) {
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED && okButton &&
        event.GUIEvent.Caller == okButton) {
        window->setVisible(false);
        if (EventReceiver* receiver = events()) receiver->setBackButton(savedBackButton);
    }
    if (isVisible()) window->setRelativePosition(area);
}
