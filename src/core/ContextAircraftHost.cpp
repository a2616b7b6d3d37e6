#include "core/ContextAircraftHost.h"

#include <irrlicht.h>

#include <regex>

#include "core/Context.h"
#include "core/LanguageManager.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "gui/draw/utilities.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/IniEditor.h"
#include "util/IniFile.h"

std::string ContextAircraftHost::getPath(const std::string& relative) {
    return context ? context->getPath(relative) : relative;
}

const ILanguagePhrases* ContextAircraftHost::getPhrases() {
    return context && context->languageManager() ? context->languageManager()->getPhrases() : nullptr;
}

void ContextAircraftHost::log(const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); }

std::unique_ptr<CommonIniEditor> ContextAircraftHost::createSettingsForm(const std::string& section,
                                                                         const std::wstring& descriptor,
                                                                         const char* helpPage) {
    if (!context || !context->getIrrlichtDevice()) return nullptr;
    return std::make_unique<IniEditor>(context->panelEnvironment(), section, descriptor, helpPage);
}

bool ContextAircraftHost::openSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                                           irr::gui::IGUIElement* parent, const std::function<void()>& onOk,
                                           const std::function<void()>& onCancel) {
    if (!context || !context->getIrrlichtDevice()) return false;
    // The parent owns the element, which removes itself and the form once closed.
    auto* form = new IniEditorGUIElement(new IniEditor(context->panelEnvironment(), section, descriptor, nullptr), parent, true);
    form->edit(file, onOk, onCancel);
    return true;
}

bool ContextAircraftHost::chooseFile(bool save, const std::function<void(const std::string&)>& chosen) {
    if (!context || !context->getIrrlichtDevice() || !context->skin() || !context->skin()->iconSource) return false;
    auto onSelect = [save, chosen](IItemSelectCallback::Action action, IItemOrganizer::Item*, const std::string& path,
                                   ItemSelectElement*, IItemOrganizer*) {
        if (action == (save ? IItemSelectCallback::SAVE_CHOSEN : IItemSelectCallback::OPEN_CHOSEN)) chosen(path);
    };
    const std::string start = context->getPath("") + (save ? "aircrafts-export.ini" : "");
    createItemSelectElement(context->getIrrlichtDevice(), context->getDrawer(), start, 4, 0, 4, -1, save, onSelect,
                            context->skin()->iconSource, 0.98f, 0.98f, getPhrases(), true, std::regex(".*\\.ini", std::regex::ECMAScript));
    return true;
}

void ContextAircraftHost::showState(const std::wstring& text) {
    if (context && context->getIrrlichtDevice()) ::showState(context->getIrrlichtDevice(), text.c_str());
}

void ContextAircraftHost::reloadPanels() {
    PanelManager* panels = context ? context->panelManager() : nullptr;
    if (!panels) return;
    const std::unique_ptr<IniFile> config = context->settingsFile().read();
    panels->unload();
    panels->loadPanelSettingsFromIni(config.get(), nullptr, false, true);
}
