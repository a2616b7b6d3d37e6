// The detailed sensor set-up window: easy mode (one source feeds every data
// type) and advanced mode (sensors added, edited and removed, each data type's
// default source picked). It edits the configuration object in place; the
// caller saves it after Ok.
#include "sensors/manager/SensorManager.h"

#include <algorithm>
#include <climits>
#include <functional>

#include <irrlicht.h>

#include "gui/draw/font.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ComboBoxItemHeight.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/ISensorDataFactory.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "util/CheckedIniReader.h"
#include "util/utf8.h"

using namespace irr;

namespace {

const char* const kElementIds[] = {"tsens",     "lsens",    "bcancel",  "bhelp",     "bok",
                                   "badd",      "tacsens",  "lacsens",  "bremove",   "bedit",
                                   "bsetall",   "tsensdata", "lsensdata", "tdefsens", "cdefsens",
                                   "beuse",     "teactSens", "beedit",  "beadvanced"};
const char* const kAdvancedIds[] = {"badd",      "tacsens",   "lacsens",  "bremove",  "bedit",
                                    "bsetall",   "tsensdata", "lsensdata", "tdefsens", "cdefsens"};
const char* const kEasyIds[] = {"beuse", "teactSens", "beedit", "beadvanced"};
const wchar_t* const kSourcePrefix = L"Actual Sensor Data Source:\n";

std::string sensorSection(int number) { return "S" + std::to_string(number); }
std::string setupDefaultKey(int type) { return "D" + std::to_string(type); }

// The window reads the keys the loader has already reported, so without a word.
int readNumber(IniFile* config, const std::string& section, const std::string& key, int fallback) {
    return CheckedIniReader(*config, "data/config.ini", nullptr).readInt(section, key, INT_MIN, INT_MAX, fallback);
}

void show(gui::IGUIElement* element, bool visible) {
    if (element) element->setVisible(visible);
}

// Until a data type is picked the source box names no source and takes no
// choice: "NullSensor" there would read as the source of some type.
void showNoSourceUntilTypePicked(gui::IGUIListBox* types, gui::IGUIComboBox* sources) {
    if (!types || !sources) return;
    const bool picked = types->getSelected() >= 0;
    sources->setEnabled(picked);
    if (!picked) sources->setSelected(-1);
}

}  // namespace

gui::IGUIElement* SensorManager::getSetupElement(const std::string& id) const {
    const auto it = setupElements.find(id);
    return it == setupElements.end() ? nullptr : it->second;
}

ISensorFactory* SensorManager::configuredFactory(IniFile* config, int number) {
    const int index = readNumber(config, sensorSection(number), "FactoryIndex", -1);
    if (index >= 0 && index < static_cast<int>(sensorFactories.size())) return sensorFactories[index];
    return nullptr;
}

void SensorManager::initScreenRelated() {
    ICommonAppContext* app = host->getAppContext();
    IrrlichtDevice* dev = app ? app->getIrrlichtDevice() : nullptr;
    if (!dev) return;
    const core::dimension2d<u32> size = dev->getVideoDriver()->getScreenSize();
    screenWidth = static_cast<s32>(size.Width);
    screenHeight = static_cast<s32>(size.Height);
    gui::IGUIEnvironment* env = dev->getGUIEnvironment();
    const core::rect<s32> screen(0, 0, screenWidth - 1, screenHeight - 1);
    setupWindow = env->addWindow(screen, false, L"", nullptr, -1);
    setupWindow->getCloseButton()->setVisible(false);
    setupWindow->setDrawTitlebar(false);
    setupWindow->setDraggable(false);
    setupWindow->setVisible(false);

    IniFile layout;
    const char* file = host->isPortrait() ? "media/GUI/sensorsetup_portrait.gui" : "media/GUI/sensorsetup.gui";
    readIniWithAssetSupport(dev->getFileSystem(), app->getPath(file), layout);
    setupLayout = new GUI(env, &layout, screen, setupWindow, false);
    setupElements.clear();
    for (const char* id : kElementIds) setupElements[id] = setupLayout->getElement(id);
    factoryList = dynamic_cast<gui::IGUIListBox*>(getSetupElement("lsens"));
    sensorList = dynamic_cast<gui::IGUIListBox*>(getSetupElement("lacsens"));
    dataTypeList = dynamic_cast<gui::IGUIListBox*>(getSetupElement("lsensdata"));
    defaultSourceBox = dynamic_cast<gui::IGUIComboBox*>(getSetupElement("cdefsens"));
    cancelButton = dynamic_cast<gui::IGUIButton*>(getSetupElement("bcancel"));
    gui::IGUIButton* ok = dynamic_cast<gui::IGUIButton*>(getSetupElement("bok"));

    if (gui::IGUIElement* setAll = getSetupElement("bsetall")) {
        const u32 width = static_cast<u32>(0.9 * setAll->getRelativePosition().getWidth());
        const std::wstring label = setAll->getText();
        setAll->setText(makeWordWrappedText(label, width, env->getSkin()->getFont(), false, false).c_str());
    }
    if (cancelButton) cancelButton->setID(host->getButtonStyle("cancellation"));
    if (ok) ok->setID(host->getButtonStyle("confirmation"));

    const s32 rowHeight = std::max(ok ? ok->getRelativePosition().getHeight() : 0, app->getRecommendedButtonHeight());
    for (gui::IGUIListBox* list : {factoryList, sensorList, dataTypeList})
        if (list) list->setItemHeight(rowHeight);
    if (defaultSourceBox) setComboBoxItemHeight(env, defaultSourceBox, rowHeight);
}

void SensorManager::removeSetupWindow() {
    delete setupLayout;
    setupLayout = nullptr;
    if (setupWindow) setupWindow->remove();
    setupWindow = nullptr;
    setupElements.clear();
    factoryList = sensorList = dataTypeList = nullptr;
    defaultSourceBox = nullptr;
    cancelButton = nullptr;
}

void SensorManager::OnScreenChanged() {
    removeSetupWindow();
    initScreenRelated();
    for (ISensorFactory* f : sensorFactories) f->OnScreenChanged();
    for (ISensorForwarderFactory* f : forwarderFactories) f->OnScreenChanged();
    for (size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i]) sensors[i]->OnScreenChanged();
}

void SensorManager::setSetupGUIVisibility(bool easy, ISensorFactory* usedFactory) {
    for (const char* id : kAdvancedIds) show(getSetupElement(id), !easy);
    for (const char* id : kEasyIds) show(getSetupElement(id), easy);
    gui::IGUIElement* text = getSetupElement("teactSens");
    if (usedFactory) {
        if (text) text->setText((kSourcePrefix + convertUtf8ToWString(usedFactory->getName())).c_str());
    } else {
        if (text) text->setText((std::wstring(kSourcePrefix) + L"see Advanced Setup").c_str());
        show(getSetupElement("beedit"), false);
    }
}

void SensorManager::fillSetupLists(IniFile* config) {
    factoryList->clear();
    for (ISensorFactory* f : sensorFactories) factoryList->addItem(convertUtf8ToWString(f->getName()).c_str());
    dataTypeList->clear();
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        ISensorDataFactory* records = getSensorDataFactory(static_cast<ISensorData::Type>(t));
        dataTypeList->addItem(records ? convertUtf8ToWString(records->getName()).c_str() : L"");
    }
    // One row a section up to the last that exists, never more than the loader runs.
    const int n = std::min(CheckedIniReader(*config, "data/config.ini", nullptr).readSections("SensorCount", "S", 1).count,
                           kMaxSensors + 1);
    resetSensorRows();
    for (int i = 1; i < n; ++i) addSensorRow(config->get(sensorSection(i), "FactoryName"));
}

void SensorManager::resetSensorRows() {
    sensorList->clear();
    defaultSourceBox->clear();
    sensorList->addItem(L"NullSensor");
    defaultSourceBox->addItem(L"NullSensor");
    showNoSourceUntilTypePicked(dataTypeList, defaultSourceBox);
}

void SensorManager::addSensorRow(const std::string& name) {
    const std::wstring text = convertUtf8ToWString(name);
    sensorList->addItem(text.c_str());
    defaultSourceBox->addItem(text.c_str());
    showNoSourceUntilTypePicked(dataTypeList, defaultSourceBox);
}

void SensorManager::selectDefaultSourceOfSelectedType(IniFile* config) {
    if (!dataTypeList || !defaultSourceBox) return;
    const s32 t = dataTypeList->getSelected();
    if (t >= 0) defaultSourceBox->setSelected(readNumber(config, "", setupDefaultKey(t), 0));
    showNoSourceUntilTypePicked(dataTypeList, defaultSourceBox);
}

ISensorFactory* SensorManager::setUpNewSensor(IniFile* config) {
    const s32 f = factoryList->getSelected();
    if (f < 0 || f >= static_cast<s32>(sensorFactories.size())) return nullptr;
    // The null sensor's row and kMaxSensors more: another would not run.
    if (static_cast<int>(sensorList->getItemCount()) > kMaxSensors) {
        host->showMessageBox(L"The set-up holds " + std::to_wstring(kMaxSensors) +
                                 L" sensors, the most that run. Remove one before adding another.",
                             0.5f, 0.3f);
        return nullptr;
    }
    const std::string section = sensorSection(static_cast<int>(sensorList->getItemCount()));
    ISensorFactory* factory = sensorFactories[f];
    if (!factory->setup(config, section)) return nullptr;
    config->set(section, "FactoryName", factory->getName());
    config->set(section, "FactoryIndex", std::to_string(f));
    return factory;
}

bool SensorManager::selectSensorSettings(IniFile* config) {
    ICommonAppContext* app = host->getAppContext();
    IrrlichtDevice* dev = app ? app->getIrrlichtDevice() : nullptr;
    if (!dev || !setupWindow || !factoryList || !sensorList || !dataTypeList || !defaultSourceBox) return false;
    // Cancel must leave the object as it was: edits move sections and "D" keys,
    // which the old "SensorCount" would otherwise load as a mix of both set-ups.
    const IniFile before = *config;
    host->grabResizeLock();
    for (size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i]) sensors[i]->OnSetup();
    setupWindow->setVisible(true);
    host->setBackButton(cancelButton);
    dev->getGUIEnvironment()->setFocus(setupWindow);

    fillSetupLists(config);
    int used = findUsedSensorFactory(config);
    bool easy = true, accepted = false;
    setSetupGUIVisibility(true, used >= 1 ? configuredFactory(config, used) : nullptr);

    bool running = true;
    while (running && dev->run()) {
        SEvent event;
        while (running && host->takeEvent(event))
            if (event.EventType == EET_GUI_EVENT) running = onSetupEvent(event, config, easy, used, accepted);
        if (!running) break;
        if (host->yieldAndUpdate() != 0) break;
        host->drawModalFrame();
    }

    setupWindow->setVisible(false);
    for (size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i]) sensors[i]->OnSetupExit();
    host->dropResizeLock();
    if (!accepted) *config = before;
    return accepted;
}

bool SensorManager::onSetupEvent(const SEvent& event, IniFile* config, bool& easy, int& used, bool& accepted) {
    const gui::EGUI_EVENT_TYPE kind = event.GUIEvent.EventType;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (caller == dataTypeList && (kind == gui::EGET_LISTBOX_CHANGED || kind == gui::EGET_LISTBOX_SELECTED_AGAIN)) {
        selectDefaultSourceOfSelectedType(config);
        return true;
    }
    if (caller == defaultSourceBox && kind == gui::EGET_COMBO_BOX_CHANGED) {
        const s32 t = dataTypeList->getSelected();
        if (t < 0) return true;
        const s32 s = defaultSourceBox->getSelected();
        if (s == 0) {
            config->set("", setupDefaultKey(t), "0");
            return true;
        }
        ISensorFactory* factory = s > 0 ? configuredFactory(config, s) : nullptr;
        if (factory && factory->isDataTypeSupported(static_cast<ISensorData::Type>(t))) {
            config->set("", setupDefaultKey(t), std::to_string(s));
        } else {
            defaultSourceBox->setSelected(0);
            config->set("", setupDefaultKey(t), "0");
            new CMBox(host->getAppContext()->getIrrlichtDevice(), L"Data Type not supported by selected sensor.",
                      0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        }
        return true;
    }
    if (kind != gui::EGET_BUTTON_CLICKED) return true;

    // The buttons that open a factory's form hide the window meanwhile and take the back key back afterwards.
    const auto withWindowHidden = [this](const std::function<void()>& run) {
        setupWindow->setVisible(false);
        run();
        setupWindow->setVisible(true);
        host->setBackButton(cancelButton);
    };
    const auto editSensor = [&](int number) {
        ISensorFactory* factory = configuredFactory(config, number);
        if (factory) factory->setup(config, sensorSection(number));
        else host->log("Sensor " + std::to_string(number) + " names no known sensor kind: nothing to edit.");
    };
    const std::string id = [&]() -> std::string {
        for (const auto& entry : setupElements)
            if (entry.second && entry.second == caller) return entry.first;
        return "";
    }();

    if (id == "bcancel") return false;
    if (id == "bhelp") {
        host->showHelpPage("CustomSensorSetup.hti");
    } else if (id == "bok") {
        showState(host->getAppContext()->getIrrlichtDevice(), L"Please wait...");
        config->set("", "SensorCount", std::to_string(sensorList->getItemCount()));
        accepted = true;
        return false;
    } else if (id == "badd") {
        withWindowHidden([&] {
            if (ISensorFactory* factory = setUpNewSensor(config)) addSensorRow(factory->getName());
        });
    } else if (id == "bedit") {
        withWindowHidden([&] {
            const s32 s = sensorList->getSelected();
            if (s >= 1) editSensor(s);
        });
    } else if (id == "bsetall") {
        setAllPossibleDefaults(config, sensorList->getSelected());
    } else if (id == "bremove") {
        const s32 s = sensorList->getSelected();
        if (s < 1) return true;
        const int r = static_cast<int>(sensorList->getItemCount());
        config->removeSection(sensorSection(s));
        for (int j = s + 1; j < r; ++j) config->moveSection(sensorSection(j), sensorSection(j - 1));
        config->set("", "SensorCount", std::to_string(r - 1));
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            const int k = readNumber(config, "", setupDefaultKey(t), 0);
            if (k == s) config->set("", setupDefaultKey(t), "0");
            else if (k > s) config->set("", setupDefaultKey(t), std::to_string(k - 1));
        }
        defaultSourceBox->removeItem(s);
        sensorList->removeItem(s);
        selectDefaultSourceOfSelectedType(config);
    } else if (id == "beadvanced") {
        const int u = findUsedSensorFactory(config);
        setSetupGUIVisibility(false, u >= 1 ? configuredFactory(config, u) : nullptr);
        easy = false;
    } else if (id == "beedit") {
        withWindowHidden([&] {
            if (findUsedSensorFactory(config) >= 1) editSensor(used);
        });
    } else if (id == "beuse") {
        withWindowHidden([&] {
            const int c = static_cast<int>(sensorList->getItemCount());
            ISensorFactory* factory = setUpNewSensor(config);
            if (!factory) return;
            resetSensorRows();
            if (c != 1) {
                for (int j = 0; j < c; ++j) config->removeSection(sensorSection(j));
                config->moveSection(sensorSection(c), sensorSection(1));
            }
            addSensorRow(factory->getName());
            for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) config->set("", setupDefaultKey(t), "0");
            setAllPossibleDefaults(config, 1);
            setSetupGUIVisibility(easy, factory);
            config->set("", "SensorCount", "2");
            used = 1;
        });
    }
    return true;
}

bool SensorManager::OnCalibrationButtonPressed() {
    const size_t count = sensors.size();
    bool calibrated = false;
    for (size_t i = 0; i < count; ++i)
        if (sensors[i]) calibrated = sensors[i]->OnCalibrate() || calibrated;
    return calibrated;
}

void SensorManager::showPlaybackGUI() { host->showPlaybackGUI(); }
