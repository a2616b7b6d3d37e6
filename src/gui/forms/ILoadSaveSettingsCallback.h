// The owner's side of the record store dialog: told what the pilot chose and
// whether the dialog changed the store meanwhile, so that the owner can act
// on the record and write the store to its file.
#pragma once

class IniFile;
class LoadSaveSettingsDialog;

class ILoadSaveSettingsCallback {
public:
    enum Action {
        CANCELLED = 0, // the name is null
        SAVE = 1,      // the name is the record's full section name, such as /Training/Circuit
        OPEN = 2
    };

    virtual ~ILoadSaveSettingsCallback() = default;
    // The dialog removes itself right after the call: do not keep its pointer.
    // modified is true once the dialog has removed, moved or imported a section.
    virtual void OnResult(LoadSaveSettingsDialog* dialog, IniFile* ini, Action action, const char* name,
                          bool modified) = 0;
};
