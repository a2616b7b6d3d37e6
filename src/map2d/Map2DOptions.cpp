#include "map2d/Map2D.h"
#include "map2d/Map2DOptionsForm.h"

#include "panels/PanelEnvironment.h"
#include "panels/menu/IniEditor.h"
#include "panels/instruments/PanelSettingsDialog.h"

void openMap2DOptionsForm(Map2D* map) {
    PanelEnvironment& environment = map->environment;
    std::vector<std::string> keys, labels, defaults;
    std::vector<CommonIniEditor::ValueType> types;
    IniFile form;
    const std::string section = "Map2D";
    for (const auto& entry : map->getOptions().toKeys()) {
        const MapOptionField* k = nullptr;
        for (const MapOptionField& candidate : mapOptionFields())
            if (entry.first == candidate.key) k = &candidate;
        if (!k || !*k->label) continue; // the sensor keys are not the pilot's to edit here
        keys.push_back(k->key);
        labels.push_back(k->label);
        defaults.push_back(entry.second);
        types.push_back(k->kind == MapOptionField::FLAG           ? CommonIniEditor::BOOLEAN
                        : k->kind == MapOptionField::WHOLE_NUMBER ? CommonIniEditor::INT
                        : k->kind == MapOptionField::NUMBER       ? CommonIniEditor::DOUBLE
                                                                  : CommonIniEditor::STRING);
        form.set(section, k->key, entry.second);
    }
    IniEditor editor(environment, section, int(keys.size()), keys.data(), labels.data(), defaults.data(), types.data(),
                     "Map2DOptions.hti");
    PanelSettingsDialog dialog;
    if (!dialog.run(environment, &editor, &form)) return;
    Map2D::Options changed = map->getOptions();
    changed.read(form.getSection(section));
    map->setOptions(changed);
}

void openMap2DHelp(PanelEnvironment& environment, const char* page) {
    thisCustomization.init(environment)->OnHelpButtonPressed(page);
}
