// A generated form that edits rows of one INI section.
//
// Not built yet: no form is shown. edit() accepts the form as it would open
// untouched: rows whose key is missing get their default text, existing
// values stay, and the edit counts as confirmed.
#pragma once

#include "gui/forms/CommonIniEditor.h"

#include <IEventReceiver.h>

#include <string>
#include <vector>

class Context;
class IniFile;

class IniEditor {
public:
    // The arrays hold rowCount entries each; helpFile may be empty.
    IniEditor(Context* context, const std::string& section, int rowCount, const std::string* keys,
              const std::string* labels, const std::string* defaults, const CommonIniEditor::ValueType* types,
              const std::string& helpFile);
    virtual ~IniEditor() = default;

    virtual void edit(IniFile* config);
    virtual bool isVisible() const { return visible; }
    // True: not consumed.
    virtual bool processEvent(const irr::SEvent& event);
    // Closes the form without writing.
    virtual void cancelEdit();
    // Extra drawing above the GUI (the colour chooser while it is open).
    virtual void render() {}
    // True when the last edit was confirmed and written.
    virtual bool lastSuccess() const { return success; }

protected:
    struct Row {
        std::string key, label, defaultText;
        CommonIniEditor::ValueType type;
    };
    Context* context;
    std::string section;
    std::vector<Row> rows;
    std::string helpFile;
    bool visible = false;
    bool success = false;
};
