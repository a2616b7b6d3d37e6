// The flight plan window: the procedures of the plan with the current one
// selected, moving and deleting it, the estimates for the rest of the plan,
// and the saved flight plans dialog. The plan belongs to the procedure
// manager; the window shows it and calls its operations.
#include "panels/menu/Menu.h"

#include "gui/draw/EngineCompat.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/menu/FlightPlanEstimates.h"
#include "panels/menu/MenuHost.h"
#include "panels/menu/SavedFPLCbk.h"
#include "sensors/AOneValueData.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUISkin.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>

#include <algorithm>
#include <cmath>

using namespace irr;

void SavedFPLCbk::OnResult(LoadSaveSettingsDialog*, IniFile*, Action action, const char* name, bool modified) {
    menu.onSavedPlansResult(action, name, modified);
}

void Menu::createFlightPlanWindow() {
    savedFPLCbk = std::make_unique<SavedFPLCbk>(*this);
    const int w = sideWidth;
    const int bh = buttonHeight;
    const int Hw = (menuTop - 1) - bandTop;
    const int c = (w + 20) / 2;
    const auto text = [this](const wchar_t* t, core::rect<s32> r, gui::EGUI_ALIGNMENT x) {
        gui::IGUIStaticText* e = gui->addStaticText(t, r, false, false, flightPlan, -1, false);
        e->setTextAlignment(x, gui::EGUIA_CENTER);
        return e;
    };
    const auto field = [this](core::rect<s32> r, s32 id) {
        gui::IGUIEditBox* e = gui->addEditBox(L"0", r, true, flightPlan, id);
        e->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
        return e;
    };
    const std::wstring speedLabel =
        environment.unitConverter() ? environment.unitConverter()->getDefaultUnitLabel(units::SPEED) : L"";
    // A quarter of the column was too narrow for the captions in the skin's
    // font ("ETAP at" cut on the left): they take what they need, and the
    // fields beside them give way, keeping at least a third of the half.
    const wchar_t* const timeCaption = L"ETAP at ";
    const wchar_t* const fuelCaption = L"EFAP at ";
    int caption = w / 4;
    if (gui::IGUIFont* font = gui->getSkin() ? gui->getSkin()->getFont() : nullptr)
        for (const wchar_t* t : {timeCaption, fuelCaption})
            caption = std::max(caption, static_cast<int>(font->getDimension(t).Width) + 2);
    caption = std::min(caption, w / 2 - w / 6);
    plan.distance = text(L"Total distance: n/A", {10, 10, w + 10, bh + 10}, gui::EGUIA_UPPERLEFT);
    text(timeCaption, {10, bh + 15, caption + 10, 2 * bh + 15}, gui::EGUIA_LOWERRIGHT);
    plan.speed = field({caption + 10, bh + 15, w / 2 + 5, 2 * bh + 15}, -1);
    plan.time = text((speedLabel + L": n/A").c_str(), {w / 2 + 10, bh + 15, w + 10, 2 * bh + 15}, gui::EGUIA_UPPERLEFT);
    text(fuelCaption, {10, 2 * bh + 20, caption + 10, 3 * bh + 20}, gui::EGUIA_LOWERRIGHT);
    plan.fuelFlow = field({caption + 10, 2 * bh + 20, w / 2 + 5, 3 * bh + 20}, -2);
    plan.fuel = text(L"/h: n/A", {w / 2 + 10, 2 * bh + 20, w + 10, 3 * bh + 20}, gui::EGUIA_UPPERLEFT);
    plan.procedures = gui->addListBox({10, 3 * bh + 25, w + 10, Hw - 3 * bh - 25}, flightPlan, -1, true);
    plan.procedures->setItemHeight(bh);
    Skin* skin = environment.skin();
    const auto style = [skin](const char* name) { return skin ? skin->getButtonStyle(name) : -1; };
    plan.savedPlans =
        gui->addButton({10, Hw - 3 * bh - 20, 2 * (c - 5), Hw - 2 * bh - 20}, flightPlan, -1, L"Saved Flight Plans");
    plan.earlier = gui->addButton({10, Hw - 2 * bh - 15, c - 5, Hw - bh - 15}, flightPlan, style("upNormal"), L"");
    plan.later = gui->addButton({10, Hw - bh - 10, c - 5, Hw - 10}, flightPlan, style("downNormal"), L"");
    plan.help = gui->addButton({c + 5, Hw - 2 * bh - 15, 2 * (c - 5), Hw - bh - 15}, flightPlan, -1, L"Help");
    plan.remove = gui->addButton({c + 5, Hw - bh - 10, 2 * (c - 5), Hw - 10}, flightPlan, style("cancellation"), L"Delete");
}

void Menu::forgetFlightPlanDialogs() {
    // They answer into this menu: once it goes, their answers must go nowhere.
    if (deleteBox) {
        deleteBox->setPositiveCallback(nullptr);
        deleteBox->setNegativeCallback(nullptr);
        deleteBox->remove();
        deleteBox = nullptr;
    }
    if (savedPlansBox) {
        savedPlansBox->remove();
        savedPlansBox = nullptr;
    }
    if (removeBox) {
        removeBox->setPositiveCallback(nullptr);
        removeBox->setNegativeCallback(nullptr);
        removeBox->remove();
        removeBox = nullptr;
    }
}

void Menu::showFlightPlanWindow() {
    hideSideWindows();
    flightPlan->setVisible(true);
    flightPlan->setRelativePosition(leftColumn);
    bringToFront(gui, flightPlan);
    gui->setFocus(flightPlan);
    updateProcedureListBox();
    double knots = 0.0;
    if (SensorManager* sensors = environment.sensorManager()) {
        ISensor* sensor = sensors->getDefaultSensor(ISensorData::GROUND_SPEED);
        if (auto* record = sensor ? dynamic_cast<AOneValueData*>(sensor->getData(ISensorData::GROUND_SPEED)) : nullptr)
            knots = record->value;
    }
    const double speed = environment.unitConverter() ? environment.unitConverter()->speedFromKnots(knots) : knots;
    plan.speed->setText(convertToWString(static_cast<long>(std::round(speed))).c_str());
    updateProcInfos();
    plan.savedPlans->updateAbsolutePosition();
    if (MessageOverlay* overlay = environment.messageOverlay())
        overlay->updateNonMessageYArea(plan.savedPlans->getAbsolutePosition().UpperLeftCorner.Y, menuTop);
}

void Menu::OnProcedureChanged() {
    if (plan.procedures && isTrulyVisible(plan.procedures)) updateProcedureListBox();
}

void Menu::updateProcedureListBox() {
    plan.procedures->clear();
    ProcedureManager* procedures = environment.procedureManager();
    IProcedure* current = procedures ? procedures->getCurrentProcedure() : nullptr;
    const bool filled = procedures && current != procedures->getNullProcedure();
    for (gui::IGUIElement* e : {static_cast<gui::IGUIElement*>(plan.earlier), static_cast<gui::IGUIElement*>(plan.later),
                                static_cast<gui::IGUIElement*>(plan.remove), static_cast<gui::IGUIElement*>(plan.procedures)})
        e->setEnabled(filled);
    if (!filled) return;
    for (IProcedure* procedure : procedures->getProcedures()) {
        const std::wstring name = procedure ? convertUtf8ToWString(procedure->getName()) : L"Unspecified";
        const u32 index = plan.procedures->addItem(name.c_str());
        if (procedure == current) plan.procedures->setSelected(static_cast<s32>(index));
    }
}

void Menu::updateProcInfos() {
    ProcedureManager* procedures = environment.procedureManager();
    if (!procedures) return;
    procedures->Update(false);
    if (procedures->getCurrentProcedure() == procedures->getNullProcedure()) return;
    ProcedureManager::Plan& legs = procedures->getProcedures();
    auto it = procedures->getProcedureIterator();
    if (it == legs.end()) return;
    double nm = (*it)->getLength();
    for (++it; it != legs.end(); ++it) nm += (*it)->calcTotalLength();
    units::UnitConverter* converter = environment.unitConverter();
    const double distance = converter ? converter->distanceFromNauticalMiles(nm) : nm;
    const std::wstring distanceLabel = converter ? converter->getDefaultUnitLabel(units::DISTANCE) : L"NM";
    const std::wstring speedLabel = converter ? converter->getDefaultUnitLabel(units::SPEED) : L"kts";
    const FlightPlanTexts texts = flightPlanTexts(distance, distanceLabel, convertWStringTo<double>(plan.speed->getText()),
                                                  speedLabel, convertWStringTo<double>(plan.fuelFlow->getText()));
    plan.distance->setText(texts.distance.c_str());
    plan.time->setText(texts.time.c_str());
    plan.fuel->setText(texts.fuel.c_str());
}

void Menu::openSavedPlans() {
    ProcedureManager* procedures = environment.procedureManager();
    if (!procedures || savedPlansBox) return;
    Skin* skin = environment.skin();
    savedPlansBox = new LoadSaveSettingsDialog(
        savedFPLCbk.get(), device, environment.getDrawer(), procedures->getSavedFlightPlans(), L"Saved Flight Plans",
        static_cast<LoadSaveSettingsDialog::Capabilities>(2), 0, 5, 4, 8, skin ? skin->iconSource : nullptr,
        environment.getPath("Logs/fpl.ini").c_str(), true, skin ? skin->getButtonStyle("binTransparent") : -1,
        skin ? skin->getButtonStyle("renameTransparent") : -1, L"FlightPlan", nullptr);
    if (const ILanguagePhrases* phrases = host.phrases()) savedPlansBox->setLanguage(phrases);
    if (InputSystem* input = environment.inputSystem())
        savedPlansBox->setFreeBottom([input] { return input->getFreeBottom(); });
}

void Menu::onSavedPlansResult(int action, const char* name, bool modified) {
    savedPlansBox = nullptr;
    ProcedureManager* procedures = environment.procedureManager();
    if (!procedures) return;
    bool written = true;
    if (action == ILoadSaveSettingsCallback::SAVE && name) {
        written = procedures->insertFlightPlan(name) && procedures->saveFlightPlans();
    } else {
        if (action == ILoadSaveSettingsCallback::OPEN && name) procedures->retrieveFlightPlan(name);
        if (modified) written = procedures->saveFlightPlans();
    }
    // A plan the pilot believes stored must not be lost silently.
    if (!written) host.showMessageBox(L"The saved flight plans could not be written.", 0.75f, 0.75f);
    if (flightPlan->isVisible()) updateProcedureListBox();
}

bool Menu::onFlightPlanEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT || !flightPlan) return true;
    const SEvent::SGUIEvent& e = event.GUIEvent;
    ProcedureManager* procedures = environment.procedureManager();
    if (e.EventType == gui::EGET_LISTBOX_CHANGED && e.Caller == plan.procedures) {
        if (procedures) {
            procedures->setCurrentProcedure(plan.procedures->getSelected());
            procedures->calculateCourseList(true, false);
        }
        updateProcInfos();
        return false;
    }
    if (e.EventType == gui::EGET_EDITBOX_CHANGED && (e.Caller == plan.speed || e.Caller == plan.fuelFlow)) {
        updateProcInfos();
        return false;
    }
    if (e.EventType != gui::EGET_BUTTON_CLICKED) return true;
    if (e.Caller == plan.earlier || e.Caller == plan.later) {
        if (procedures) {
            e.Caller == plan.earlier ? procedures->moveCurrentProcedureBackwards()
                                     : procedures->moveCurrentProcedureForwards();
            procedures->calculateCourseList(true, false);
        }
        updateProcedureListBox();
        return false;
    }
    if (e.Caller == plan.help) {
        PanelEnvironment& env = environment;
        runGuarded([&env] { env.showManualPageAndWait("FlightPlan.hti"); });
        return false;
    }
    if (e.Caller == plan.remove) {
        if (deleteBox) return false;
        flightPlan->setVisible(false);
        deleteBox = new CMBox(device, L"Do you really want to remove the selected Procedure?", 0.75f, 0.75f, L"Yes",
                              L"No", -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        deleteBox->setPositiveCallback([this] {
            deleteBox = nullptr;
            if (ProcedureManager* p = environment.procedureManager()) {
                p->deleteCurrentProcedure();
                p->calculateCourseList(true, false);
            }
            updateProcedureListBox();
            flightPlan->setVisible(true);
        });
        deleteBox->setNegativeCallback([this] {
            deleteBox = nullptr;
            flightPlan->setVisible(true);
        });
        return false;
    }
    if (e.Caller == plan.savedPlans) {
        openSavedPlans();
        return false;
    }
    return true;
}
