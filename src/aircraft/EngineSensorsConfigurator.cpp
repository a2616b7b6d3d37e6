#include "aircraft/EngineSensorsConfigurator.h"

#include <irrlicht.h>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/IAircraftHost.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/IEngineSensorIndication.h"
#include "util/IniFile.h"
#include "util/utf8.h"

using namespace irr;

namespace {
const char* const kButtonIds[EngineSensorsConfigurator::kButtonCount] = {
    "bA1", "bA2", "bA3", "bA4", "bA5", "bA6", "bA7", "bA8", "bA9", "bA10", "bA11", "bA12",
    "bT1", "bT2", "bT3", "bT4", "bC1", "bC2"};

core::rect<s32> screenOf(IAircraftHost* host) {
    const core::dimension2du size = host->getAppContext()->getIrrlichtDevice()->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
}
}  // namespace

EngineSensorsConfigurator::EngineSensorsConfigurator(IAircraftHost* host, AircraftManager* manager)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, host->getAppContext()->getIrrlichtDevice()->getGUIEnvironment(),
                       host->getAppContext()->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement(), -1,
                       screenOf(host)),
      host(host), manager(manager), layoutFile(std::make_unique<IniFile>()) {
    const s32 W = AbsoluteRect.getWidth();
    const s32 H = AbsoluteRect.getHeight();
    IrrlichtDevice* device = host->getAppContext()->getIrrlichtDevice();
    const char* name = host->isPortrait() ? "media/GUI/engineSensorConfig_portrait.gui" : "media/GUI/engineSensorConfig.gui";
    readIniWithAssetSupport(device->getFileSystem(), host->getPath(name), *layoutFile);
    gui::IGUIWindow* w = addWindowForRatio(Environment, layoutFile.get(),
                                           core::rect<s32>(W / 80, H / 80, 79 * W / 80, 79 * H / 80), true, this, -1);
    w->getCloseButton()->setVisible(false);
    w->setDrawTitlebar(false);
    w->setDraggable(false);
    w->setNotClipped(true);
    w->updateAbsolutePosition();
    window = w;
    const core::rect<s32> inner(0, 0, w->getRelativePosition().getWidth(), w->getRelativePosition().getHeight());
    layout = std::make_unique<GUI>(Environment, layoutFile.get(), inner, w, true);
    title = layout->getElement("ttitle");
    headings[0] = layout->getElement("tana");
    headings[1] = layout->getElement("tthermo");
    headings[2] = layout->getElement("trpm");
    closeButton = layout->getElement("bClose");
    for (unsigned int i = 0; i < kButtonCount; ++i) buttons[i] = layout->getElement(kButtonIds[i]);
    drop();
}

EngineSensorsConfigurator::~EngineSensorsConfigurator() = default;

void EngineSensorsConfigurator::activate(IniFile* file_, int index_) {
    file = file_;
    index = index_;
    setVisible(true);
    bringToFrontRecursive(this);
    window->setVisible(true);
    Aircraft* profile = manager->getAircraft(index);
    if (title && profile)
        title->setText((L"Engine Sensor Configuration for Aircraft: " + convertUtf8ToWString(profile->name)).c_str());
}

void EngineSensorsConfigurator::editSensor(unsigned int i) {
    Aircraft* profile = manager->getAircraft(index);
    if (!profile || !file || i >= profile->indications.size()) return;
    gui::IGUIElement* shown = window;
    auto showAgain = [shown] { shown->setVisible(true); };
    if (host->openSettingsForm(file, profile->getSectionForEngineSensorIndication(i),
                               profile->indications[i]->getIniEditorDefinition(), this, showAgain, showAgain))
        window->setVisible(false);
}

bool EngineSensorsConfigurator::OnEvent(const SEvent& event) {
    if (gui::IGUIElement::OnEvent(event)) return true;
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return false;
    if (event.GUIEvent.Caller && event.GUIEvent.Caller == closeButton) {
        setVisible(false);
        return false;
    }
    for (unsigned int i = 0; i < kButtonCount; ++i)
        if (event.GUIEvent.Caller && event.GUIEvent.Caller == buttons[i]) editSensor(i);
    return false;
}
