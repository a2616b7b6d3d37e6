// The saved flight plans dialog's callback: hands the dialog's outcome to the
// menu that opened it. Owned by that menu.
#pragma once

#include "gui/forms/ILoadSaveSettingsCallback.h"

class Menu;

class SavedFPLCbk : public ILoadSaveSettingsCallback {
public:
    explicit SavedFPLCbk(Menu& menu) : menu(menu) {}
    void OnResult(LoadSaveSettingsDialog* dialog, IniFile* file, Action action, const char* name,
                  bool modified) override;

private:
    Menu& menu;
};
