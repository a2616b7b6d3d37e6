#include "gui/forms/IniEditor.h"

#include "util/IniFile.h"

IniEditor::IniEditor(Context* context, const std::string& section, int rowCount, const std::string* keys,
                     const std::string* labels, const std::string* defaults, const CommonIniEditor::ValueType* types,
                     const std::string& helpFile)
    : context(context), section(section), helpFile(helpFile) {
    for (int i = 0; i < rowCount; ++i) rows.push_back({keys[i], labels[i], defaults[i], types[i]});
}

void IniEditor::edit(IniFile* config) {
    visible = false;
    success = false;
    if (!config) return;
    for (const Row& row : rows) {
        if (!config->isAvailable(section, row.key)) config->set(section, row.key, row.defaultText);
    }
    success = true;
}

bool IniEditor::processEvent(const irr::SEvent&) { return true; }

void IniEditor::cancelEdit() {
    visible = false;
    success = false;
}
