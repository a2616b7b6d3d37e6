#include "panels/menu/IniEditor.h"

#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/LoadTextureFile.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

IniEditorCustomization thisCustomization;

namespace {

template <class T>
T* copyOf(const T* entries, int count) {
    T* copy = new T[static_cast<size_t>(count > 0 ? count : 0)];
    for (int i = 0; i < count; ++i) copy[i] = entries[i];
    return copy;
}

}  // namespace

IniEditorCustomization* IniEditorCustomization::init(PanelEnvironment& env) {
    environment = &env;
    irr::video::IVideoDriver* driver = env.getIrrlichtDevice()->getVideoDriver();
    alphaBackground = loadTextureFile(driver, env.getPath("media/alpha_back.png").c_str());
    whiteBackground = loadTextureFile(driver, env.getPath("media/white.png").c_str());
    return this;
}

int IniEditorCustomization::getCancelButtonId() {
    return environment && environment->skin() ? environment->skin()->getButtonStyle("cancellation") : -1;
}

int IniEditorCustomization::getOkButtonId() {
    return environment && environment->skin() ? environment->skin()->getButtonStyle("confirmation") : -1;
}

void IniEditorCustomization::OnHelpButtonPressed(const char* helpPage) {
    if (!environment || !helpPage) return;
    // The form is still open when the manual is closed.
    environment->showManualPageAndWait(helpPage);
}

IniEditor::IniEditor(PanelEnvironment& environment, std::string section, const std::wstring& descriptor,
                     const char* page)
    : CommonIniEditor(environment.appContext(), std::move(section), descriptor, thisCustomization.init(environment),
                      page),
      overlay(environment.messageOverlay()) {}

IniEditor::IniEditor(PanelEnvironment& environment, const std::string& section, int count, const std::string* keys,
                     const std::string* labels, const std::string* defaults, const CommonIniEditor::ValueType* types,
                     const std::string& helpFile)
    : CommonIniEditor(environment.appContext(), section, count, copyOf(keys, count), copyOf(labels, count), copyOf(defaults, count),
                      copyOf(types, count), thisCustomization.init(environment),
                      helpFile.empty() ? nullptr : helpFile.c_str()),
      overlay(environment.messageOverlay()) {}

IniEditor::~IniEditor() {
    // A form that went without Ok or Cancel (its host closed it on a screen
    // change, or its owner deleted it) must not leave the overlay hidden.
    if (editing) restoreDialogFlag();
}

void IniEditor::edit(IniFile* file) {
    if (!editing && overlay) savedDialogFlag = overlay->isSuppressed();
    editing = true;
    if (overlay) overlay->setSuppressed(true);
    CommonIniEditor::edit(file);
}

void IniEditor::restoreDialogFlag() {
    if (overlay) overlay->setSuppressed(savedDialogFlag);
    editing = false;
}
